#include "ControllerModulation.h"

#include "ApplicationContext.h"

#include <QDebug>

ControllerModulation::ControllerModulation(ApplicationContext* context)
    : settings(&context->settings), device(&context->device), controller(context)
{
}

ControllerModulation::~ControllerModulation()
{
    qDebug() << "***ControllerModulation destroyed";
}

void ControllerModulation::requestModulationFrequency(int index)
{
    requestedIndex = index;
    connect(&controller, &Controller::videoPaused, this, &ControllerModulation::setModulationFrequency);
    controller.requestPause();
}

void ControllerModulation::setModulationFrequency()
{
    disconnect(&controller, &Controller::videoPaused, this, &ControllerModulation::setModulationFrequency);
    device->setModulationFrequency(static_cast<uint>(requestedIndex));
    controller.resume();
}
