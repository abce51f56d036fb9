#ifndef CALIBRATIONCLOCK_H
#define CALIBRATIONCLOCK_H

#include <QDateTime>
#include <QElapsedTimer>

// The time a calibration runs on: a monotonic clock for its limits, the local date and time for its
// record, and waits that keep the event loop running. Tests put a clock of their own in its place.
class CalibrationClock
{
public:
    CalibrationClock();
    virtual ~CalibrationClock();
    CalibrationClock(const CalibrationClock&) = delete;
    CalibrationClock& operator=(const CalibrationClock&) = delete;

    virtual qint64 elapsedMs();
    virtual QDateTime currentDateTime();
    // Returns after more than ms - 1 ms.
    virtual void wait(int ms);

private:
    QElapsedTimer monotonic;
};

#endif
