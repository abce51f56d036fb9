#include "CalibrationClock.h"

#include <QEventLoop>
#include <QTimer>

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

// A coarse timer may fire a twentieth early.
void CalibrationClock::wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
