#ifndef WIRELOG_H
#define WIRELOG_H

#include "SimulatedModule.h"

#include <QStringList>

// The commands a simulated module received, written as a code in hex and its decoded arguments:
// "00 0 700" (integration time index and time), "07 1000 200" (filter threshold and factor),
// "05 1" (one-byte argument), "4A" (no argument).
QString describeCommand(const QByteArray& frame);
QStringList describeCommands(const SimulatedModule& module);

#endif
