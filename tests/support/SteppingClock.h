#ifndef STEPPINGCLOCK_H
#define STEPPINGCLOCK_H

#include "CalibrationClock.h"

#include <functional>

// A calibration clock that moves on by a fixed step every time it is read and by the whole time of a
// wait, at once; its date and time stand still.
class SteppingClock : public CalibrationClock
{
public:
    explicit SteppingClock(qint64 stepMs = 0, const QDateTime& dateTime = QDateTime(QDate(2024, 3, 5), QTime(9, 7)));

    qint64 elapsedMs() override;
    QDateTime currentDateTime() override;
    void wait(int ms) override;

    qint64 now = 0;
    qint64 step;
    QDateTime fixed;
    int waitedMs = 0;
    std::function<void()> onWait; // run in each wait, as the event loop would run the user's clicks
};

#endif
