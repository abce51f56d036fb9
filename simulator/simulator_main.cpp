/*
 * Runs one simulated module until SIGTERM or SIGINT arrives. The options are parsed and applied,
 * and the module is started; then its terminal's path is printed and the main thread sleeps in
 * sigwait, with no Qt event loop running.
 */
#include "SimulatedModule.h"
#include "SimulatorCommandLine.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace {
int fail(const QString& message)
{
    std::fprintf(stderr, "kestrova-simulator: %s\n", qPrintable(message));
    return 1;
}
}

int main(int argc, char* argv[])
{
    // Block the stop signals before the serving thread starts, so that only sigwait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication application(argc, argv);
    SimulatorCommandLine commandLine;
    if (!commandLine.parse(application.arguments()))
        return fail(commandLine.errorText());
    // Options are checked first, so a wrong one is reported even next to --help.
    if (commandLine.helpRequested()) {
        std::printf("%s", qPrintable(commandLine.helpText()));
        return 0;
    }
    SimulatedModule module;
    if (!commandLine.configure(module))
        return fail(commandLine.errorText());
    if (!module.start(commandLine.linkPath()))
        return fail(QStringLiteral("cannot open a pseudo-terminal"));

    std::printf("%s\n", qPrintable(module.slavePath()));
    // Into a pipe stdout is buffered, and a reader would wait for the path until the program ends.
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    module.stop();
    return 0;
}
