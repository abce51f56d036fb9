/*
 * Feeds distance and amplitude frames to a WidgetFrame3D and checks what it shows: the arrow
 * picture in its label, the timer that takes the arrow away, and the heights in its point cloud
 * plot. The view's parts are reached through findChild, by type or object name. The view reads its
 * limits and stored geometry from a Settings object, which is made anew for each test and which
 * some tests change before building the view, others after. The last test replaces the made-up
 * frames with one from the simulated module, received through an ApplicationContext.
 */
#include "ApplicationContext.h"
#include "ModuleFixture.h"
#include "Resources.h"
#include "Screenshot.h"
#include "Settings.h"
#include "WidgetFrame3D.h"
#include "WidgetPointCloud.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <qwt3d_surfaceplot.h>

#include <array>
#include <memory>

namespace {

// The position in this list is the index setArrowImage() takes, so the order matters; entry 0 is
// the neutral picture shown without a gesture.
const char* const imagePaths[] = {
    ":/images/images/arrows.png",      ":/images/images/arrow_left.png", ":/images/images/arrow_right.png",
    ":/images/images/arrow_front.png", ":/images/images/arrow_back.png", ":/images/images/arrow_up.png",
    ":/images/images/arrow_down.png",
};

// QImage comparison also looks at the pixel format, which may change on the way through a pixmap,
// so both sides are brought to one format first.
QImage normalized(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage shownImage(const WidgetFrame3D& view)
{
    return normalized(view.findChild<QLabel*>("lArrow")->pixmap(Qt::ReturnByValue).toImage());
}

bool shows(const WidgetFrame3D& view, int index)
{
    return shownImage(view) == normalized(QImage(imagePaths[index]));
}

// Takes the first QTimer found below the view, so another timer child in the widget could make the
// tests watch the wrong one.
QTimer* resetTimer(const WidgetFrame3D& view)
{
    return view.findChild<QTimer*>();
}

WidgetPointCloud* plotOf(const WidgetFrame3D& view)
{
    return view.findChild<WidgetPointCloud*>();
}

// A hand 400 mm in front of the sensor covering two pixel rows, before a wall at 2 m (outside the gesture window).
struct HandFrame
{
    // In tenths of a millimetre: 4000 is the hand at 400 mm, 20000 the wall at 2 m.
    std::array<uint32_t, 64> distance;
    std::array<uint32_t, 64> amplitude;

    // Pixels are stored row by row, eight to a row. With firstRow 6 the hand covers rows 6 and 7,
    // which are the indexes 48 to 63.
    explicit HandFrame(int firstRow)
    {
        for (int k = 0; k < 64; ++k) {
            const int row = k / 8;
            const bool hand = row == firstRow || row == firstRow + 1;
            distance[k] = hand ? 4000 : 20000;
            amplitude[k] = hand ? 1500 : 300;
        }
    }
};

}

class TestFrame3D : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void construction();
    void handMovingToTheRightShowsTheRightArrowUntilTheReset();
    void eachFrameContinuesTheLoopOnlyWhileRunning();
    void arrowIndexes_data();
    void arrowIndexes();
    void newGestureRestartsTheReset();
    void amplitudeFloor_data();
    void amplitudeFloor();
    void shortAndLongFrames_data();
    void shortAndLongFrames();
    void styleButtons();
    void storedGeometry_data();
    void storedGeometry();
    void resizeStoresGeometry();
    void showsAFrameOfTheSimulatedModule();

private:
    // The views keep using this object, so each test's view has to be gone before init() replaces
    // it; being locals, they are.
    std::unique_ptr<Settings> settings;
};

// Loading the pictures up front matters for shows(): a missing file gives a null image, and two
// null images compare equal, so an empty label would pass as the right arrow.
void TestFrame3D::initTestCase()
{
    initResources();
    for (const char* path : imagePaths)
        QVERIFY2(!QImage(path).isNull(), path);
}

// Runs before every test function and every data row, so no limit or geometry set by one reaches
// the next.
void TestFrame3D::init()
{
    settings = std::make_unique<Settings>();
}

