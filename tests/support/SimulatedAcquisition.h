#ifndef SIMULATEDACQUISITION_H
#define SIMULATEDACQUISITION_H

#include "ApplicationContext.h"
#include "ModuleFixture.h"

// A simulated module opened through the real device link, and an acquisition loop in which every
// Settings::ready asks for the next distance-and-amplitude frame, as the live page does.
class SimulatedAcquisition
{
public:
    explicit SimulatedAcquisition(SimulatedModule::Product product);

    bool open();
    SimulatedModule& module() { return fixture.module(); }
    Settings& settings() { return context.settings; }
    ComLib::Communication_IF& device() { return context.device; }

    // Runs the loop until count frames have arrived; false on time-out.
    bool acquire(int count, int timeoutMs = 15000);

private:
    ModuleFixture fixture;
    ApplicationContext context;
};

#endif
