/*
 * Elapsed time counts from construction, the date comes from the system clock and waiting goes
 * through waitServingEvents.
 */
#include "CalibrationClock.h"

#include "EventLoopWait.h"

CalibrationClock::CalibrationClock()
{
    monotonic.start();
}

CalibrationClock::~CalibrationClock() = default;

qint64 CalibrationClock::elapsedMs()
{
    return monotonic.elapsed();
}

QDateTime CalibrationClock::currentDateTime()
{
    return QDateTime::currentDateTime();
}

void CalibrationClock::wait(int ms)
{
    waitServingEvents(ms);
}
