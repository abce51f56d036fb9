// Streams temperature and distance-amplitude frames from the simulated module, without a baud limit,
// through the real command engine and decoder, and compares the rate with what 921600 baud allows.
#include "BenchSupport.h"
#include "SimulatedModule.h"
#include "comlib/CommunicationLineaQuadra740.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>

namespace {

constexpr double linkBytesPerSecond = 921600.0 / 10.0; // 8N1: ten bits a byte

// Runs one product from start to printed figures and returns false if the module does not start or
// is not found. bytesPerFrame enters only the link-limited figures; it does not influence the
// stream.
bool streamFrames(const char* name, SimulatedModule::Product product, int frames, int bytesPerFrame)
{
    SimulatedModule module(product);
    if (!module.start()) {
        std::printf("%s: the simulated module did not start\n", name);
        return false;
    }
    qputenv("KESTROVA_PORTS", module.portPath().toLocal8Bit());
    ComLib::CommunicationLineaQuadra740 device;
    if (device.getDeviceList().isEmpty() || !device.openDevice(0)) {
        std::printf("%s: the module was not found\n", name);
        return false;
    }

    int received = 0;
    uint pixels = 0;
    QEventLoop loop;
    // The two handlers drive each other: a temperature asks for the distances, and the distances
    // ask for the next temperature. So each request waits for the answer before it, and a frame is
    // one such pair.
    QObject::connect(&device, &ComLib::Communication_IF::receivedTemperature, &device,
                     [&device](int16_t) { device.getDistanceAmplitude(); });
    QObject::connect(&device, &ComLib::Communication_IF::receivedDistanceAmplitude, &device,
                     [&](const uint32_t*, const uint32_t*, uint numPixel) {
                         pixels = numPixel;
                         // The count rises before the comparison, so with 3000 frames the 3000th
                         // answer ends the loop instead of asking again. A count of 1 or less
                         // still streams one frame, which keeps the divisions by received valid.
                         if (++received < frames)
                             device.getTemperature();
                         else
                             loop.quit();
                     });

    QElapsedTimer wall;
    const double threadStart = threadCpuSeconds();
    const double processStart = processCpuSeconds();
    wall.start();
    // This first request starts the chain; the later ones are sent from the handlers while the
    // loop runs.
    device.getTemperature();
    loop.exec();
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double hostCpu = threadCpuSeconds() - threadStart;
    const double processCpu = processCpuSeconds() - processStart;

    const double rate = received / seconds;
    // For the imager 92160 / 558 gives 165.2 frames/s or 6.05 ms a frame, for the range sensor
    // 92160 / 54 gives 1706.7 frames/s or 0.59 ms.
    const double linkRate = linkBytesPerSecond / bytesPerFrame;
    std::printf("%s: %d frames of %u pixels in %.3f s\n", name, received, pixels, seconds);
    std::printf("  frames per second:             %10.1f\n", rate);
    std::printf("  host CPU per frame (GUI thread): %8.1f us\n", hostCpu / received * 1e6);
    std::printf("  process CPU per frame (with module): %5.1f us\n", processCpu / received * 1e6);
    std::printf("  link-limited rate at 921600 8N1: %8.1f frames/s (%d bytes, %.2f ms a frame)\n", linkRate,
                bytesPerFrame, 1000.0 / linkRate);
    std::printf("  ratio to the link-limited rate: %9.1f\n", rate / linkRate);
    // Multiplying by the link rate is dividing by the wire time of a frame: 121 us of CPU at 165.2
    // frames/s gives 0.020.
    std::printf("  host CPU per frame / wire time per frame: %.3f\n", hostCpu / received * linkRate);
    return true;
}

}

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(discardDebugLines);
    const int frames = argc > 1 ? QByteArray(argv[1]).toInt() : 3000;
    // Both results are stored before they are combined, so the range sensor is still measured when
    // the imager fails.
    const bool imager = streamFrames("Quadra 740 imager", SimulatedModule::Product::Imager, frames, 558);
    const bool range = streamFrames("Linea 740 range sensor", SimulatedModule::Product::Range, frames, 54);
    return imager && range ? 0 : 1;
}
