/*
 * Mirrors the controller's print and deleteLastLine signals into two lists: deletion shortens
 * shown, while printed keeps every line until clear. An action set by onLine runs after its line
 * was recorded.
 */
#include "CalibrationConsole.h"

CalibrationConsole::CalibrationConsole(ControllerCalibration& controller)
{
    QObject::connect(&controller, &ControllerCalibration::print, &context, [this](const QString& line) {
        shown.append(line);
        printed.append(line);
        if (awaitedAction && line.startsWith(awaitedPrefix)) {
            const std::function<void()> action = awaitedAction;
            // Disarmed before the call, so that the action can register the next one through
            // onLine.
            awaitedAction = nullptr;
            action();
        }
    });
    QObject::connect(&controller, &ControllerCalibration::deleteLastLine, &context, [this] {
        if (!shown.isEmpty())
            shown.removeLast();
    });
}

void CalibrationConsole::onLine(const QString& prefix, const std::function<void()>& action)
{
    awaitedPrefix = prefix;
    awaitedAction = action;
}

void CalibrationConsole::clear()
{
    shown.clear();
    printed.clear();
}
