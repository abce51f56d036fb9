/*
 * Keeps simulated time in a counter; elapsedMs() adds the step first, so with a step of 1000 the
 * first reading is 1000.
 */
#include "SteppingClock.h"

SteppingClock::SteppingClock(qint64 stepMs, const QDateTime& dateTime) : step(stepMs), fixed(dateTime)
{
}

qint64 SteppingClock::elapsedMs()
{
    now += step;
    return now;
}

QDateTime SteppingClock::currentDateTime()
{
    return fixed;
}

void SteppingClock::wait(int ms)
{
    now += ms;
    waitedMs += ms;
    if (onWait)
        onWait();
}
