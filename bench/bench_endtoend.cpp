// Frames per second and the program's CPU time per frame: the real program streams imager frames
// from the simulator executable, unpaced and paced at the module's 921600 baud.
// Run under an X display: xvfb-run -a -s "-screen 0 1600x1200x24" build/<dir>/bench/bench_endtoend [seconds] [case]
// A second argument measures only the cases whose name contains it (e.g. "imager view, 921600").

#include "ProgramHarness.h"
#include "Resources.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

constexpr double linkLimitedFramesPerSecond = 165.0;
const QColor startGreen(84, 141, 105);

struct Case
{
    const char* name;
    int baud;
    bool developer;
};

struct Figures
{
    bool valid = false;
    int frames = 0;
    double seconds = 0.0;
    double cpuSeconds = 0.0;
};

QByteArray configuration(bool developer)
{
    QFile file(":/config/Kestrova_TM5570_frame_settings_default.xml");
    file.open(QIODevice::ReadOnly);
    QByteArray xml = file.readAll();
    if (!developer)
        xml.replace("<is_developer>\n        <state>on</state>", "<is_developer>\n        <state>off</state>");
    return xml;
}

int frameRequests(const ProgramHarness& harness)
{
    return int(harness.moduleCommands().count("28"));
}

void waitFor(int msecs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < msecs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}

Figures measure(const Case& benchCase, int seconds)
{
    Figures figures;
    ProgramHarness harness;
    if (!harness.startModule("imager", benchCase.baud))
        return figures;
    harness.writeLastConfiguration(configuration(benchCase.developer));
    if (!harness.startProgram())
        return figures;
    const ProgramHarness::WindowId window = harness.waitForWindow("Kestrova TOF", 30000);
    QElapsedTimer painted;
    painted.start();
    while (window && !harness.showsColour(window, startGreen) && painted.elapsed() < 10000)
        waitFor(50);
    if (!window || !harness.clickColour(window, startGreen))
        return figures;

    waitFor(2000); // the views are built and shown with the first frames
    const int framesBefore = frameRequests(harness);
    const double cpuBefore = harness.programCpuSeconds();
    QElapsedTimer elapsed;
    elapsed.start();
    waitFor(seconds * 1000);
    figures.frames = frameRequests(harness) - framesBefore;
    figures.cpuSeconds = harness.programCpuSeconds() - cpuBefore;
    figures.seconds = elapsed.elapsed() / 1000.0;
    figures.valid = figures.frames > 0;

    harness.requestClose(window);
    harness.waitForProgramEnd(15000);
    return figures;
}

}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    initResources();
    const int seconds = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    const QString selected = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const Case cases[] = {
        {"imager view, unpaced", 0, false},
        {"imager view, 921600 baud", 921600, false},
        {"8x8 developer view, unpaced", 0, true},
        {"8x8 developer view, 921600 baud", 921600, true},
    };

    std::printf("%-34s %10s %14s %12s\n", "case", "frames/s", "CPU ms/frame", "of 165/s");
    for (const Case& benchCase : cases) {
        if (!QString::fromLatin1(benchCase.name).contains(selected))
            continue;
        const Figures figures = measure(benchCase, seconds);
        if (!figures.valid) {
            std::printf("%-34s %10s\n", benchCase.name, "failed");
            continue;
        }
        const double rate = figures.frames / figures.seconds;
        std::printf("%-34s %10.1f %14.2f %11.1f%%\n", benchCase.name, rate,
                    1000.0 * figures.cpuSeconds / figures.frames, 100.0 * rate / linkLimitedFramesPerSecond);
        std::fflush(stdout);
    }
    return 0;
}
