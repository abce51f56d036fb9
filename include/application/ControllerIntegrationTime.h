#ifndef CONTROLLERINTEGRATIONTIME_H
#define CONTROLLERINTEGRATIONTIME_H

#include "Controller.h"

#include <QObject>
#include <cstdint>

class ApplicationContext;
class Settings;
namespace ComLib {
class Communication;
}

// Applies the integration time and the integration mode while acquisition is paused.
class ControllerIntegrationTime : public QObject
{
    Q_OBJECT

public:
    explicit ControllerIntegrationTime(ApplicationContext* context);
    ~ControllerIntegrationTime() override;

    // mode is the module's integration mode: 0 automatic, 1 manual.
    void requestIntegrationAuto(bool mode);
    void requestIntegrationTime(int time);

public slots:
    void setIntegrationTime();
    void setIntegrationAuto();

private:
    Settings* settings;
    ComLib::Communication* device;
    Controller controller;
    int requestedTime = 0;
    uint8_t requestedMode = 0;
};

#endif
