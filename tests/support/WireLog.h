#ifndef WIRELOG_H
#define WIRELOG_H

#include "SimulatedModule.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>

class QObject;

// The commands a simulated module received, written as a code in hex and its decoded arguments:
// "00 0 700" (integration time index and time), "07 1000 200" (filter threshold and factor),
// "05 1" (one-byte argument), "4A" (no argument).
QString describeCommand(const QByteArray& frame);
QStringList describeCommands(const QList<SimulatedModule::LoggedFrame>& frames);
QStringList describeCommands(const SimulatedModule& module);
// The module's frame log, one line a frame: arrival time, bytes and the decoded command; marks go before
// the frames at their indexes. A run of more than four frames of one command between marks is shortened
// to its first two and its last frame.
QStringList frameLog(const SimulatedModule& module, const QMap<int, QString>& marks);
// The live loop's requests: temperature ("4A") and frame ("28") in turn, starting with the temperature.
bool alternatesTemperatureAndFrame(const QStringList& commands);

// Runs action once, from the event loop, as soon as the module has received a command with code (that many
// times in all); the watch ends with owner at the latest.
void whenReceived(SimulatedModule& module, uint8_t code, QObject* owner, const std::function<void()>& action,
                  int times = 1);

#endif
