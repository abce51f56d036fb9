#include "ControllerLog.h"

#include <QDebug>

ControllerLog::ControllerLog(ApplicationContext* context) : controller(context)
{
}

ControllerLog::~ControllerLog()
{
    qDebug() << "***ControllerLog destroyed";
}

void ControllerLog::requestLogging()
{
    connect(&controller, &Controller::videoPaused, this, &ControllerLog::logging);
    controller.requestPause();
}

void ControllerLog::logging()
{
    disconnect(&controller, &Controller::videoPaused, this, &ControllerLog::logging);
    emit loggingReady();
}

void ControllerLog::resume()
{
    controller.resume();
}
