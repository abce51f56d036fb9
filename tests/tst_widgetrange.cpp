/*
 * Drives the range view with hand-made frames and checks what a user would see: the smoothed
 * read-out, the two scope curves and their axes, the information panel and the stored window
 * geometry. A frame goes in as a raw distance and amplitude; the raw distance counts tenths of a
 * millimetre, so 10000 becomes a curve sample of 1000. The read-out moves by a twentieth of the
 * way to the new value per frame, which is why expected texts lag behind the samples. Settings are
 * shared between test and view, and changes made on one side are checked on the other. The last
 * test replaces the hand-made frames with those of a simulated module and computes the expected
 * reading alongside the view.
 */
#include "InfoDistance.h"
#include "Screenshot.h"
#include "SimulatedAcquisition.h"
#include "ViewRules.h"
#include "Settings.h"
#include "WidgetRange.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QtTest>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include <memory>

namespace {

// These raw distances are status codes rather than lengths and are matched exactly: 16001001, one
// above the lowest code, is still treated as a distance.
constexpr uint32_t Saturated = 16003000;
constexpr uint32_t AdcOverflow = 16002000;
constexpr uint32_t LowAmplitude = 16001000;

// The view's information panel: the one top-level panel while a single view exists.
InfoDistance* findPanel()
{
    // The panel is looked up among the top-level widgets, so the result is unambiguous as long as
    // a test has one view alive at a time.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* info = qobject_cast<InfoDistance*>(widget))
            return info;
    return nullptr;
}

// A range scope with its settings, fed with single-pixel frames.
struct Scope
{
    // Declared before the view because members are built in order and destroyed in reverse: the
    // view receives a pointer to these settings and must be gone before they are.
    Settings settings;
    std::unique_ptr<WidgetRange> view;

    Scope() : view(new WidgetRange(&settings, nullptr)) { }

    // The pointers refer to this call's own parameters and become invalid when it returns, so
    // anything drawn later has to come from samples the view took during the call.
    void frame(uint32_t distance, uint32_t amplitude) { view->getDistanceAmplitude(&distance, &amplitude, 1); }
    // Looks widgets up by object name, so renaming one in the view breaks the tests at run time,
    // not at compile time; findChild then gives null.
    template <typename T> T* child(const char* name) const { return view->findChild<T*>(QLatin1String(name)); }
    QString readout() const { return child<QLabel>("lDistance")->text(); }
    QwtPlot* plot() const { return view->findChild<QwtPlot*>(); }
    // Tells the curves apart by the axis they are attached to: distance on the left, amplitude on
    // the right. The Rtti filter is what makes the static_cast below valid.
    QwtPlotCurve* curve(int axis) const
    {
        for (QwtPlotItem* item : plot()->itemList(QwtPlotItem::Rtti_PlotCurve)) {
            auto* curve = static_cast<QwtPlotCurve*>(item);
            if (curve->yAxis() == axis)
                return curve;
        }
        return nullptr;
    }
    // The newest frame sits at the end of the curve, so this is the sample of the last frame
    // drawn. It needs a curve on that axis with at least one point.
    double lastSample(int axis) const
    {
        const QwtPlotCurve* shown = curve(axis);
        return shown->sample(int(shown->dataSize()) - 1).y();
    }
    QwtInterval axis(int id) const { return plot()->axisScaleDiv(id).interval(); }
    InfoDistance* panel() const { return findPanel(); }
    QString panelText(const char* name) const { return panel()->findChild<QLabel*>(QLatin1String(name))->text(); }
    // Goes through the spin box, as a user would, so that the view's reaction to the change is
    // exercised as well as the stored setting.
    void setFrameCount(int count) { child<QSpinBox>("sbNumberOfValues")->setValue(count); }
};

}