void TestFrame3D::construction()
{
    WidgetFrame3D view(settings.get());
    QCOMPARE(view.windowTitle(), QString("Kestrova TM5570 TOF Imager"));
    QCOMPARE(view.size(), QSize(655, 256));
    QVERIFY(view.findChild<QRadioButton*>("rbSurface")->isChecked());
    QVERIFY(!view.findChild<QRadioButton*>("rbColumns")->isChecked());
    QVERIFY(shows(view, 0));
    QVERIFY(!resetTimer(view)->isActive());

    WidgetPointCloud* plot = plotOf(view);
    QVERIFY(plot);
    QCOMPARE(plot->gridSize(), 8);
    QCOMPARE(plot->findChild<Qwt3D::SurfacePlot*>()->plotStyle(), Qwt3D::FILLEDMESH);
    QCOMPARE(plot->legendMinimum(), 100);
    QCOMPARE(plot->legendMaximum(), 2000);

    // The plot is already built here, so this shows that it follows a later change of the setting.
    settings->dist.setMinDistance(300);
    QCOMPARE(plot->legendMinimum(), 300);
}

void TestFrame3D::handMovingToTheRightShowsTheRightArrowUntilTheReset()
{
    WidgetFrame3D view(settings.get());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // The hand goes from row 6 to 5 and then to 3. The first two frames must not yet show an
    // arrow; the third one does, with falling row numbers giving index 2, the right arrow.
    for (int firstRow : {6, 5}) {
        const HandFrame frame(firstRow);
        view.getDistanceAmplitude(frame.distance.data(), frame.amplitude.data(), 64);
        QVERIFY(shows(view, 0));
    }
    QElapsedTimer sinceGesture;
    const HandFrame moved(3);
    // Started before the frame is handed over, so the measured time cannot come out shorter than
    // the timer's own.
    sinceGesture.start();
    view.getDistanceAmplitude(moved.distance.data(), moved.amplitude.data(), 64);
    QVERIFY(shows(view, 2));
    QVERIFY(resetTimer(view)->isActive());
    QCOMPARE(resetTimer(view)->interval(), 2000);

    // The hand stays: no gesture, the arrow stays until its time runs out.
    view.getDistanceAmplitude(moved.distance.data(), moved.amplitude.data(), 64);
    QVERIFY(shows(view, 2));

    QTRY_VERIFY_WITH_TIMEOUT(shows(view, 0), 4000);
    // A coarse timer may fire up to 5 % early.
    QVERIFY(sinceGesture.elapsed() >= 1900);
    // The timer must not go on firing after the reset.
    QVERIFY(!resetTimer(view)->isActive());
}

// While running, a handled frame emits ready once, which asks for the next one; while stopped it
// must stay silent, or acquisition would go on by itself.
void TestFrame3D::eachFrameContinuesTheLoopOnlyWhileRunning()
{
    WidgetFrame3D view(settings.get());
    QSignalSpy ready(settings.get(), &Settings::ready);
    const HandFrame frame(2);
    view.getDistanceAmplitude(frame.distance.data(), frame.amplitude.data(), 64);
    QCOMPARE(ready.count(), 0);
    settings->start();
    // Drops whatever start() itself emitted, so the count below belongs to the frame alone.
    ready.clear();
    view.getDistanceAmplitude(frame.distance.data(), frame.amplitude.data(), 64);
    QCOMPARE(ready.count(), 1);
}

// Goes one past both ends of the picture list. Only 1 to 6 count as gestures; -1, 0 and 7 must
// leave the neutral picture and the timer alone.
void TestFrame3D::arrowIndexes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("accepted");
    for (int index = -1; index <= 7; ++index)
        QTest::addRow("%d", index) << index << (index >= 1 && index <= 6);
}

void TestFrame3D::arrowIndexes()
{
    QFETCH(int, index);
    QFETCH(bool, accepted);
    WidgetFrame3D view(settings.get());
    view.setArrowImage(index);
    QCOMPARE(resetTimer(view)->isActive(), accepted);
    QVERIFY(shows(view, accepted ? index : 0));

    // Resetting by hand has to stop the timer too, and must do no harm when no arrow was shown.
    view.resetArrowImage();
    QVERIFY(shows(view, 0));
    QVERIFY(!resetTimer(view)->isActive());
}

void TestFrame3D::newGestureRestartsTheReset()
{
    WidgetFrame3D view(settings.get());
    view.setArrowImage(1);
    // Waits until at least 400 ms of the 2000 have gone by. The 1800 ms or more demanded after the
    // second gesture can then only come from a restarted timer.
    QTRY_VERIFY_WITH_TIMEOUT(resetTimer(view)->remainingTime() < 1600, 1500);
    view.setArrowImage(4);
    QVERIFY(shows(view, 4));
    QVERIFY2(resetTimer(view)->remainingTime() >= 1800, qPrintable(QString::number(resetTimer(view)->remainingTime())));
    // Index 0 is ignored rather than taken as a reset, so arrow 4 stays.
    view.setArrowImage(0);
    QVERIFY(shows(view, 4));
}

