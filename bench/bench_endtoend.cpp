// Frames per second, their share of the link-limited 165/s, the program's CPU time per frame and the pictures
// per second each part of the view shows: the real program streams imager frames from the simulator executable,
// unpaced and paced at the module's 921600 baud.
// The recording cases build the program's main window in this process instead, against the paced
// simulated module in its own thread, because the Log action is reached only on the developer tool bar
// while the imager view needs meter mode; there the main window's Log signal opens the window.
// Run under an X display: xvfb-run -a -s "-screen 0 1600x1200x24" build/<dir>/bench/bench_endtoend [seconds] [case]
// [rounds]. A second argument measures only the cases whose name contains it (e.g. "imager view, 921600"); a third
// the rounds of the recording comparison (3).

#include "BenchSupport.h"
#include "ApplicationContext.h"
#include "DialogConnect.h"
#include "ModuleFixture.h"
#include "OwnerlessWindows.h"
#include "PictureCounter.h"
#include "ProgramHarness.h"
#include "Resources.h"
#include "SoftwareRenderer.h"
#include "WidgetLogging.h"
#include "WindowMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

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
    std::vector<PictureCounter::Part> parts;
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

struct RecordingCase
{
    const char* name;
    bool recording;
};

QSet<QString> threadIds()
{
    const QStringList ids = QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(ids.begin(), ids.end());
}

// The kernel keeps no finer figure per thread here than clock ticks.
double threadCpuSeconds(const QString& threadId)
{
    QFile stat("/proc/self/task/" + threadId + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return 0.0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0.0;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// This process's CPU time without the simulated module's thread: what the program itself spends.
double hostCpuSeconds(const QSet<QString>& moduleThreads)
{
    double seconds = processCpuSeconds();
    for (const QString& thread : moduleThreads)
        seconds -= threadCpuSeconds(thread);
    return seconds;
}

// Runs the program's event loop, which here is this process's own.
void runFor(int msecs)
{
    QEventLoop loop;
    QTimer::singleShot(msecs, &loop, &QEventLoop::quit);
    loop.exec();
}

int recordedSamples(const QString& directory)
{
    int samples = 0;
    for (const QFileInfo& description : QDir(directory).entryInfoList({"*.txt"}, QDir::Files)) {
        QFile file(description.filePath());
        file.open(QIODevice::ReadOnly);
        const QByteArray first = file.readLine();
        if (first.startsWith("Samples        "))
            samples += first.mid(15).trimmed().toInt();
    }
    return samples;
}

// The program's debug lines go to a file, as the harness keeps the real program's.
void writeToProgramLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    static QFile log(QDir::temp().filePath("bench_endtoend_program.log"));
    if (!log.isOpen())
        log.open(QIODevice::WriteOnly | QIODevice::Truncate);
    log.write(message.toLocal8Bit() + '\n');
}

const QString viewTitle = QStringLiteral("Kestrova TM5570 TOF Imager");

unsigned long shownViewWindow(const QList<QPointer<QWidget>>& windows)
{
    for (const QPointer<QWidget>& window : windows) {
        if (window && window->isVisible() && window->windowTitle() == viewTitle)
            return window->winId();
    }
    return 0;
}

Figures measureInProcess(const RecordingCase& benchCase, int seconds, int& recorded)
{
    Figures figures;
    const QtMessageHandler previousHandler = qInstallMessageHandler(writeToProgramLog);
    const auto restoreHandler = qScopeGuard([previousHandler] { qInstallMessageHandler(previousHandler); });
    const QSet<QString> threadsBefore = threadIds();
    ModuleFixture fixture;
    const QSet<QString> moduleThreads = threadIds() - threadsBefore;
    if (!fixture.isValid())
        return figures;
    fixture.module().setBaudRate(921600);
    QFile last(fixture.tempPath() + "/Kestrova_TM5570_frame_settings_last.xml");
    last.open(QIODevice::WriteOnly);
    last.write(configuration(false));
    last.close();
    const QString directory = fixture.tempPath() + "/recordings";
    QDir().mkpath(directory);

    const QWidgetList before = QApplication::topLevelWidgets();
    ApplicationContext context;
    DialogConnect dialog(&context, nullptr);
    if (dialog.findDevices() != 1)
        return figures;
    auto window = std::make_unique<WindowMain>(&context, false, false, false, nullptr);
    const QList<QPointer<QWidget>> windows = ownerlessWindowsSince(before);
    window->show();
    QToolButton* startStop = window->findChild<QToolButton*>("pbGetVideo");
    if (benchCase.recording) {
        emit window->showLogDialog(true);
        WidgetLogging* logging = loggingWindowOf(windows);
        logging->findChild<QLineEdit*>("leFilePath")->setText(directory);
        logging->findChild<QCheckBox*>("cbUnlimited")->setChecked(true);
        startStop = logging->findChild<QToolButton*>("tbCapture");
    }
    runFor(500);
    startStop->click();

    runFor(2000); // the views are built and shown with the first frames
    PictureCounter pictures(shownViewWindow(windows));
    const auto frames = [&fixture] { return int(fixture.module().receivedCommandCodes().count(0x28)); };
    const int framesBefore = frames();
    const int recordedBefore = recordedSamples(directory);
    const double cpuBefore = hostCpuSeconds(moduleThreads);
    QElapsedTimer elapsed;
    elapsed.start();
    runFor(seconds * 1000);
    figures.frames = frames() - framesBefore;
    figures.cpuSeconds = hostCpuSeconds(moduleThreads) - cpuBefore;
    figures.seconds = elapsed.elapsed() / 1000.0;
    recorded = recordedSamples(directory) - recordedBefore;
    figures.parts = pictures.finish();
    figures.valid = figures.frames > 0;

    startStop->click();
    context.device.setChipEnable(true);
    window.reset();
    for (const QPointer<QWidget>& left : windows)
        delete left.data();
    return figures;
}

// The point-cloud plots are the parts titled "Form"; a part that shows less than a picture a second draws no
// frames (labels, buttons).
QByteArray picturesPerSecond(const Figures& figures)
{
    QStringList shown;
    for (const PictureCounter::Part& part : figures.parts) {
        const double rate = part.pictures / figures.seconds;
        if (rate >= 1.0)
            shown.append(QString("%1 %2").arg(part.title == "Form" ? "plot" : "other").arg(rate, 0, 'f', 1));
    }
    return shown.isEmpty() ? QByteArray("none") : shown.join(", ").toLatin1();
}

void printFigures(const char* name, const Figures& figures)
{
    if (!figures.valid) {
        std::printf("%-34s %10s\n", name, "failed");
        return;
    }
    const double rate = figures.frames / figures.seconds;
    std::printf("%-34s %10.1f %8.1f%% %13.2f  %s\n", name, rate, 100.0 * rate / linkLimitedFramesPerSecond,
                1000.0 * figures.cpuSeconds / figures.frames, picturesPerSecond(figures).constData());
    std::fflush(stdout);
}

// Prints one round's comparison and returns the CPU time recording adds per frame.
double printRecordingAgainstPlain(int round, const Figures& plain, const Figures& recording)
{
    const double rateShare = (recording.frames / recording.seconds) / (plain.frames / plain.seconds);
    const double extraMs = 1000.0 * (recording.cpuSeconds / recording.frames - plain.cpuSeconds / plain.frames);
    const QByteArray name = QStringLiteral("recording vs not, round %1").arg(round).toLatin1();
    std::printf("%-34s %9.1f%% of the frame rate, %+.3f ms CPU per frame\n", name.constData(), 100.0 * rateShare,
                extraMs);
    return extraMs;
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
    PictureCounter pictures(harness.waitForWindow(viewTitle, 1000));
    const int framesBefore = frameRequests(harness);
    const double cpuBefore = harness.programCpuSeconds();
    QElapsedTimer elapsed;
    elapsed.start();
    waitFor(seconds * 1000);
    figures.frames = frameRequests(harness) - framesBefore;
    figures.cpuSeconds = harness.programCpuSeconds() - cpuBefore;
    figures.seconds = elapsed.elapsed() / 1000.0;
    figures.parts = pictures.finish();
    figures.valid = figures.frames > 0;

    harness.requestClose(window);
    harness.waitForProgramEnd(15000);
    return figures;
}

}