// Qt Test runs the private slots as tests and feeds those with a matching _data slot one row at a
// time. Every test builds its own view, so smoothing and curves start afresh and findPanel has a
// single candidate.
class TestWidgetRange : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void readout_data();
    void readout();
    void lowAmplitudeStillSmooths();
    void emptyFrameIsIgnored();
    void frameSignalsAndKeepsTheLoopGoing();
    void scopeFollowsTheLoopWhileRunning();
    void autoScaleSpan_data();
    void autoScaleSpan();
    void amplitudeAxisIsLimited();
    void newExtremeWidensFromTheNextFrame();
    void fixedAxesFollowTheSettings();
    void rangeBoxesKeepBoundsApart_data();
    void rangeBoxesKeepBoundsApart();
    void readoutOnly();
    void frameCountRestartsTheScope();
    void rightClickResetsScopeAndStatistics();
    void panelGetsSamplesOnlyWhileSwitchedOn();
    void panelWindowReportsClosing();
    void temperature_data();
    void temperature();
    void lockedFields();
    void geometryIsStoredOnResizeOnly();
    void geometryIsRestored_data();
    void geometryIsRestored();
    void showsFramesOfTheSimulatedModule();
};

void TestWidgetRange::construction()
{
    Scope scope;
    QCOMPARE(scope.view->windowTitle(), QStringLiteral("Kestrova TL5530 Linea "));
    QVERIFY(scope.view->isWindow());
    QVERIFY(!(scope.view->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(scope.view->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(!scope.view->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(scope.child<QCheckBox>("cbDistance")->isChecked());
    QVERIFY(scope.child<QCheckBox>("cbAmplitude")->isChecked());
    QVERIFY(scope.child<QCheckBox>("cbAutoScale")->isChecked());
    // isHidden() is used because the window has not been shown: isVisible() would be false for
    // every child, while isHidden() tells which ones were hidden explicitly. The range boxes are,
    // since auto scaling starts switched on.
    QVERIFY(scope.child<QSpinBox>("sbDistMin")->isHidden());
    QVERIFY(scope.child<QSpinBox>("sbAmpMax")->isHidden());
    // The text the label carries before any frame arrives; frameSignalsAndKeepsTheLoopGoing relies
    // on it to recognise a read-out that has not been updated yet.
    QCOMPARE(scope.readout(), QStringLiteral("152.5 mm"));
    // The curves have their full length from the start, before any frame has been received.
    QCOMPARE(int(scope.curve(QwtPlot::yLeft)->dataSize()), 2000);
    QCOMPARE(int(scope.curve(QwtPlot::yRight)->dataSize()), 2000);
    QCOMPARE(scope.plot()->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("distance [mm]"));
    QCOMPARE(scope.plot()->axisTitle(QwtPlot::yRight).text(), QStringLiteral("amplitude [LSB]"));
    QCOMPARE(scope.plot()->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("frame"));
    QVERIFY(scope.panel() && scope.panel()->isHidden());
    QCOMPARE(scope.child<QSpinBox>("sbDistMax")->value(), scope.settings.dist.maxDistance());
    QCOMPARE(scope.child<QSpinBox>("sbAmpMax")->value(), scope.settings.dist.maxAmplitude());
}

void TestWidgetRange::readout_data()
{
    QTest::addColumn<uint>("distance");
    QTest::addColumn<uint>("amplitude");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("distanceSample");
    QTest::addColumn<double>("amplitudeSample");

    // 10000 tenths of a millimetre give a sample of 1000.0, while the read-out smooths from zero:
    // 0.05 * 10000 = 500 tenths, shown as 50 mm.
    QTest::newRow("first frame") << 10000u << 300u << "50 mm" << 1000.0 << 300.0;
    // A status code replaces both samples with the same negative marker, even though the amplitude
    // of 300 is valid in itself.
    QTest::newRow("saturated") << Saturated << 300u << "Saturated" << -3.0 << -3.0;
    QTest::newRow("ADC overflow") << AdcOverflow << 300u << "ADC overflow" << -2.0 << -2.0;
    QTest::newRow("low amplitude code") << LowAmplitude << 300u << "Low Amplitude" << -1.0 << -1.0;
    // Smoothing applies here as to any distance: 0.05 * 16001001 is about 800050 tenths, hence
    // 80005 mm.
    QTest::newRow("16001001 is a distance") << 16001001u << 300u << "80005 mm" << 1600100.1 << 300.0;
}

void TestWidgetRange::readout()
{
    QFETCH(uint, distance);
    QFETCH(uint, amplitude);
    Scope scope;
    scope.frame(distance, amplitude);

    // QTEST compares with the named column of the current row, which is why these columns are not
    // fetched above.
    QTEST(scope.readout(), "text");
    QTEST(scope.lastSample(QwtPlot::yLeft), "distanceSample");
    QTEST(scope.lastSample(QwtPlot::yRight), "amplitudeSample");
}

void TestWidgetRange::lowAmplitudeStillSmooths()
{
    Scope scope;
    // The limit is inclusive: amplitude 50 still counts as a valid reading and 49 is the first
    // that is too low.
    scope.settings.filter.setMinAmplitude(50);
    scope.frame(10000, 50);
    QCOMPARE(scope.readout(), QStringLiteral("50 mm"));

    scope.frame(10000, 49);
    QCOMPARE(scope.readout(), QStringLiteral("Low Amplitude"));
    QCOMPARE(scope.lastSample(QwtPlot::yLeft), -1.0);
    // Unlike the low amplitude status code, which sets both samples to -1, an amplitude below the
    // limit keeps its own value on the amplitude curve.
    QCOMPARE(scope.lastSample(QwtPlot::yRight), 49.0);

    // 500 -> 975 -> 1426: the low-amplitude frame moved the read-out too.
    scope.frame(10000, 50);
    QCOMPARE(scope.readout(), QStringLiteral("143 mm"));

    // A saturated frame leaves the smoothed value alone. The next valid frame continues from 1426:
    // 0.95 * 1426 + 500 is about 1855 tenths, shown as 185 mm.
    scope.frame(Saturated, 50);
    scope.frame(10000, 50);
    QCOMPARE(scope.readout(), QStringLiteral("185 mm"));
}

void TestWidgetRange::emptyFrameIsIgnored()
{
    Scope scope;
    scope.frame(10000, 300);
    int forwarded = 0;
    connect(scope.view.get(), &WidgetRange::sendDistanceAmplitude, this, [&] { ++forwarded; });
    QSignalSpy ready(&scope.settings, &Settings::ready);
    scope.settings.start();
    // Drops whatever start() emitted itself, so that the count below belongs to the empty frame.
    ready.clear();

    scope.view->getDistanceAmplitude(nullptr, nullptr, 0);

    QCOMPARE(scope.readout(), QStringLiteral("50 mm"));
    QCOMPARE(scope.lastSample(QwtPlot::yLeft), 1000.0);
    QCOMPARE(forwarded, 0);
    // An empty frame changes nothing on screen and is not forwarded, but the next frame must still
    // be requested or acquisition would stop there.
    QCOMPARE(ready.count(), 1);
}

void TestWidgetRange::frameSignalsAndKeepsTheLoopGoing()
{
    Scope scope;
    QList<const uint32_t*> forwarded;
    QString readoutWhenForwarded;
    connect(scope.view.get(), &WidgetRange::sendDistanceAmplitude, this,
            [&](const uint32_t* distance, const uint32_t* amplitude) {
                forwarded << distance << amplitude;
                readoutWhenForwarded = scope.readout();
            });
    QSignalSpy ready(&scope.settings, &Settings::ready);
    uint32_t distance = 10000;
    uint32_t amplitude = 300;

    scope.view->getDistanceAmplitude(&distance, &amplitude, 1);
    // With acquisition stopped, a frame must not request another one; the same call after start()
    // does so exactly once.
    QCOMPARE(ready.count(), 0);
    // The addresses are compared, not the values: the signal passes on the caller's own buffers,
    // so receivers may rely on them only while the call lasts.
    QCOMPARE(forwarded, (QList<const uint32_t*>{&distance, &amplitude}));
    // The old text proves the order: the frame is forwarded before the view updates its own
    // read-out.
    QCOMPARE(readoutWhenForwarded, QStringLiteral("152.5 mm"));

    scope.settings.start();
    ready.clear();
    scope.view->getDistanceAmplitude(&distance, &amplitude, 1);
    QCOMPARE(ready.count(), 1);
}

// While acquisition runs, the read-out and the scope are redrawn after the next frame request, with every
// sample kept; the stop shows the last frame.
void TestWidgetRange::scopeFollowsTheLoopWhileRunning()
{
    Scope scope;
    // A short curve keeps the frames of this test close together at its end, where the last three
    // samples are inspected.
    scope.setFrameCount(10);
    scope.frame(10000, 300);
    scope.settings.start();
    const QString before = scope.readout();
    scope.frame(20000, 300);
    scope.frame(20000, 300);
    QCOMPARE(scope.readout(), before);
    // Stands in for the next frame request, which is what lets the pending redraw happen. The
    // redraw comes later through the event loop, hence the QTRY below.
    scope.settings.readyTemperatureIfRunning();
    QTRY_VERIFY(scope.readout() != before);
    const QString drawn = scope.readout();
    const QwtPlotCurve* distances = scope.curve(QwtPlot::yLeft);
    const int last = int(distances->dataSize()) - 1;
    // Both frames of 20000 must appear although neither was drawn on arrival; the 1000 before them
    // is the frame sent before the start.
    QCOMPARE(distances->sample(last).y(), 2000.0);
    QCOMPARE(distances->sample(last - 1).y(), 2000.0);
    QCOMPARE(distances->sample(last - 2).y(), 1000.0);

    scope.frame(30000, 300);
    QCOMPARE(scope.readout(), drawn);
    scope.settings.stop();
    // No waiting here: stop() has to draw the pending frame before it returns.
    QVERIFY(scope.readout() != drawn);
    QCOMPARE(scope.lastSample(QwtPlot::yLeft), 3000.0);
}

void TestWidgetRange::autoScaleSpan_data()
{
    QTest::addColumn<uint>("distance");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");

    // Both expected intervals are 1010 wide around a constant distance. For 500 mm the room lies
    // above (490 to 1500), for 5000 mm it lies below (3990 to 5000).
    QTest::newRow("500 mm") << 5000u << 490.0 << 1500.0;
    QTest::newRow("5000 mm") << 50000u << 3990.0 << 5000.0;
}

void TestWidgetRange::autoScaleSpan()
{
    QFETCH(uint, distance);
    Scope scope;
    scope.setFrameCount(10);
    // Ten frames push the initial zeros out of the ten-point curve. The eleventh is needed because
    // the scale takes in a frame's value only from the following frame on.
    for (int i = 0; i < 11; ++i)
        scope.frame(distance, 300);

    QTEST(scope.axis(QwtPlot::yLeft).minValue(), "lower");
    QTEST(scope.axis(QwtPlot::yLeft).maxValue(), "upper");
}

void TestWidgetRange::amplitudeAxisIsLimited()
{
    Scope scope;
    scope.setFrameCount(10);
    for (int i = 0; i < 11; ++i)
        scope.frame(10000, 200000);
    // An amplitude of 200000 lies beyond the largest axis end, so the axis stops at 132000 instead
    // of following the data.
    QCOMPARE(scope.axis(QwtPlot::yRight).maxValue(), 132000.0);
}

void TestWidgetRange::newExtremeWidensFromTheNextFrame()
{
    Scope scope;
    scope.setFrameCount(10);
    for (int i = 0; i < 11; ++i)
        scope.frame(5000, 300);

    scope.frame(30000, 300);
    // The frame carrying 3000 mm is still drawn on the old scale of 500 mm readings; the frame
    // after it widens the axis, although its own value is small again.
    QCOMPARE(scope.axis(QwtPlot::yLeft).maxValue(), 1500.0);
    scope.frame(5000, 300);
    QCOMPARE(scope.axis(QwtPlot::yLeft).maxValue(), 3000.0);
}

void TestWidgetRange::fixedAxesFollowTheSettings()
{
    Scope scope;
    scope.child<QCheckBox>("cbAutoScale")->setChecked(false);
    QVERIFY(!scope.child<QSpinBox>("sbDistMin")->isHidden());
    QCOMPARE(scope.axis(QwtPlot::yLeft).minValue(), double(scope.settings.dist.minDistance()));
    QCOMPARE(scope.axis(QwtPlot::yLeft).maxValue(), double(scope.settings.dist.maxDistance()));

    // The limits are changed behind the view's back, and the following frame is sent before
    // looking. Axes and spin boxes must then show them without auto scaling being switched on
    // again.
    scope.settings.dist.setMaxDistance(3000);
    scope.settings.dist.setMaxAmplitude(9000);
    scope.frame(10000, 300);

    QVERIFY(!scope.child<QCheckBox>("cbAutoScale")->isChecked());
    QCOMPARE(scope.axis(QwtPlot::yLeft).maxValue(), 3000.0);
    QCOMPARE(scope.axis(QwtPlot::yRight).maxValue(), 9000.0);
    QCOMPARE(scope.child<QSpinBox>("sbDistMax")->value(), 3000);
}

void TestWidgetRange::rangeBoxesKeepBoundsApart_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("entered");
    QTest::addColumn<int>("stored");

    // The bounds must differ by at least one, and the box being edited gives way: with the maximum
    // at 2000, entering 2500 or 2000 as minimum yields 1999. An entry below the maximum stays as
    // it is.
    QTest::newRow("min distance above max") << "sbDistMin" << 2500 << 1999;
    QTest::newRow("min distance equal to max") << "sbDistMin" << 2000 << 1999;
    QTest::newRow("min distance below max") << "sbDistMin" << 1500 << 1500;
    QTest::newRow("max distance equal to min") << "sbDistMax" << 100 << 101;
    QTest::newRow("min amplitude equal to max") << "sbAmpMin" << 8000 << 7999;
    QTest::newRow("max amplitude at min") << "sbAmpMax" << 0 << 1;
}

void TestWidgetRange::rangeBoxesKeepBoundsApart()
{
    QFETCH(QString, box);
    QFETCH(int, entered);
    Scope scope;
    // Known bounds come first, so that the corrected values in the rows can be worked out:
    // distance 100 to 2000, amplitude 0 to 8000.
    scope.settings.dist.setMinDistance(100);
    scope.settings.dist.setMaxDistance(2000);
    scope.settings.dist.setMinAmplitude(0);
    scope.settings.dist.setMaxAmplitude(8000);
    QSpinBox* spinBox = scope.child<QSpinBox>(box.toLatin1().constData());

    spinBox->setValue(entered);

    // Read after the entry, so the map holds the settings as corrected by the view. The box must
    // show the corrected number too, or display and setting would disagree.
    const QMap<QString, int> stored = {{"sbDistMin", scope.settings.dist.minDistance()},
                                       {"sbDistMax", scope.settings.dist.maxDistance()},
                                       {"sbAmpMin", scope.settings.dist.minAmplitude()},
                                       {"sbAmpMax", scope.settings.dist.maxAmplitude()}};
    QTEST(stored.value(box), "stored");
    QTEST(spinBox->value(), "stored");
}

void TestWidgetRange::readoutOnly()
{
    Scope scope;
    scope.view->resize(840, 430);
    scope.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(scope.view.get()));
    scope.view->resize(840, 430);

    // click() also emits clicked(), as a real press would, which setChecked() does not.
    scope.child<QCheckBox>("cbDistance")->click();
    scope.child<QCheckBox>("cbAmplitude")->click();

    // With both curves off the scope disappears and the read-out takes over the space. The size of
    // 71pt belongs to the 840 x 430 window set above, so changing one means checking the other.
    QVERIFY(scope.child<QLabel>("lDistance")->styleSheet().contains("font-size: 71pt;"));
    QVERIFY(scope.child<QWidget>("widgetTimeScope")->isHidden());
    QVERIFY(scope.child<QWidget>("sbNumberOfValues")->isHidden());
    QVERIFY(scope.child<QWidget>("cbAutoScale")->isHidden());
    QVERIFY(scope.child<QWidget>("lAxis")->isHidden());
    QVERIFY(!scope.child<QWidget>("lTimeScope")->isHidden());
    // These two boxes must stay reachable, as they are the way back to the scope.
    QVERIFY(!scope.child<QWidget>("cbDistance")->isHidden());
    QVERIFY(!scope.child<QWidget>("cbAmplitude")->isHidden());
    QVERIFY(!scope.plot()->axisEnabled(QwtPlot::yLeft));

    // One curve is enough to bring the scope back and return the read-out to its small font.
    scope.child<QCheckBox>("cbDistance")->click();
    QVERIFY(scope.child<QLabel>("lDistance")->styleSheet().contains("font-size: 18pt;"));
    QVERIFY(!scope.child<QWidget>("widgetTimeScope")->isHidden());
    QVERIFY(!scope.child<QWidget>("sbNumberOfValues")->isHidden());
    // Restoring the scope must not reveal the range boxes, because auto scaling is still on.
    QVERIFY(scope.child<QWidget>("sbDistMin")->isHidden());
}

void TestWidgetRange::frameCountRestartsTheScope()
{
    Scope scope;
    scope.frame(10000, 300);
    scope.setFrameCount(50);

    QCOMPARE(scope.settings.numberOfValues(), 50);
    QCOMPARE(int(scope.curve(QwtPlot::yLeft)->dataSize()), 50);
    // A new length clears the curve, so the sample of 1000 sent before is gone.
    QCOMPARE(scope.lastSample(QwtPlot::yLeft), 0.0);
    scope.frame(10000, 300);
    // Smoothing survives the restart: 0.95 * 500 + 500 = 975 tenths, shown as 98 mm. Starting
    // again from zero would give 50 mm.
    QCOMPARE(scope.readout(), QStringLiteral("98 mm"));
}

void TestWidgetRange::rightClickResetsScopeAndStatistics()
{
    Scope scope;
    scope.settings.setPixelInfoShown(true);
    scope.frame(10000, 300);
    scope.frame(10200, 310);
    // The mean of both frames: (1000 + 1020) / 2 = 1010.
    QCOMPARE(scope.panelText("lDistanceAverage"), QStringLiteral("1010.0 mm"));

    // The left button must leave the curve untouched; the right one is what resets it.
    QTest::mouseClick(scope.view.get(), Qt::LeftButton);
    QCOMPARE(scope.lastSample(QwtPlot::yLeft), 1020.0);
    QTest::mouseClick(scope.view.get(), Qt::RightButton);
    QCOMPARE(scope.lastSample(QwtPlot::yLeft), 0.0);
    QCOMPARE(scope.lastSample(QwtPlot::yRight), 0.0);

    scope.frame(10000, 300);
    // A single frame after the reset gives no average yet. Had the earlier two still counted, a
    // number would appear here.
    QCOMPARE(scope.panelText("lDistanceAverage"), QStringLiteral(" -  mm"));
    QCOMPARE(scope.panelText("lAmplitudeAverage"), QStringLiteral(" -  LSB"));
}

void TestWidgetRange::panelGetsSamplesOnlyWhileSwitchedOn()
{
    Scope scope;
    scope.frame(10000, 300);
    // The panel exists from the start, but receives no samples until it is switched on in the
    // settings.
    QCOMPARE(scope.panelText("lDistance"), QString());

    scope.settings.setPixelInfoShown(true);
    scope.frame(10000, 300);
    QCOMPARE(scope.panelText("lDistance"), QStringLiteral("1000 mm"));
    QCOMPARE(scope.panelText("lAmplitude"), QStringLiteral("300 LSB"));

    scope.frame(Saturated, 300);
    QCOMPARE(scope.panelText("lDistance"), QStringLiteral("N/A"));
    QCOMPARE(scope.panelText("lAmplitude"), QStringLiteral("N/A"));
}

void TestWidgetRange::panelWindowReportsClosing()
{
    Scope scope;
    QSignalSpy checked(scope.view.get(), &WidgetRange::checkInfoDistance);
    scope.view->showPixelInfo(true);
    QVERIFY(QTest::qWaitForWindowExposed(scope.panel()));

    // Closing the panel by its own window button has to be reported once with false, so that
    // whatever offers the switch can follow.
    scope.panel()->close();

    QCOMPARE(checked.count(), 1);
    QCOMPARE(checked.first().first().toBool(), false);
    scope.view->showPixelInfo(true);
    scope.view->showPixelInfo(false);
    QVERIFY(scope.panel()->isHidden());
}

void TestWidgetRange::temperature_data()
{
    QTest::addColumn<int>("temperature");
    QTest::addColumn<QString>("text");

    // The value comes in hundredths of a degree and is shown with one decimal: 2512 becomes 25.1.
    QTest::newRow("25.12") << 2512 << QString::fromUtf8("Temperature:   25.1 C\u00b0");
    QTest::newRow("-1.5") << -150 << QString::fromUtf8("Temperature:   -1.5 C\u00b0");
    // The low 16 bits are taken as a signed number: 0xFF6A is 65386, and 65386 - 65536 = -150, the
    // same as the row above.
    QTest::newRow("read as 16 bits") << 0xFF6A << QString::fromUtf8("Temperature:   -1.5 C\u00b0");
}

void TestWidgetRange::temperature()
{
    QFETCH(int, temperature);
    Scope scope;
    scope.view->updateTemperature(temperature);
    QTEST(scope.panelText("lTemperature"), "text");
}

void TestWidgetRange::lockedFields()
{
    Scope scope;
    scope.settings.setFieldsLocked(true);
    for (const char* name : {"sbDistMin", "sbDistMax", "sbAmpMin", "sbAmpMax"})
        QVERIFY2(scope.child<QSpinBox>(name)->isReadOnly(), name);
    // The lock covers the four range boxes; the frame count stays editable.
    QVERIFY(!scope.child<QSpinBox>("sbNumberOfValues")->isReadOnly());

    scope.settings.setFieldsLocked(false);
    QVERIFY(!scope.child<QSpinBox>("sbDistMin")->isReadOnly());
}

void TestWidgetRange::geometryIsStoredOnResizeOnly()
{
    Scope scope;
    scope.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(scope.view.get()));
    SettingsWindows& windows = scope.settings.windows;

    scope.view->resize(700, 400);
    // Resize events arrive through the event loop, so the first comparison waits; by then the
    // other values have been stored with it.
    QTRY_COMPARE(windows.rangeWidth(), 700);
    QCOMPARE(windows.rangeHeight(), 400);
    QCOMPARE(windows.rangePosX(), scope.view->geometry().x());

    // Markers that differ from the real geometry: if moving the window stored anything, they would
    // be overwritten.
    windows.setRangePosX(-1);
    windows.setRangeWidth(0);
    // geometry() excludes the window frame and pos() includes it. Adding the same offset to each
    // keeps the expected place right whatever the frame's thickness.
    const QPoint target = scope.view->geometry().topLeft() + QPoint(30, 20);
    scope.view->move(scope.view->pos() + QPoint(30, 20));
    QTRY_COMPARE(scope.view->geometry().topLeft(), target);
    QCOMPARE(windows.rangePosX(), -1);
    QCOMPARE(windows.rangeWidth(), 0);
}

void TestWidgetRange::geometryIsRestored_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<bool>("applied");

    QTest::newRow("valid") << QRect(40, 50, 600, 350) << true;
    // Zero is a valid position but not a valid size; one bad value among the four makes the view
    // keep its current geometry altogether.
    QTest::newRow("origin is valid") << QRect(0, 0, 600, 350) << true;
    QTest::newRow("width 0") << QRect(40, 50, 0, 350) << false;
    QTest::newRow("height 0") << QRect(40, 50, 600, 0) << false;
    QTest::newRow("negative x") << QRect(-1, 50, 600, 350) << false;
    QTest::newRow("negative y") << QRect(40, -1, 600, 350) << false;
}

