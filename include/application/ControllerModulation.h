/*
 * Carries a modulation index from the request to a private slot, which the Controller member's
 * pause signal is there to trigger.
 */
#ifndef CONTROLLERMODULATION_H
#define CONTROLLERMODULATION_H

#include "Controller.h"

#include <QObject>

class ApplicationContext;
class Settings;
namespace ComLib {
class Communication;
}

// Applies the modulation frequency index while acquisition is paused.
class ControllerModulation : public QObject
{
    Q_OBJECT

public:
    explicit ControllerModulation(ApplicationContext* context);
    ~ControllerModulation() override;

    void requestModulationFrequency(int index);

private slots:
    void setModulationFrequency();

private:
    Settings* settings;
    ComLib::Communication* device;
    Controller controller;
    // Holds the index between request and slot, since videoPaused() carries no argument.
    int requestedIndex = 0;
};

#endif
