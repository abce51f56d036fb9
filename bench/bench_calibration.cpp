// A 20 MHz imager DLL sweep against the simulated calibration rig paced at 921600 baud (frames per second
// and host time per frame against the wire time of the answers), the time of the DLL error computation
// for 150 frames x 26 steps x 64 pixels, and the resident memory of the process with the controller built.
// Arguments: frames a step (150) and DLL steps (26).
#include "BenchSupport.h"
#include "ApplicationContext.h"
#include "CalibrationScene.h"
#include "ControllerCalibration.h"
#include "SimulatedModule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int baud = 921600;
constexpr int imagerFrameAnswerBytes = 8 + 64 * 16; // DCS, distance and amplitude of 64 pixels
constexpr int temperatureAnswerBytes = 8 + 2;
constexpr int requestBytes = 14;

// Takes the figure from the kernel's VmRSS line and returns -1 if the file does not open or has no
// such line.
long residentKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // For "VmRSS:   20480 kB", mid(6) drops the label, trimmed() the padding and the line end, and
    // the first field left is 20480.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

double wireMs(int bytes)
{
    return SimulatedModule::transferMicros(bytes, baud) / 1000.0;
}

// Fills the data set that benchDllMaths() works on afterwards, so main() stops when this returns
// false.
bool benchSweep(ControllerCalibration& calibration, MeasurementDataset& sweep, int frames, int steps)
{
    QStringList console;
    int printed = 0;
    // The two handlers replay what a page would show: print adds a line and deleteLastLine takes
    // the newest away again. The counter is not reduced, so it also holds the lines that were
    // later replaced.
    QObject::connect(&calibration, &ControllerCalibration::print, [&](const QString& line) {
        console.append(line);
        ++printed;
    });
    QObject::connect(&calibration, &ControllerCalibration::deleteLastLine, [&console] { console.removeLast(); });
    // The frame and step counts here must match those passed to measureDllSweep() below.
    calibration.initCalibration(4, 8, 8, uint16_t(frames), 50, uint16_t(steps), 2);
    QElapsedTimer wall;
    const double cpuStart = threadCpuSeconds();
    wall.start();
    const int result = calibration.measureDllSweep(sweep, uint8_t(steps), frames, false);
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double cpu = threadCpuSeconds() - cpuStart;
    if (result != 1)
        return false;
    // With the defaults this is 150 * 26 + 1 = 3901 reads. The figures per frame divide by the
    // 3900 frames of the sweep, so the cost of the extra read is spread over them.
    const int reads = frames * steps + 1;
    // One imager answer and one temperature answer, 1032 + 10 = 1042 bytes, are the least a frame
    // has to wait for on the paced link.
    const double answersMs = wireMs(imagerFrameAnswerBytes + temperatureAnswerBytes);
    const double requestsMs = wireMs(2 * requestBytes);
    const double perFrameMs = seconds * 1000.0 / (frames * steps);
    std::printf("20 MHz imager sweep, %d steps x %d frames at %d baud: %d frame reads, %.2f s\n", steps, frames, baud,
                reads, seconds);
    // If a frame took 12.5 ms and its answers needed 10 ms of wire time, this would print 80.0
    // frames/s and 80.0 %.
    std::printf("  %.1f frames/s; %.3f ms a frame with its temperature (%.1f %% of the answers' wire-limited rate)\n",
                1000.0 / perFrameMs, perFrameMs, 100.0 * answersMs / perFrameMs);
    std::printf("  wire time of the answers %.3f ms a frame (requests %.3f ms more); host time beyond the answers "
                "%.3f ms a frame\n",
                answersMs, requestsMs, perFrameMs - answersMs);
    std::printf("  GUI thread CPU %.3f ms a frame\n", cpu * 1000.0 / (frames * steps));
    std::printf("  console after %d lines, as the page shows it:\n    %s\n", printed,
                qPrintable(console.join("\n").replace("\n", "\n    ")));
    return true;
}

void benchDllMaths(MeasurementDataset& sweep, int frames, int steps)
{
    // The computation works on the sweep itself, so the measured distances are copied first and
    // each run can start from the same input. The copy is flat, ordered by row, column, frame and
    // step; the loop that writes it back must keep that order.
    const std::vector<double> measured = [&] {
        std::vector<double> values;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                for (int f = 0; f < frames; ++f)
                    for (int s = 0; s < steps; ++s)
                        values.push_back(sweep.distance(r, c, f, s));
        return values;
    }();
    std::vector<double> times;
    DllErrorComputation::Outcome outcome = DllErrorComputation::Outcome::Done;
    std::unique_ptr<DllErrorComputation> computation;
    DllErrorTable table;
    // An odd number of runs gives a true median: after sorting, times[11 / 2] is times[5], with
    // five values on either side.
    for (int run = 0; run < 11; ++run) {
        // Writing the distances back and building the computation both happen before the timer
        // starts, so only computeImager() is measured.
        size_t i = 0;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                for (int f = 0; f < frames; ++f)
                    for (int s = 0; s < steps; ++s)
                        sweep.distance(r, c, f, s) = measured[i++];
        // The pointer lives outside the loop because the last run's DLL step and offset are
        // printed after it. The outcome printed is also that of the last run alone.
        computation = std::make_unique<DllErrorComputation>(
            sweep, table, DllErrorComputation::setupFor(2, true, 8, 8, frames, steps));
        QElapsedTimer timer;
        timer.start();
        outcome = DllErrorComputation::computeImager(*computation);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("DLL error computation, %d frames x %d steps x 64 pixels: median %.2f ms, fastest %.2f ms "
                "(goal < 50 ms); outcome %s, DLL step %.2f mm, offset %.1f mm\n",
                frames, steps, times[times.size() / 2], times.front(),
                outcome == DllErrorComputation::Outcome::Done ? "done" : "failed", computation->dllStep(),
                computation->offset());
}

}

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(discardDebugLines);
    // Text that is no number converts to 0 and is raised to the lower bound, so neither count can
    // be zero where it is a divisor. The upper bound of the steps also keeps them within the
    // uint8_t they are cast to.
    const int frames = argc > 1 ? std::clamp(QByteArray(argv[1]).toInt(), 1, 150) : 150;
    const int steps = argc > 2 ? std::clamp(QByteArray(argv[2]).toInt(), 2, 52) : 26;

    SimulatedModule module(SimulatedModule::Product::Imager);
    module.setScene(std::make_unique<CalibrationScene>(CalibrationScene::Setup()));
    module.setBaudRate(baud);
    if (!module.start())
        return 1;
    qputenv("KESTROVA_PORTS", module.portPath().toLocal8Bit());

    // Read before the context exists, so the difference printed below covers the
    // ApplicationContext as well as the controller.
    const long before = residentKiB();
    ApplicationContext context;
    auto calibration = std::make_unique<ControllerCalibration>(&context);
    std::printf("resident memory: %.1f MiB before the controller, %.1f MiB with it built\n", before / 1024.0,
                residentKiB() / 1024.0);
    if (context.device.getDeviceList().isEmpty() || !context.device.openDevice(0))
        return 1;
    // Created after the second memory reading, so its size appears only in the figure printed
    // after the sweep.
    auto sweep = std::make_unique<MeasurementDataset>();
    if (!benchSweep(*calibration, *sweep, frames, steps))
        return 1;
    std::printf("resident memory after the sweep: %.1f MiB\n", residentKiB() / 1024.0);
    benchDllMaths(*sweep, frames, steps);
    return 0;
}