void TestWidgetRange::geometryIsRestored()
{
    QFETCH(QRect, stored);
    QFETCH(bool, applied);
    Scope scope;
    const QRect before = scope.view->geometry();
    SettingsWindows& windows = scope.settings.windows;
    windows.setRangePosX(stored.x());
    windows.setRangePosY(stored.y());
    windows.setRangeWidth(stored.width());
    windows.setRangeHeight(stored.height());

    // Setting the values alone is not what moves the window; the notification makes the view read
    // them.
    scope.settings.notifyConfigLoaded();

    QCOMPARE(scope.view->geometry(), applied ? stored : before);
}

// Frames of the simulated range module through the real device link and acquisition loop; the
// picture goes to the screenshots folder.
void TestWidgetRange::showsFramesOfTheSimulatedModule()
{
    // Declared before the view, which uses the settings belonging to it, so the view is destroyed
    // first.
    SimulatedAcquisition acquisition(SimulatedModule::Product::Range);
    QVERIFY(acquisition.open());
    Settings& settings = acquisition.settings();
    settings.setPixelInfoShown(true);
    WidgetRange view(&settings, nullptr);
    view.findChild<QSpinBox*>("sbNumberOfValues")->setValue(120);
    view.setGeometry(40, 40, 840, 430);
    view.show();
    view.showPixelInfo(true);
    InfoDistance* panel = findPanel();
    panel->move(900, 40);
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QList<uint> pixelCounts;
    // The smoothed distance starts at zero like the view's own, so both calculations run in step
    // from the first frame.
    ViewRules::RangeReading expected{QString(), 0, 0, 0};
    connect(&acquisition.device(), &ComLib::Communication_IF::receivedDistanceAmplitude, &view,
            [&](const uint32_t* distance, const uint32_t* amplitude, uint count) {
                pixelCounts.append(count);
                // Feeds the previous smoothed distance back in, so every frame has to pass through
                // here; one left out would make the final text differ from the view's.
                expected = ViewRules::rangeReading(distance[0], amplitude[0], expected.smoothedDistance,
                                                   settings.filter.minAmplitude());
            });
    connect(&acquisition.device(), &ComLib::Communication_IF::receivedDistanceAmplitude, &view,
            &WidgetRange::getDistanceAmplitude);

    // As many frames as the curve has points, so the initial zeros are pushed out and even the
    // oldest sample checked below is a real one.
    QVERIFY(acquisition.acquire(120));

    QCOMPARE(pixelCounts.first(), 1u);
    const QLabel* readout = view.findChild<QLabel*>("lDistance");
    QCOMPARE(readout->text(), expected.text);
    QVERIFY(readout->text().endsWith(" mm"));
    const QwtPlot* plot = view.findChild<QwtPlot*>();
    const auto* distanceCurve = static_cast<QwtPlotCurve*>(plot->itemList(QwtPlotItem::Rtti_PlotCurve).first());
    QCOMPARE(distanceCurve->sample(int(distanceCurve->dataSize()) - 1).y(), expected.distanceSample);
    QVERIFY(distanceCurve->sample(0).y() > 0);
    // Negative samples mark status codes, for which the panel shows N/A instead of millimetres.
    // The panel cuts off the decimals, hence the int().
    if (expected.distanceSample >= 0)
        QCOMPARE(panel->findChild<QLabel*>("lDistance")->text(),
                 QStringLiteral("%1 mm").arg(int(expected.distanceSample)));

    // An empty path means there is no picture to report, which does not fail the test.
    const QString path = saveScreenshot(QList<QWidget*>{&view, panel}, "WidgetRange_simulated.png");
    if (!path.isEmpty())
        qInfo("screenshot: %s", qPrintable(path));
}

// Supplies main() with the application object the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TestWidgetRange)
#include "tst_widgetrange.moc"
