// The recording window's step for one 64-pixel frame: description rewrite, CSV append, both files
// opened and closed, as it runs for every frame while the Logging window records.
// Run: xvfb-run -a build/<dir>/bench/bench_recording [frames]

#include "BenchSupport.h"
#include "ApplicationContext.h"
#include "Resources.h"
#include "WidgetLogging.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    initResources();
    const int frames = argc > 1 ? qMax(1, atoi(argv[1])) : 5000;
    QTemporaryDir directory;
    ApplicationContext context;
    WidgetLogging logging(&context, nullptr);
    logging.findChild<QLineEdit*>("leFilePath")->setText(directory.path());
    logging.findChild<QCheckBox*>("cbUnlimited")->setChecked(true);

    std::vector<uint32_t> distance(64);
    std::vector<uint32_t> amplitude(64);
    for (uint32_t i = 0; i < 64; ++i) {
        distance[i] = 5000 + 37 * i;
        amplitude[i] = 800 + i;
    }

    QElapsedTimer elapsed;
    elapsed.start();
    const double cpuBefore = threadCpuSeconds();
    for (int i = 0; i < frames; ++i)
        logging.getDistanceAmplitude(distance.data(), amplitude.data(), 64);
    const double cpuMs = (threadCpuSeconds() - cpuBefore) * 1e3;
    std::printf("%d frames: %.3f ms wall, %.3f ms CPU per frame\n", frames,
                double(elapsed.nsecsElapsed()) / 1e6 / frames, cpuMs / frames);
    return 0;
}
