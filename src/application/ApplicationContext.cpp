/*
 * Logs the destruction of the context object to the debug output.
 */
#include "ApplicationContext.h"

#include <QDebug>

ApplicationContext::~ApplicationContext()
{
    qDebug() << "***ApplicationContext destroyed";
}
