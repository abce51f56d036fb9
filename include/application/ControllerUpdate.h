#ifndef CONTROLLERUPDATE_H
#define CONTROLLERUPDATE_H

#include "Controller.h"

#include <QByteArray>
#include <QObject>

#include <cstdint>

class ApplicationContext;
class Settings;
namespace ComLib {
class Communication;
}

// Runs a firmware download while acquisition is paused, then reopens the module and gives it its
// settings again. The owner calls finishUpdate once, at progress 100 or at the first updateError.
class ControllerUpdate : public QObject
{
    Q_OBJECT

public:
    explicit ControllerUpdate(ApplicationContext* context);
    // The same on another device object than the context's.
    ControllerUpdate(ApplicationContext* context, ComLib::Communication* device);
    ~ControllerUpdate() override;

    // Refused (false) while a firmware update runs. Sets the firmware-updating flag of the settings,
    // which finishUpdate clears.
    bool startUpdate(const QByteArray& image);
    // With ctrlUpdateFlag the module gets integration time, filter and modulation again.
    void finishUpdate(bool ctrlUpdateFlag);

signals:
    void updateProgress(uint progress);
    void updateError(uint16_t errorNumber);

private slots:
    void updating();
    void updateDevice(bool ctrlUpdateFlag);
    void onUpdateProgress(uint progress);
    void onCommunicationError(uint16_t error);

private:
    void sendSettings();

    Settings* settings;
    Controller controller;
    QByteArray image;
    ComLib::Communication* device;
    bool errorPassedOn = false;
};

#endif
