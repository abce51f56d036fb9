/*
 * Reopens the chosen module and brings it back in step with the settings. run() chains the stages:
 * open the device, read firmware version and pixel region, then send the imager settings unless
 * the module index is 0. A stage that fails ends the chain with false, as does the port closing or
 * this object being deleted during a guarded step.
 */
#include "ModuleReconnect.h"

#include "ApplicationContext.h"
#include "SettingsRules.h"

#include <QPointer>

ModuleReconnect::ModuleReconnect(ApplicationContext* context) : settings(&context->settings), device(&context->device)
{
}

bool ModuleReconnect::run()
{
    const QPointer<ModuleReconnect> alive(this);
    // Opening can succeed and this object still be deleted meanwhile, so alive is tested even
    // after a true result.
    if (!reopenChosenModule() || !alive)
        return false;
    emit moduleOpened();
    if (!readModule())
        return false;
    // The range product starts with the next press.
    if (settings->moduleIndex() == 0)
        return false;
    return resendImagerSettings();
}

bool ModuleReconnect::reopenChosenModule()
{
    const QPointer<ModuleReconnect> alive(this);
    device->getDeviceList();
    // The device pointer is a member, so alive has to be tested before it is read again.
    return alive && device->openDevice(device->chosenDeviceIndex());
}

bool ModuleReconnect::readModule()
{
    // The steps fill and read these by reference, which works because runWhileOpen finishes them
    // before it returns.
    uint major = 0;
    uint build = 0;
    uint minor = 0;
    const auto storeFirmwareVersion = [&] {
        settings->setFirmwareVersion(static_cast<int>(major), static_cast<int>(build), minor);
    };
    // The order matters: the version is stored before firmwareVersionRead is emitted, and
    // pixelRegionRead follows only if the port is still open after the region was requested.
    return runWhileOpen({
        [this] { device->setChipEnable(true); },
        [&] { device->getFirmwareRelease(major, build, minor); },
        [&] {
            storeFirmwareVersion();
            emit firmwareVersionRead();
            device->getValidPixelRegion();
        },
        [&] {
            emit pixelRegionRead();
            storeFirmwareVersion();
        },
    });
}

// Sends the integration time twice: first the plain setting, then, once the frequency fix has been
// requested and the integration mode sent, the value that SettingsRules derives from the settings.
bool ModuleReconnect::resendImagerSettings()
{
    return runWhileOpen({
        [this] { device->setIntegrationTime3d(0, static_cast<uint16_t>(settings->intTime.integrationTime())); },
        [this] {
            settings->intTime.setAutomaticAvailable(true);
            emit frequencyFixRequested();
        },
        [this] { device->setIntegrationMode(SettingsRules::integrationMode(settings->intTime.isAutomatic())); },
        [this] {
            device->setIntegrationTime3d(0, static_cast<uint16_t>(SettingsRules::sentIntegrationTime(*settings)));
        },
        // The settings and the device outlive this object, which may go while the filter is sent.
        [settings = settings, device = device] { SettingsRules::sendFilterAndModulation(*device, *settings); },
    });
}

// Every blocking command spins the event loop: the port may be closed or this object deleted meanwhile.
bool ModuleReconnect::runWhileOpen(std::initializer_list<std::function<void()>> steps)
{
    const QPointer<ModuleReconnect> alive(this);
    for (const std::function<void()>& step : steps) {
        step();
        // Testing alive first keeps device from being read through a deleted object. The test also
        // follows the last step, so true means the port was still open at the end.
        if (!alive || !device->isOpen())
            return false;
    }
    return true;
}
