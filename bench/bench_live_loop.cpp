// Frames per second of the live page's acquisition loop into the imager frame view and into the
// 8 by 8 developer view, without a baud limit and paced at 921600 baud, with the host's CPU per frame.
#include "ApplicationContext.h"
#include "Resources.h"
#include "SimulatedModule.h"
#include "WidgetView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <ctime>

namespace {

// Temperature and distance-amplitude requests with their answers, 8N1 at 921600 baud.
constexpr double linkLimitedRate = 165.0;

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void discardDebugLines(QtMsgType, const QMessageLogContext&, const QString&)
{
}

bool measure(const char* name, bool developer, int baud, double seconds)
{
    SimulatedModule module(SimulatedModule::Product::Imager);
    if (!module.start())
        return false;
    module.setBaudRate(baud);
    qputenv("KESTROVA_PORTS", module.portPath().toLocal8Bit());

    ApplicationContext context;
    context.settings.modulation.addFrequency("10 MHz", 10000000);
    context.settings.modulation.addFrequency("20 MHz", 20000000);
    context.settings.setDeveloper(developer);
    if (context.device.getDeviceList().isEmpty() || !context.device.openDevice(0))
        return false;
    const QWidgetList before = QApplication::topLevelWidgets();
    auto* page = new WidgetView(&context, nullptr);
    QToolButton* button = page->findChild<QToolButton*>("pbGetVideo");

    int frames = 0;
    QObject::connect(&context.device, &ComLib::Communication_IF::receivedDistanceAmplitude, page,
                     [&frames](const uint32_t*, const uint32_t*, uint) { ++frames; });
    button->click();
    // Let the shown view settle before counting.
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);

    frames = 0;
    const double cpuStart = threadCpuSeconds();
    wall.restart();
    while (wall.elapsed() < seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const double cpu = threadCpuSeconds() - cpuStart;
    button->click();

    const double rate = frames / elapsed;
    std::printf("%s, %s: %d frames in %.2f s\n", name, baud > 0 ? "921600 baud" : "no baud limit", frames, elapsed);
    std::printf("  frames per second:              %8.1f\n", rate);
    std::printf("  GUI thread CPU per frame:       %8.2f ms\n", frames > 0 ? cpu / frames * 1000.0 : 0.0);
    if (baud > 0)
        std::printf("  share of the link-limited %.0f/s: %6.1f %%\n", linkLimitedRate, rate / linkLimitedRate * 100.0);

    delete page;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!before.contains(window) && !window->parentWidget())
            window->deleteLater();
    }
    QCoreApplication::processEvents();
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

    bool ok = true;
    for (int baud : {0, 921600}) {
        ok = measure("frame view", false, baud, seconds) && ok;
        ok = measure("8x8 developer view", true, baud, seconds) && ok;
    }
    return ok ? 0 : 1;
}
