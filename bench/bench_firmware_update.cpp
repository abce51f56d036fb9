// Wall time of a firmware update through the update flow and its progress window against the simulated
// module paced at 921600 baud, beside the time the link itself needs for the same packets.
// Optional argument: the image size in bytes (64 KiB).
#include "BenchSupport.h"
#include "ApplicationContext.h"
#include "ControllerUpdate.h"
#include "SimulatedModule.h"
#include "WidgetUpdateProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>

namespace {

constexpr int baud = 921600;
constexpr int requestBytes = 14;
constexpr int acknowledgementBytes = 8;
constexpr double startPauseSeconds = 7.0;

// The bytes run 3, 10, 17 and so on, wrapping at 256. As 7 is odd, a value returns only after 256
// bytes, so a lost packet, or two swapped close together, shows when the images are compared.
QByteArray patternImage(int size)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char(i * 7 + 3);
    return image;
}

}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    qInstallMessageHandler(discardDebugLines);
    const int imageSize = argc > 1 ? QByteArray(argv[1]).toInt() : 64 * 1024;

    SimulatedModule module(SimulatedModule::Product::Imager);
    if (!module.start())
        return 1;
    module.setBaudRate(baud);
    qputenv("KESTROVA_PORTS", module.portPath().toLocal8Bit());
    ApplicationContext context;
    if (context.device.getDeviceList().isEmpty() || !context.device.openDevice(0))
        return 1;

    ControllerUpdate update(&context);
    WidgetUpdateProgress progressWindow;
    progressWindow.show();
    QEventLoop loop;
    uint lastProgress = 0;
    int error = 0;
    // Qt calls slots in the order of their connection, so the window gets the final 100 before the
    // handler below ends the loop.
    QObject::connect(&update, &ControllerUpdate::updateProgress, &progressWindow,
                     &WidgetUpdateProgress::onUpdateProgress);
    QObject::connect(&update, &ControllerUpdate::updateProgress, [&](uint progress) {
        lastProgress = progress;
        if (progress == 100)
            loop.quit();
    });
    QObject::connect(&update, &ControllerUpdate::updateError, [&](uint16_t number) {
        error = number;
        loop.quit();
    });

    const QByteArray image = patternImage(imageSize);
    QElapsedTimer wall;
    wall.start();
    update.startUpdate(image);
    // The update may already have ended inside startUpdate(). A quit() before exec() has no
    // effect, so entering the loop then would wait for a signal that has already come.
    if (lastProgress != 100 && error == 0)
        loop.exec();
    // Taken before finishUpdate(), which is not part of the measured time.
    const double seconds = wall.nsecsElapsed() / 1e9;
    update.finishUpdate(true);
    // Reaching 100 is not enough: the module must hold the same bytes that were sent. If only the
    // images differ, the message shows error 0.
    if (error != 0 || module.firmwareImage() != image) {
        std::printf("update failed: error %d\n", error);
        return 1;
    }

    // Four image bytes go into a packet, rounded up, and three packets come on top: 65536 bytes
    // give 16384 + 3 = 16387, and 5 bytes give 2 + 3 = 5.
    const int packets = 3 + (imageSize + 3) / 4;
    const double wireSeconds = startPauseSeconds +
        SimulatedModule::transferMicros(packets * (requestBytes + acknowledgementBytes), baud) / 1e6;
    std::printf("firmware update of %d bytes at %d baud: %d packets of %d bytes, each with an answer of %d bytes\n",
                imageSize, baud, packets, requestBytes, acknowledgementBytes);
    std::printf("  wall time:          %.3f s (%.3f s after the %.0f s start pause)\n", seconds,
                seconds - startPauseSeconds, startPauseSeconds);
    std::printf("  wire-limited time:  %.3f s (%.3f s after the pause)\n", wireSeconds,
                wireSeconds - startPauseSeconds);
    // The fixed pause pulls the first ratio towards 1, so the second leaves it out: 12 s against
    // 11 s is 1.091, but 5 s against 4 s is 1.250.
    std::printf("  ratio:              %.3f (%.3f after the pause)\n", seconds / wireSeconds,
                (seconds - startPauseSeconds) / (wireSeconds - startPauseSeconds));
    // The simulated module paces only its answers; the pseudo-terminal hands the requests over at once.
    const double pacedSeconds =
        startPauseSeconds + SimulatedModule::transferMicros(packets * acknowledgementBytes, baud) / 1e6;
    std::printf("  answers alone:      %.3f s on the wire, ratio %.3f (%.3f after the pause)\n", pacedSeconds,
                seconds / pacedSeconds, (seconds - startPauseSeconds) / (pacedSeconds - startPauseSeconds));
    return 0;
}
