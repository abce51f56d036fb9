#include "ControllerUpdate.h"

#include "ApplicationContext.h"
#include "SettingsRules.h"

#include <QDebug>

ControllerUpdate::ControllerUpdate(ApplicationContext* context) : ControllerUpdate(context, &context->device)
{
}

ControllerUpdate::ControllerUpdate(ApplicationContext* context, ComLib::Communication* device)
    : settings(&context->settings), controller(context), device(device)
{
}

ControllerUpdate::~ControllerUpdate()
{
    qDebug() << "***ControllerUpdate destroyed";
}

// One update at a time, whichever window starts it: a second one would cut the first image off and
// leave the module prepared for a download that never comes.
bool ControllerUpdate::startUpdate(const QByteArray& newImage)
{
    if (settings->isFirmwareUpdating()) {
        qDebug() << "a firmware update is already running";
        return false;
    }
    settings->setFirmwareUpdating(true);
    image = newImage;
    connect(&controller, SIGNAL(videoPaused()), this, SLOT(updating()));
    controller.requestPause();
    return true;
}

void ControllerUpdate::updating()
{
    disconnect(&controller, SIGNAL(videoPaused()), this, SLOT(updating()));
    connect(device, &ComLib::Communication_IF::firmwareUpdateProgress, this, &ControllerUpdate::onUpdateProgress);
    connect(device, &ComLib::Communication_IF::error, this, &ControllerUpdate::onCommunicationError);
    errorPassedOn = false;
    const ErrorNumber_e result = device->updateFirmware(image);
    // The link reports a refused image only while a port is open; the update has to end all the same.
    if (result != ERROR_NONE && !errorPassedOn)
        onCommunicationError(static_cast<uint16_t>(result));
}

void ControllerUpdate::onUpdateProgress(uint progress)
{
    emit updateProgress(progress);
}

void ControllerUpdate::onCommunicationError(uint16_t error)
{
    errorPassedOn = true;
    emit updateError(error);
}

// The update has the module until it is reopened and given its settings, also after a failure: the
// owner's message and the reopening spin the event loop, and whatever another window sent meanwhile
// would go out between or after the update's own commands.
void ControllerUpdate::finishUpdate(bool ctrlUpdateFlag)
{
    disconnect(device, &ComLib::Communication_IF::firmwareUpdateProgress, this, &ControllerUpdate::onUpdateProgress);
    disconnect(device, &ComLib::Communication_IF::error, this, &ControllerUpdate::onCommunicationError);
    updateDevice(ctrlUpdateFlag);
    settings->setFirmwareUpdating(false);
    controller.resume();
}

// No new scan: the module updated is the one that was open, found again by its port.
void ControllerUpdate::updateDevice(bool ctrlUpdateFlag)
{
    device->openDevice(device->chosenDeviceIndex());
    device->setChipEnable(1);
    uint major = 0;
    uint build = 0;
    uint minor = 0;
    device->getFirmwareRelease(major, build, minor);
    settings->setFirmwareVersion(static_cast<int>(major), static_cast<int>(build), minor);
    if (ctrlUpdateFlag)
        sendSettings();
}

void ControllerUpdate::sendSettings()
{
    uint type = 0;
    bool noFirmware = false;
    device->getIdentification(type, noFirmware);
    SettingsIntegrationTime& intTime = settings->intTime;
    if (settings->moduleIndex() != 0) {
        if (type != ComLib::DEVICE_TYPE_FRAME)
            return;
        device->setIntegrationTime3d(0, static_cast<uint16_t>(intTime.integrationTime()));
        intTime.setAutomaticAvailable(true);
    } else {
        if (type != ComLib::DEVICE_TYPE_RANGE)
            return;
        intTime.setAutomaticAvailable(true);
        device->setIntegrationTime3d(0, static_cast<uint16_t>(settings->isDeveloper() ? intTime.integrationTime() : 0));
    }
    SettingsRules::sendFilterAndModulation(*device, *settings);
}
