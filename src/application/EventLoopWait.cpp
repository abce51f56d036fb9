#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

void waitServingEvents(int ms)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
    while (clock.elapsed() < ms) {
        wake.start(int(ms - clock.elapsed()));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}
