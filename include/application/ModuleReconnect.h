#ifndef MODULERECONNECT_H
#define MODULERECONNECT_H

#include <QObject>

#include <functional>
#include <initializer_list>

class ApplicationContext;
class Settings;
namespace ComLib {
class Communication;
}

// Reopens a lost module before the live page starts again: a new scan, the module the user chose, the chip
// switched on, its firmware release and valid pixel region and, on the imager, its settings sent again.
// The signals hand the page the steps that change its own widgets.
class ModuleReconnect : public QObject
{
    Q_OBJECT

public:
    explicit ModuleReconnect(ApplicationContext* context);

    // True when the imager has its settings again and acquisition may start. False when no module could be
    // opened, when the range product was reopened (it starts at the next press), and when the port was closed
    // or this object deleted while a command waited.
    bool run();

signals:
    // The link is new: errors reported before it are over.
    void moduleOpened();
    void firmwareVersionRead();
    void pixelRegionRead();
    // The imager measures at the fixed modulation frequency only.
    void frequencyFixRequested();

private:
    bool reopenChosenModule();
    bool readModule();
    bool resendImagerSettings();
    bool runWhileOpen(std::initializer_list<std::function<void()>> steps);

    Settings* settings;
    ComLib::Communication* device;
};

#endif
