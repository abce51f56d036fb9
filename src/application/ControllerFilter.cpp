#include "ControllerFilter.h"

#include "ApplicationContext.h"

#include <QDebug>

ControllerFilter::ControllerFilter(ApplicationContext* context)
    : settings(&context->settings), device(&context->device), controller(context)
{
}

ControllerFilter::~ControllerFilter()
{
    qDebug() << "***ControllerFilter destroyed";
}

void ControllerFilter::requestFilter(int threshold, int factor)
{
    requestedThreshold = threshold;
    requestedFactor = factor;
    connect(&controller, &Controller::videoPaused, this, &ControllerFilter::setFilter);
    controller.requestPause();
}

void ControllerFilter::requestCompensation(bool on)
{
    settings->setCompensation(on);
    requestedCompensation = on;
    connect(&controller, &Controller::videoPaused, this, &ControllerFilter::setCompensation);
    controller.requestPause();
}

void ControllerFilter::setFilter()
{
    disconnect(&controller, &Controller::videoPaused, this, &ControllerFilter::setFilter);
    device->setFilter(static_cast<uint16_t>(requestedThreshold), static_cast<uint16_t>(requestedFactor));
    controller.resume();
}

void ControllerFilter::setCompensation()
{
    disconnect(&controller, &Controller::videoPaused, this, &ControllerFilter::setCompensation);
    // Compensation on means calibration mode off.
    device->setCalibrationMode(!requestedCompensation);
    controller.resume();
}