// The floor itself still counts as enough: with a floor of 100, amplitude 100 is kept and 99 is
// blanked.
void TestFrame3D::amplitudeFloor_data()
{
    QTest::addColumn<int>("minAmplitude");
    QTest::addColumn<uint>("amplitude");
    QTest::addColumn<bool>("kept");
    QTest::newRow("floor 0 blanks nothing") << 0 << 0u << true;
    QTest::newRow("equal to the floor is kept") << 100 << 100u << true;
    QTest::newRow("below the floor is blanked") << 100 << 99u << false;
}

void TestFrame3D::amplitudeFloor()
{
    QFETCH(int, minAmplitude);
    QFETCH(uint, amplitude);
    QFETCH(bool, kept);
    settings->filter.setMinAmplitude(minAmplitude);
    WidgetFrame3D view(settings.get());
    std::array<uint32_t, 64> distance;
    std::array<uint32_t, 64> amplitudes;
    distance.fill(10500);
    amplitudes.fill(5000);
    // Index 19 is column 3 of row 2, the pixel read back as height(3, 2); its neighbour in column
    // 4 keeps the strong amplitude and must be unaffected.
    amplitudes[8 * 2 + 3] = amplitude;
    view.getDistanceAmplitude(distance.data(), amplitudes.data(), 64);
    // Distances from 1000 to 20000 map to heights from 0 to 10, so 10500 gives 9500 * 10 / 19000 =
    // 5. A blanked pixel has the height 0.001 instead.
    const double expected = (10500 - 1000) * 10.0 / (20000 - 1000);
    QCOMPARE(plotOf(view)->height(3, 2), kept ? expected : 0.001);
    QCOMPARE(plotOf(view)->height(4, 2), expected);
}

void TestFrame3D::shortAndLongFrames_data()
{
    QTest::addColumn<int>("num");
    QTest::newRow("one pixel") << 1;
    QTest::newRow("half a field") << 32;
    QTest::newRow("longer than the field") << 100;
}

// The frame is read only as far as it goes (the address sanitizer watches the exact-size buffers).
void TestFrame3D::shortAndLongFrames()
{
    QFETCH(int, num);
    WidgetFrame3D view(settings.get());
    // Allocated with exactly num elements, so that a read beyond the frame's end leaves the
    // buffer.
    std::unique_ptr<uint32_t[]> distance(new uint32_t[num]);
    std::unique_ptr<uint32_t[]> amplitude(new uint32_t[num]);
    std::fill(distance.get(), distance.get() + num, 10500u);
    std::fill(amplitude.get(), amplitude.get() + num, 500u);
    view.getDistanceAmplitude(distance.get(), amplitude.get(), uint(num));
    // Gesture detection works across frames, so a second frame of the same length follows the
    // first.
    view.getDistanceAmplitude(distance.get(), amplitude.get(), uint(num));
    const double shown = (10500 - 1000) * 10.0 / (20000 - 1000);
    QCOMPARE(plotOf(view)->height(0, 0), shown);
    // The last corner is pixel 63, which only a frame of 64 or more values reaches. Shorter frames
    // leave it at the blank height, and the 36 surplus values of the long one are ignored.
    QCOMPARE(plotOf(view)->height(7, 7), num >= 64 ? shown : 0.001);
    QVERIFY(shows(view, 0));
}

void TestFrame3D::styleButtons()
{
    WidgetFrame3D view(settings.get());
    auto* plot = plotOf(view)->findChild<Qwt3D::SurfacePlot*>();
    view.findChild<QRadioButton*>("rbColumns")->click();
    QCOMPARE(plot->plotStyle(), Qwt3D::USER);
    view.findChild<QRadioButton*>("rbSurface")->click();
    QCOMPARE(plot->plotStyle(), Qwt3D::FILLEDMESH);
}

// A position may be 0 but not negative, while width and height must be above 0; one bad value
// rejects the whole rectangle.
void TestFrame3D::storedGeometry_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<bool>("restored");
    QTest::newRow("valid") << QRect(30, 40, 700, 320) << true;
    QTest::newRow("x at 0 is valid") << QRect(0, 0, 700, 320) << true;
    QTest::newRow("negative x") << QRect(-1, 40, 700, 320) << false;
    QTest::newRow("negative y") << QRect(30, -1, 700, 320) << false;
    QTest::newRow("no width") << QRect(30, 40, 0, 320) << false;
    QTest::newRow("no height") << QRect(30, 40, 700, 0) << false;
}

