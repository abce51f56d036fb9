// CPU time the host spends while a blocking command waits the whole time-out for a silent module.
#include "BenchSupport.h"
#include "SimulatedModule.h"
#include "comlib/CommunicationLineaQuadra740.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// This must be the code setChipEnable() sends: the fault silences this one command, and any other
// code would leave the measured calls answered.
constexpr uint8_t chipEnableCode = 0x40;

}

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(discardDebugLines);
    const int commands = argc > 1 ? QByteArray(argv[1]).toInt() : 3;

    SimulatedModule module(SimulatedModule::Product::Imager);
    if (!module.start())
        return 1;
    // The path has to be in the environment before getDeviceList() searches, or the simulated port
    // is not among those it looks at.
    qputenv("KESTROVA_PORTS", module.portPath().toLocal8Bit());
    ComLib::CommunicationLineaQuadra740 device;
    if (device.getDeviceList().isEmpty() || !device.openDevice(0))
        return 1;
    // Set only after openDevice(), so that the search and the opening still talk to an answering
    // module.
    module.setFault(chipEnableCode, SimulatedModule::Fault::silence());

    QElapsedTimer wall;
    const double threadStart = threadCpuSeconds();
    const double processStart = processCpuSeconds();
    wall.start();
    int timeouts = 0;
    for (int i = 0; i < commands; ++i)
        timeouts += device.setChipEnable(1) == ERROR_TIMEOUT ? 1 : 0;
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double threadCpu = threadCpuSeconds() - threadStart;
    const double processCpu = processCpuSeconds() - processStart;

    std::printf("%d blocking commands, %d timed out after %d ms, %.3f s in all\n", commands, timeouts,
                device.getCommandTimeout(), seconds);
    // A wait that costs 3 ms of CPU over 1.5 s prints as 0.200 %. The process figure below also
    // holds the simulated module's own work.
    std::printf("  GUI thread CPU: %.2f ms (%.3f %% of one core)\n", threadCpu * 1e3, 100.0 * threadCpu / seconds);
    std::printf("  process CPU:    %.2f ms (%.3f %% of one core)\n", processCpu * 1e3, 100.0 * processCpu / seconds);
    // One command that did not time out fails the run, since the averages would then no longer
    // describe full waits.
    return timeouts == commands ? 0 : 1;
}
