#ifndef ACQUISITIONLOOP_H
#define ACQUISITIONLOOP_H

#include <QObject>
#include <QTimer>

class ApplicationContext;
class Settings;
namespace ComLib {
class Communication;
}

// The live page's two data requests, temperature and frame, with at most one of them outstanding whatever
// pauses, resumes, resends or late answers happen: a request is sent only while none is pending, and only
// an answer of the pending kind clears it. A request left unanswered is sent again; at the third miss in a
// row the loop gives up.
class AcquisitionLoop : public QObject
{
    Q_OBJECT

public:
    enum class Request
    {
        None,
        Temperature,
        Frame
    };
    static constexpr int maximumMisses = 3;
    // Beyond the command time-out, so that the device link has ended the command before it is sent again.
    static constexpr int watchdogMarginMs = 100;

    // Connects to the device's answers at once: built before the views, it sees each answer before the view
    // that asks for the next request.
    explicit AcquisitionLoop(ApplicationContext* context);

    void requestTemperature();
    void requestFrame();
    // At Stop and at a reconnect: the request out is forgotten and its answer starts nothing.
    void clear();

signals:
    // Acquisition runs and the same request went unanswered three times.
    void moduleStoppedAnswering();

private:
    void send(Request request);
    void answered(Request request);
    void onWatchdog();

    Settings* settings;
    ComLib::Communication* device;
    QTimer watchdog;
    Request pendingRequest = Request::None;
    // The pending request may still wait for the command in flight; no answer before it is its own.
    bool awaitingWire = false;
    // Counts sends and clears, so a send that waited knows whether it is still the latest.
    int requestNumber = 0;
    int misses = 0;
};

#endif
