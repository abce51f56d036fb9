// Frames per second of the live page's acquisition loop into the imager frame view and into the
// 8 by 8 developer view, without a baud limit and paced at 921600 baud, with the host's CPU per frame;
// and into the frame view at 921600 baud while the module drops every 200th answer, each one asked for
// again after the command time-out.
#include "BenchSupport.h"
#include "ApplicationContext.h"
#include "OwnerlessWindows.h"
#include "Resources.h"
#include "SimulatedModule.h"
#include "WidgetView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>

namespace {

// Temperature and distance-amplitude requests with their answers, 8N1 at 921600 baud.
constexpr double linkLimitedRate = 165.0;

// One run of the benchmark. A baud of 0 leaves the link unpaced and drops the share of the link
// rate from the printout.
struct Case
{
    // Printed as the heading, and matched against the program's second argument to pick runs.
    const char* name;
    bool developer;
    int baud;
    int dropEvery; // 0: every answer arrives
};

void dropEveryNthAnswer(SimulatedModule& module, int dropEvery)
{
    SimulatedModule::Fault drop = SimulatedModule::Fault::silence();
    drop.every = dropEvery;
    module.setFaultForEveryCommand(drop);
}

// Requests that follow one of their own kind: the loop asked again.
int resends(const QList<uint8_t>& codes)
{
    // Relies on the loop alternating between two kinds of request: codes A, B, B, A give 1, and A,
    // B, B, B give 2, since each repeat counts.
    int count = 0;
    for (int i = 1; i < codes.size(); ++i) {
        if (codes.at(i) == codes.at(i - 1))
            ++count;
    }
    return count;
}

void runFor(double seconds)
{
    QElapsedTimer wall;
    wall.start();
    // The wait blocks until an event comes, so the loop can overrun the requested time; callers
    // that need the true duration measure it themselves.
    while (wall.elapsed() < seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Returns false only when the module does not start or its port cannot be opened; a low rate or a
// stopped loop is printed, not treated as failure.
bool measure(const Case& measured, double seconds)
{
    // Declared before the context and so destroyed after it: the simulated port outlives the
    // device link that has it open.
    SimulatedModule module(SimulatedModule::Product::Imager);
    if (!module.start())
        return false;
    module.setBaudRate(measured.baud);
    qputenv("KESTROVA_PORTS", module.portPath().toLocal8Bit());

    ApplicationContext context;
    context.settings.modulation.addFrequency("10 MHz", 10000000);
    context.settings.modulation.addFrequency("20 MHz", 20000000);
    context.settings.setDeveloper(measured.developer);
    if (context.device.getDeviceList().isEmpty() || !context.device.openDevice(0))
        return false;
    // Taken before the page exists, so that the windows it opens without a parent can be told
    // apart and deleted at the end.
    const QWidgetList before = QApplication::topLevelWidgets();
    auto* page = new WidgetView(&context, nullptr);
    QToolButton* button = page->findChild<QToolButton*>("pbGetVideo");

    int frames = 0;
    int timeouts = 0;
    // The page is the connection's context object, so deleting it cuts the connection while the
    // captured counter is still alive.
    QObject::connect(&context.device, &ComLib::Communication_IF::receivedDistanceAmplitude, page,
                     [&frames](const uint32_t*, const uint32_t*, uint) { ++frames; });
    QObject::connect(&context.device, &ComLib::Communication::errorInternal, page,
                     [&timeouts](ErrorNumber_e error) { timeouts += error == ERROR_TIMEOUT ? 1 : 0; });
    button->click();
    // Let the shown view settle before counting.
    runFor(0.5);

    // Frames drawn while settling are discarded, and answers are dropped only from here on, so the
    // loop starts up undisturbed.
    frames = 0;
    if (measured.dropEvery > 0)
        dropEveryNthAnswer(module, measured.dropEvery);
    // Leaves only requests from the measured stretch in the log that the resend figures are taken
    // from.
    module.clearLog();
    const double cpuStart = threadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const double cpu = threadCpuSeconds() - cpuStart;
    // Read before the next click, which stops a running loop and would change the button's text.
    const bool stillRunning = button->text() == "Stop";
    button->click();
    module.clearFaults();

    const double rate = frames / elapsed;
    std::printf("%s: %d frames in %.2f s\n", measured.name, frames, elapsed);
    std::printf("  frames per second:              %8.1f\n", rate);
    std::printf("  GUI thread CPU per frame:       %8.2f ms\n", frames > 0 ? cpu / frames * 1000.0 : 0.0);
    if (measured.baud > 0)
        std::printf("  share of the link-limited %.0f/s: %6.1f %%\n", linkLimitedRate, rate / linkLimitedRate * 100.0);
    if (measured.dropEvery > 0) {
        const QList<uint8_t> codes = module.receivedCommandCodes();
        std::printf("  requests sent:                  %8d\n", int(codes.size()));
        // Derived from the request count, not counted: 990 requests at every 200th give 4 by
        // integer division.
        std::printf("  answers dropped:                %8d\n", int(codes.size()) / measured.dropEvery);
        std::printf("  requests sent again:            %8d\n", resends(codes));
        std::printf("  time-outs reported:             %8d\n", timeouts);
        std::printf("  still running at the end:       %8s\n", stillRunning ? "yes" : "no");
    }

    delete page;
    // Deleting the page may already have taken some of these windows along; their QPointer is then
    // null and the delete does nothing.
    for (const QPointer<QWidget>& window : ownerlessWindowsSince(before))
        delete window.data();
    return true;
}

}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    initResources();
    qInstallMessageHandler(discardDebugLines);
    QTemporaryDir temporary;
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    const double seconds = argc > 1 ? QByteArray(argv[1]).toDouble() : 3.0;
    const QString picked = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    const Case cases[] = {
        {"frame view, no baud limit", false, 0, 0},
        {"8x8 developer view, no baud limit", true, 0, 0},
        {"frame view, 921600 baud", false, 921600, 0},
        {"8x8 developer view, 921600 baud", true, 921600, 0},
        {"frame view, 921600 baud, every 200th answer dropped", false, 921600, 200},
    };
    bool ok = true;
    for (const Case& measured : cases) {
        // Without a second argument the filter is empty, which every name contains, so all cases
        // run. The call to measure() stands left of the && so that a failed case does not skip the
        // later ones.
        if (QString(measured.name).contains(picked))
            ok = measure(measured, seconds) && ok;
    }
    return ok ? 0 : 1;
}
