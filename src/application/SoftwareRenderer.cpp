/*
 * Defaults the thread count variable to 0 unless already set.
 */
#include "SoftwareRenderer.h"

#include <QByteArray>

void SoftwareRenderer::chooseThreadCount()
{
    if (!qEnvironmentVariableIsSet(threadCountVariable()))
        qputenv(threadCountVariable(), QByteArray("0"));
}
