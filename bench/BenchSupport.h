#ifndef BENCHSUPPORT_H
#define BENCHSUPPORT_H

#include <QtGlobal>

#include <ctime>

// What the benchmark programs share: CPU clocks and a message handler.

inline double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline double threadCpuSeconds()
{
    return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

inline double processCpuSeconds()
{
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// Drops the program's debug lines: writing them to a terminal would be measured with the program.
inline void discardDebugLines(QtMsgType, const QMessageLogContext&, const QString&)
{
}

#endif
