// CPU time the 8x8 developer view's two tables cost per shown picture while acquisition runs, under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/<dir>/bench/bench_developer_tables [pictures] [scene]
// The view gets the program's style sheet and the default configuration's window size, and its frames go through
// the draw queue as in the live loop. Two scenes: every value changes from picture to picture (a sensor's noise),
// and a slowly moving wall on which most cells keep their values. Printed: the median and the 95th percentile of
// the tables' share of a picture (the queue's turn that set them and the repaint of the two viewports) and of the
// repaint alone.

#include "Resources.h"
#include "Settings.h"
#include "FrameDrawQueue.h"
#include "WidgetDeveloper3D.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int warmUpPictures = 30;

// Times the events the tables' work runs in: the draw queue's turn in which they take the newest frame, and the
// repaint of their viewports that follows it.
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    const FrameDrawQueue::View* tables = nullptr;
    QList<QObject*> viewports;
    QList<QObject*> queueTimers;
    // One entry per picture of the tables: its turn, then its repaint.
    std::vector<double> turnMs;
    std::vector<double> paintMs;

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool paint = event->type() == QEvent::Paint && viewports.contains(receiver);
        const bool turn =
            event->type() == QEvent::Timer && queueTimers.contains(receiver) && tables && tables->hasNewFrame();
        if (!paint && !turn)
            return QApplication::notify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const bool result = QApplication::notify(receiver, event);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (turn && !tables->hasNewFrame()) {
            turnMs.push_back(ms);
            paintMs.push_back(0.0);
        } else if (paint && !paintMs.empty()) {
            paintMs.back() += ms;
        }
        return result;
    }
};

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * values.size()))];
}

void processEventsFor(int msecs)
{
    QEventLoop loop;
    QTimer::singleShot(msecs, &loop, &QEventLoop::quit);
    loop.exec();
}

using Scene = uint32_t (*)(int frame, int pixel, bool amplitude);

uint32_t noisyScene(int frame, int pixel, bool amplitude)
{
    const uint32_t noise = uint32_t((frame * 7919 + pixel * 104729) % 97);
    return amplitude ? 400 + 10 * uint32_t(pixel) + noise : 9000 + 40 * uint32_t(pixel) + 10 * noise;
}

uint32_t slowScene(int frame, int pixel, bool amplitude)
{
    const double wall = 9000 + 40 * pixel + 600 * std::sin(frame / 500.0);
    return amplitude ? 400 + 10 * uint32_t(pixel) : uint32_t(wall);
}

void measure(TimingApplication& app, const char* name, Scene scene, int pictures)
{
    Settings settings;
    WidgetDeveloper3D view(&settings, nullptr);
    view.resize(818, 718);
    view.show();
    QElapsedTimer waited;
    waited.start();
    while (!(view.windowHandle() && view.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    processEventsFor(300);

    app.tables = &view;
    app.viewports.clear();
    for (QTableWidget* table : view.findChildren<QTableWidget*>())
        app.viewports.append(table->viewport());
    app.queueTimers.clear();
    for (QObject* child : settings.children())
        for (QTimer* timer : child->findChildren<QTimer*>())
            app.queueTimers.append(timer);
    app.turnMs.clear();
    app.paintMs.clear();

    // A frame every 6 ms, as the link brings them at 921600 baud.
    settings.start();
    std::array<uint32_t, 64> distance{}, amplitude{};
    for (int frame = 0; int(app.turnMs.size()) <= warmUpPictures + pictures; ++frame) {
        for (int k = 0; k < 64; ++k) {
            distance[k] = scene(frame, k, false);
            amplitude[k] = scene(frame, k, true);
        }
        view.getDistanceAmplitude(distance.data(), amplitude.data(), 64);
        settings.readyTemperatureIfRunning();
        processEventsFor(6);
    }
    settings.stop();
    app.tables = nullptr;

    // The last picture's repaint may be missing; the first ones warm the caches.
    std::vector<double> whole, paint;
    for (size_t i = warmUpPictures; i + 1 < app.turnMs.size(); ++i) {
        whole.push_back(app.turnMs[i] + app.paintMs[i]);
        paint.push_back(app.paintMs[i]);
    }
    std::printf("%-22s tables per picture: median %6.3f ms  p95 %6.3f ms   (repaint alone: median %6.3f ms)\n", name,
                percentile(whole, 0.5), percentile(whole, 0.95), percentile(paint, 0.5));
    std::fflush(stdout);
}

}

int main(int argc, char* argv[])
{
    TimingApplication app(argc, argv);
    initResources();
    QFile styleSheet(":/stylesheets/main.qss");
    if (styleSheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromLatin1(styleSheet.readAll()));
    const int pictures = argc > 1 ? std::max(10, atoi(argv[1])) : 200;
    const QString selected = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const struct
    {
        const char* name;
        Scene scene;
    } scenes[] = {{"every value changes", &noisyScene}, {"a slowly moving wall", &slowScene}};
    for (const auto& scene : scenes) {
        if (QString::fromLatin1(scene.name).contains(selected))
            measure(app, scene.name, scene.scene, pictures);
    }
    return 0;
}