void TestFrame3D::storedGeometry()
{
    QFETCH(QRect, stored);
    QFETCH(bool, restored);
    SettingsWindows& windows = settings->windows;
    // Set before the view is built, because its constructor is what restores the geometry.
    windows.setFramePosX(stored.x());
    windows.setFramePosY(stored.y());
    windows.setFrameWidth(stored.width());
    windows.setFrameHeight(stored.height());

    WidgetFrame3D view(settings.get());
    QCOMPARE(view.geometry().size(), restored ? stored.size() : QSize(655, 256));
    if (restored)
        QCOMPARE(view.geometry().topLeft(), stored.topLeft());

    // A size unlike both the default and the stored one, so that a rejected reload can be told
    // from one that was applied.
    view.resize(660, 260);
    // A width or height of 0 is kept at 0, so a row that was invalid at construction is still
    // invalid on reloading. Valid rows must take 720 x 330, the others stay at 660 x 260.
    windows.setFrameWidth(stored.width() > 0 ? 720 : 0);
    windows.setFrameHeight(stored.height() > 0 ? 330 : 0);
    settings->notifyConfigLoaded();
    QCOMPARE(view.geometry().size(), restored ? QSize(720, 330) : QSize(660, 260));
}

void TestFrame3D::resizeStoresGeometry()
{
    WidgetFrame3D view(settings.get());
    view.setGeometry(50, 60, 700, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.resize(720, 310);
    // The resize event may arrive later through the window system, hence the wait; the other three
    // values are checked once the width is there.
    QTRY_COMPARE(settings->windows.frameWidth(), 720);
    QCOMPARE(settings->windows.frameHeight(), 310);
    QCOMPARE(settings->windows.framePosX(), view.geometry().x());
    QCOMPARE(settings->windows.framePosY(), view.geometry().y());

    // A marker no real position here would produce: a move alone must not store the geometry, so
    // it has to survive the move.
    settings->windows.setFramePosX(-5);
    view.move(view.pos() + QPoint(20, 20));
    QCoreApplication::processEvents();
    QCOMPARE(settings->windows.framePosX(), -5);
}

// A frame of the simulated module, through the real device link; the picture goes to the screenshots folder.
void TestFrame3D::showsAFrameOfTheSimulatedModule()
{
    // The module has to be up before the context looks for devices, and being declared first it
    // also outlives the context.
    ModuleFixture fixture;
    QVERIFY(fixture.isValid());
    ApplicationContext context;
    QCOMPARE(context.device.getDeviceList().size(), 1);
    QVERIFY(context.device.openDevice(0));
    context.device.setChipEnable(1);

    WidgetFrame3D view(&context.settings);
    view.setGeometry(40, 40, 900, 420);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    connect(&context.device, &ComLib::Communication_IF::receivedDistanceAmplitude, &view,
            &WidgetFrame3D::getDistanceAmplitude);
    // A copy of the raw distances, taken within the signal, to compute the expected heights from;
    // it holds at most 64 values whatever the frame's length.
    std::array<uint32_t, 64> received{};
    connect(&context.device, &ComLib::Communication_IF::receivedDistanceAmplitude,
            [&](const uint32_t* distance, const uint32_t*, uint num) {
                std::copy(distance, distance + qMin<uint>(num, 64), received.begin());
            });
    // Connected after the view and the copying lambda; direct connections are served in that
    // order, so both have handled a frame by the time the spy records it.
    QSignalSpy frames(&context.device, &ComLib::Communication_IF::receivedDistanceAmplitude);

    context.device.getDistanceAmplitude();
    QVERIFY(frames.wait(3000));
    QCOMPARE(frames.first().at(2).toUInt(), 64u);

    WidgetPointCloud* plot = plotOf(view);
    int shownPixels = 0;
    for (int k = 0; k < 64; ++k) {
        const double expected = (received[k] - 1000.0) * 10 / (20000 - 1000);
        // Only heights strictly inside the scale are compared, as values at or beyond its ends do
        // not follow the plain formula.
        if (expected > 0 && expected < 10) {
            QCOMPARE(plot->height(k % 8, k / 8), expected);
            ++shownPixels;
        }
    }
    // More than half of the 64 pixels must have been compared; otherwise a frame wholly out of
    // range would pass unchecked.
    QVERIFY(shownPixels > 32);

    const QString path = saveScreenshot(QList<QWidget*>{&view}, "WidgetFrame3D_simulated.png");
    // An empty path means no picture was saved, which does not fail the test.
    if (!path.isEmpty())
        qInfo("screenshot: %s", qPrintable(path));
}

QTEST_MAIN(TestFrame3D)
#include "tst_frame3d.moc"