int main(int argc, char* argv[])
{
    // The in-process cases draw as the program does; the program itself makes its own choice.
    SoftwareRenderer::chooseThreadCount();
    QApplication application(argc, argv);
    initResources();
    const int seconds = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    const QString selected = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const int rounds = argc > 3 ? qMax(1, atoi(argv[3])) : 3;
    const Case cases[] = {
        {"imager view, unpaced", 0, false},
        {"imager view, 921600 baud", 921600, false},
        {"8x8 developer view, unpaced", 0, true},
        {"8x8 developer view, 921600 baud", 921600, true},
    };

    const RecordingCase recordingCases[] = {
        {"imager view, 921600, in-process", false},
        {"imager view + Logging, 921600", true},
    };

    std::printf("%-34s %10s %9s %13s  %s\n", "case", "frames/s", "of 165/s", "CPU ms/frame",
                "pictures/s of the view's parts that draw frames");
    for (const Case& benchCase : cases) {
        if (QString::fromLatin1(benchCase.name).contains(selected))
            printFigures(benchCase.name, measure(benchCase, seconds));
    }

    // Recording every frame, against the same program without it, in alternating rounds: a single pair moves with
    // whatever else the machine does by more than recording costs.
    std::vector<double> extraMs;
    for (int round = 1; round <= rounds; ++round) {
        QList<Figures> roundFigures;
        for (const RecordingCase& benchCase : recordingCases) {
            if (!QString::fromLatin1(benchCase.name).contains(selected))
                continue;
            int recorded = 0;
            const Figures figures = measureInProcess(benchCase, seconds, recorded);
            printFigures(benchCase.name, figures);
            if (benchCase.recording && figures.valid) {
                std::printf("%-34s %10d of %d frames, %.3f ms host CPU per recorded frame\n", "  recorded", recorded,
                            figures.frames, 1000.0 * figures.cpuSeconds / qMax(1, recorded));
            }
            roundFigures.append(figures);
        }
        if (roundFigures.size() == 2 && roundFigures.at(0).valid && roundFigures.at(1).valid)
            extraMs.push_back(printRecordingAgainstPlain(round, roundFigures.at(0), roundFigures.at(1)));
    }
    if (!extraMs.empty()) {
        std::sort(extraMs.begin(), extraMs.end());
        std::printf("%-34s %+.3f ms CPU per frame over %d rounds\n", "recording vs not, median",
                    extraMs.at(extraMs.size() / 2), int(extraMs.size()));
    }
    return 0;
}
