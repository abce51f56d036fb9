// Time per frame of the measurement views, received to drawn, under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1200x24" ./bench_views
// One function per view; each feeds synthetic frames and prints the median and the 95th percentile.
// A first argument measures only the runs whose name contains it (e.g. "WidgetFrame3D").
#include "Resources.h"
#include "Settings.h"
#include "WidgetFrame3D.h"
#include "WidgetPointCloud.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGLWidget>
#include <QAbstractButton>
#include <QWindow>

#include <qwt3d_surfaceplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int framesPerRun = 300;
constexpr int warmUpFrames = 40;

// Only the runs whose name contains this text (the program's first argument) are measured.
QString selected;

struct SyntheticFrame
{
    std::array<uint32_t, 64> distance;
    std::array<uint32_t, 64> amplitude;
};

// A wall at 1.2 m with a hand-sized bump at 400 mm circling over the field.
SyntheticFrame syntheticFrame(int index)
{
    SyntheticFrame frame;
    const double angle = index * 0.3;
    const double cx = 3.5 + 2.5 * std::cos(angle);
    const double cy = 3.5 + 2.5 * std::sin(angle);
    for (int k = 0; k < 64; ++k) {
        const double dx = k % 8 - cx;
        const double dy = k / 8 - cy;
        const bool hand = dx * dx + dy * dy < 2.5;
        frame.distance[k] = hand ? 4000 + 20 * (k % 5) : 12000 + 60 * (k % 8) + 40 * (k / 8);
        frame.amplitude[k] = hand ? 1800 : 400;
    }
    return frame;
}

std::vector<SyntheticFrame> syntheticFrames()
{
    std::vector<SyntheticFrame> frames;
    for (int i = 0; i < framesPerRun + warmUpFrames; ++i)
        frames.push_back(syntheticFrame(i));
    return frames;
}

void finishDrawing(QWidget* view)
{
    for (QGLWidget* gl : view->findChildren<QGLWidget*>()) {
        gl->makeCurrent();
        glFinish();
    }
}

// Runs showFrame for every frame (after a few unmeasured ones) and prints its figures in milliseconds.
void report(const char* name, QWidget* view, const std::function<void(const SyntheticFrame&)>& showFrame)
{
    if (!QString(name).contains(selected))
        return;
    static const std::vector<SyntheticFrame> frames = syntheticFrames();
    std::vector<double> times;
    QElapsedTimer timer;
    for (size_t i = 0; i < frames.size(); ++i) {
        timer.start();
        showFrame(frames[i]);
        finishDrawing(view);
        if (i >= size_t(warmUpFrames))
            times.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p95 = times[std::min(times.size() - 1, size_t(std::ceil(times.size() * 0.95)) - 1)];
    std::printf("%-36s median %7.2f ms   p95 %7.2f ms\n", name, median, p95);
}

void show(QWidget* view)
{
    view->show();
    QElapsedTimer waited;
    waited.start();
    while (!(view->windowHandle() && view->windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void benchFrame3D(Settings* settings, int style)
{
    WidgetFrame3D view(settings);
    show(&view);
    view.findChild<QAbstractButton*>(style == 1 ? "rbSurface" : "rbColumns")->click();
    report(style == 1 ? "WidgetFrame3D surface" : "WidgetFrame3D bars", &view, [&](const SyntheticFrame& frame) {
        view.getDistanceAmplitude(frame.distance.data(), frame.amplitude.data(), 64);
    });
}

std::unique_ptr<WidgetPointCloud> distancePlot(Settings* settings, int n, int style)
{
    std::unique_ptr<WidgetPointCloud> plot(WidgetPointCloud::create(n, settings, 0));
    plot->setMinZMM(settings->dist.minDistance() * 10);
    plot->setMaxZMM(settings->dist.maxDistance() * 10);
    plot->setStyle(style);
    show(plot.get());
    return plot;
}

void benchPointCloud(Settings* settings, int n, int style)
{
    std::unique_ptr<WidgetPointCloud> plot = distancePlot(settings, n, style);
    const QByteArray name =
        QString("%1 %2").arg(plot->metaObject()->className(), style == 1 ? "surface" : "bars").toLatin1();
    report(name.constData(), plot.get(),
           [&](const SyntheticFrame& frame) { plot->setData(frame.distance.data(), 64); });
}

// The legend as the library would draw it from the whole 30000-entry table, against the reduced one
// (the test of the plots checks that both draw the same strip).
void benchLegend(Settings* settings)
{
    std::unique_ptr<WidgetPointCloud> plot = distancePlot(settings, 8, 1);
    Qwt3D::SurfacePlot* surface = plot->findChild<Qwt3D::SurfacePlot*>();
    const Qwt3D::ColorVector reduced = surface->legend()->colors;
    auto showFrame = [&](const SyntheticFrame& frame) { plot->setData(frame.distance.data(), 64); };

    surface->showColorLegend(false);
    report("no legend (8x8 surface)", plot.get(), showFrame);
    surface->showColorLegend(true);
    report("legend of 30000 quads (8x8 surface)", plot.get(), showFrame);
    surface->legend()->colors = reduced;
    const QByteArray name = QString("legend of %1 quads (8x8 surface)").arg(reduced.size()).toLatin1();
    report(name.constData(), plot.get(), showFrame);
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    initResources();
    if (argc > 1)
        selected = argv[1];
    Settings settings;

    benchFrame3D(&settings, 1);
    benchFrame3D(&settings, 0);
    for (int n = 1; n <= 8; ++n) {
        benchPointCloud(&settings, n, 0);
        benchPointCloud(&settings, n, 1);
    }
    benchLegend(&settings);
    return 0;
}
