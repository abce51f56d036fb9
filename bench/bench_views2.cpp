// Time per frame of the range time scope and the developer views, received to drawn, under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1200x24" ./bench_views2
// An argument "range" or "developer" runs only that part; "range N" only the scope of N frames.
// The scope's link time per frame at 921600 baud is about 0.6 ms, the imager's about 6 ms.
#include "Resources.h"
#include "Settings.h"
#include "WidgetDeveloper3D.h"
#include "WidgetDeveloper3D1_1.h"
#include "WidgetDeveloper3D2_2.h"
#include "WidgetDeveloper3D3_3.h"
#include "WidgetDeveloper3D4_4.h"
#include "WidgetDeveloper3D5_5.h"
#include "WidgetDeveloper3D6_6.h"
#include "WidgetDeveloper3D7_7.h"
#include "WidgetPointCloud.h"
#include "WidgetRange.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGLWidget>
#include <QLabel>
#include <QSpinBox>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int measuredFrames = 300;
constexpr int warmUpFrames = 20;

// Milliseconds of every measured frame, for one stage of the frame's road.
class Stage
{
public:
    void add(qint64 nanoseconds) { times.push_back(nanoseconds / 1e6); }
    double percentile(double fraction)
    {
        std::sort(times.begin(), times.end());
        return times[std::min(times.size() - 1, size_t(fraction * times.size()))];
    }

private:
    std::vector<double> times;
};

void waitUntilExposed(QWidget* view)
{
    view->show();
    QElapsedTimer waited;
    waited.start();
    while (!(view->windowHandle() && view->windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

uint32_t wallDistance(int frame, int pixel)
{
    return uint32_t(12000 + 3000 * std::sin(frame * 0.05 + pixel * 0.2));
}

// Frames into the scope: the samples scroll, the view is updated, and the plot is painted.
void benchRange(Settings* settings, int frameCount)
{
    WidgetRange view(settings, nullptr);
    view.findChild<QSpinBox*>("sbNumberOfValues")->setValue(frameCount);
    view.setGeometry(40, 40, 840, 430);
    waitUntilExposed(&view);

    QLabel* readout = view.findChild<QLabel*>("lDistance");
    Stage total, scroll, update, paint, text;
    QElapsedTimer timer;
    for (int i = 0; i < warmUpFrames + measuredFrames; ++i) {
        const uint32_t distance = wallDistance(i, 0);
        const uint32_t amplitude = 900 + i % 50;
        timer.start();
        view.getDistanceAmplitude(&distance, &amplitude, 1);
        QCoreApplication::processEvents();
        const qint64 whole = timer.nsecsElapsed();

        // The same stages once more, one by one, for the breakdown.
        timer.start();
        view.addSampleDistance(distance / 10.0);
        view.addSampleAmplitude(amplitude);
        const qint64 scrolled = timer.nsecsElapsed();
        view.updateView();
        const qint64 updated = timer.nsecsElapsed();
        QCoreApplication::processEvents();
        const qint64 painted = timer.nsecsElapsed();
        readout->setText(QString::number(i) + QStringLiteral(" mm"));
        QCoreApplication::processEvents();
        const qint64 readoutShown = timer.nsecsElapsed();
        if (i < warmUpFrames)
            continue;
        total.add(whole);
        scroll.add(scrolled);
        update.add(updated - scrolled);
        paint.add(painted - updated);
        text.add(readoutShown - painted);
    }
    std::printf("WidgetRange %6d frames   median %7.3f ms  p95 %7.3f ms   (scroll %.3f, view update and replot "
                "%.3f, plot paint %.3f, new read-out text %.3f)\n",
                frameCount, total.percentile(0.5), total.percentile(0.95), scroll.percentile(0.5),
                update.percentile(0.5), paint.percentile(0.5), text.percentile(0.5));
}

std::unique_ptr<WidgetDeveloper3D> developerView(int n, Settings* settings)
{
    switch (n) {
    case 1: return std::make_unique<WidgetDeveloper3D1_1>(settings, nullptr);
    case 2: return std::make_unique<WidgetDeveloper3D2_2>(settings, nullptr);
    case 3: return std::make_unique<WidgetDeveloper3D3_3>(settings, nullptr);
    case 4: return std::make_unique<WidgetDeveloper3D4_4>(settings, nullptr);
    case 5: return std::make_unique<WidgetDeveloper3D5_5>(settings, nullptr);
    case 6: return std::make_unique<WidgetDeveloper3D6_6>(settings, nullptr);
    case 7: return std::make_unique<WidgetDeveloper3D7_7>(settings, nullptr);
    default: return std::make_unique<WidgetDeveloper3D>(settings, nullptr);
    }
}

void finishDrawing(const QList<QGLWidget*>& plots)
{
    for (QGLWidget* plot : plots) {
        plot->makeCurrent();
        glFinish();
    }
}

// Frames into a developer view: tables and both plots, until the GL drawing has finished; then the
// same frames handed to its two plots alone, to tell their share.
void benchDeveloper(Settings* settings, int n)
{
    std::unique_ptr<WidgetDeveloper3D> view = developerView(n, settings);
    waitUntilExposed(view.get());
    const QList<QGLWidget*> gl = view->findChildren<QGLWidget*>();
    const QList<WidgetPointCloud*> plots = view->findChildren<WidgetPointCloud*>();

    Stage whole, plotsAlone;
    QElapsedTimer timer;
    std::array<uint32_t, 64> distance{}, amplitude{};
    for (int i = 0; i < warmUpFrames + 2 * measuredFrames; ++i) {
        for (int k = 0; k < n * n; ++k) {
            distance[k] = k == 3 ? 16001000 : wallDistance(i, k);
            amplitude[k] = 300 + 20 * k;
        }
        const bool alone = i >= warmUpFrames + measuredFrames;
        timer.start();
        if (alone) {
            plots[0]->setData(distance.data(), uint(n * n));
            plots[1]->setData(amplitude.data(), uint(n * n));
        } else {
            view->getDistanceAmplitude(distance.data(), amplitude.data(), uint(n * n));
        }
        QCoreApplication::processEvents();
        finishDrawing(gl);
        if (i >= warmUpFrames)
            (alone ? plotsAlone : whole).add(timer.nsecsElapsed());
    }
    std::printf("%-22s median %7.3f ms  p95 %7.3f ms   (its two plots alone: median %.3f ms)\n",
                view->metaObject()->className(), whole.percentile(0.5), whole.percentile(0.95),
                plotsAlone.percentile(0.5));
}
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    initResources();
    Settings settings;

    // "range" or "developer" alone runs only that part.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QList<int> frameCounts = argc > 2 ? QList<int>{atoi(argv[2])} : QList<int>{10, 2000, 100000};
    if (only != QLatin1String("developer"))
        for (int frameCount : frameCounts)
            benchRange(&settings, frameCount);
    if (only != QLatin1String("range"))
        for (int n = 1; n <= 8; ++n)
            benchDeveloper(&settings, n);
    return 0;
}
