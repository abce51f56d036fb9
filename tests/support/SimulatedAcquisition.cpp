/*
 * Opens the one simulated module and answers each Settings::ready with a frame request until
 * enough frames have come in. open() has to succeed before acquire() is called.
 */
#include "SimulatedAcquisition.h"

#include <QTest>

SimulatedAcquisition::SimulatedAcquisition(SimulatedModule::Product product) : fixture(product)
{
}

bool SimulatedAcquisition::open()
{
    return fixture.isValid() && context.device.getDeviceList().size() == 1 && context.device.openDevice(0) &&
        context.device.setChipEnable(1) == ERROR_NONE;
}

bool SimulatedAcquisition::acquire(int count, int timeoutMs)
{
    int received = 0;
    // Both connections have this local object as their context, so they end on return, before the
    // counter they capture by reference goes out of scope.
    QObject scope;
    QObject::connect(&context.device, &ComLib::Communication_IF::receivedDistanceAmplitude, &scope,
                     [&received] { ++received; });
    QObject::connect(
        &context.settings, &Settings::ready, &scope, [this] { context.device.getDistanceAmplitude(); },
        Qt::QueuedConnection);
    context.settings.start();
    const bool done = QTest::qWaitFor([&received, count] { return received >= count; }, timeoutMs);
    context.settings.stop();
    return done;
}
