#include "ControllerIntegrationTime.h"

#include "ApplicationContext.h"

#include <QDebug>

ControllerIntegrationTime::ControllerIntegrationTime(ApplicationContext* context)
    : settings(&context->settings), device(&context->device), controller(context)
{
}

ControllerIntegrationTime::~ControllerIntegrationTime()
{
    qDebug() << "***ControllerIntegrationTime destroyed";
}

void ControllerIntegrationTime::requestIntegrationAuto(bool mode)
{
    requestedMode = mode ? 1 : 0;
    connect(&controller, &Controller::videoPaused, this, &ControllerIntegrationTime::setIntegrationAuto);
    controller.requestPause();
}

void ControllerIntegrationTime::requestIntegrationTime(int time)
{
    requestedTime = time;
    connect(&controller, &Controller::videoPaused, this, &ControllerIntegrationTime::setIntegrationTime);
    controller.requestPause();
}

void ControllerIntegrationTime::setIntegrationTime()
{
    disconnect(&controller, &Controller::videoPaused, this, &ControllerIntegrationTime::setIntegrationTime);
    device->setIntegrationTime3d(0, static_cast<uint16_t>(requestedTime));
    controller.resume();
}

void ControllerIntegrationTime::setIntegrationAuto()
{
    disconnect(&controller, &Controller::videoPaused, this, &ControllerIntegrationTime::setIntegrationAuto);
    device->setIntegrationMode(requestedMode);
    controller.resume();
}
