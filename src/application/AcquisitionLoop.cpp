/*
 * Keeps at most one request, for a temperature or a frame, outstanding at the device. send starts
 * a single-shot watchdog once the command is out, answered stops it, and onWatchdog repeats the
 * request until maximumMisses timeouts in a row end in moduleStoppedAnswering. New requests are
 * dropped while one is pending.
 */
#include "AcquisitionLoop.h"

#include "ApplicationContext.h"

#include <QPointer>

AcquisitionLoop::AcquisitionLoop(ApplicationContext* context) : settings(&context->settings), device(&context->device)
{
    watchdog.setSingleShot(true);
    watchdog.setTimerType(Qt::PreciseTimer);
    connect(&watchdog, &QTimer::timeout, this, &AcquisitionLoop::onWatchdog);
    connect(device, &ComLib::Communication::receivedTemperature, this, [this] { answered(Request::Temperature); });
    connect(device, &ComLib::Communication::receivedDistanceAmplitude, this, [this] { answered(Request::Frame); });
}

void AcquisitionLoop::requestTemperature()
{
    if (pendingRequest == Request::None)
        send(Request::Temperature);
}

void AcquisitionLoop::requestFrame()
{
    if (pendingRequest == Request::None)
        send(Request::Frame);
}

void AcquisitionLoop::clear()
{
    pendingRequest = Request::None;
    awaitingWire = false;
    // Makes a send still waiting inside the device call see that its request is outdated.
    ++requestNumber;
    misses = 0;
    watchdog.stop();
}

void AcquisitionLoop::send(Request request)
{
    pendingRequest = request;
    awaitingWire = true;
    const int number = ++requestNumber;
    const QPointer<AcquisitionLoop> alive(this);
    if (request == Request::Temperature)
        device->getTemperature();
    else
        device->getDistanceAmplitude();
    // The device link sends one command at a time, so the request may have waited with the event loop
    // running: this object may be gone, or a Stop may have cleared the request meanwhile.
    if (!alive || number != requestNumber)
        return;
    awaitingWire = false;
    watchdog.start(device->getCommandTimeout() + watchdogMarginMs);
}

void AcquisitionLoop::answered(Request request)
{
    // While the command has not gone out, an arriving answer belongs to an earlier one.
    if (request != pendingRequest || awaitingWire)
        return;
    pendingRequest = Request::None;
    misses = 0;
    watchdog.stop();
}

void AcquisitionLoop::onWatchdog()
{
    if (!settings->isRunning()) {
        clear();
        return;
    }
    // send leaves misses alone, so the count spans the repeats until an answer or clear resets it.
    if (++misses >= maximumMisses) {
        clear();
        // clear comes first, so that a handler of the signal can place a new request.
        emit moduleStoppedAnswering();
        return;
    }
    send(pendingRequest);
}
