#ifndef CALIBRATIONCONSOLE_H
#define CALIBRATIONCONSOLE_H

#include "ControllerCalibration.h"

#include <QObject>
#include <QStringList>

#include <functional>

// The console lines of a calibration controller: shown as the calibration page shows them (a line
// after deleteLastLine replaces the last one) and every printed line in order.
class CalibrationConsole
{
public:
    explicit CalibrationConsole(ControllerCalibration& controller);

    // Runs action once, when a printed line begins with prefix.
    void onLine(const QString& prefix, const std::function<void()>& action);
    void clear();

    QStringList shown;
    QStringList printed;

private:
    QObject context;
    QString awaitedPrefix;
    std::function<void()> awaitedAction;
};

#endif
