/*
 * Drives point cloud widgets with grids from 1 by 1 to 8 by 8 and checks their heights, colours,
 * legend, styles, saved pictures and the moment a frame gets drawn. A typical test sets the
 * bounds, hands over a frame with setData(), then reads height() or looks for coloured pixels in a
 * grabbed picture. The widgets hang on a Settings object that is renewed for each test run;
 * starting, stopping or pausing it decides whether a frame is drawn at once or later. A message
 * handler installed at the start collects debug and warning lines for the tests that check them.
 */
#include "Bar.h"
#include "FunctionDistance.h"
#include "RangedSurfacePlot.h"
#include "Settings.h"
#include "WidgetPointCloud.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <qwt3d_surfaceplot.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

QStringList debugLines;
QStringList warningLines;
QtMessageHandler previousHandler = nullptr;

// Sorts debug and warning texts into two lists and passes each message on, so the test log still
// shows it. previousHandler must be set by then, as it is called without a check.
void collectDebug(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg)
        debugLines.append(message);
    if (type == QtWarningMsg)
        warningLines.append(message);
    previousHandler(type, context, message);
}

Qwt3D::SurfacePlot* surfaceOf(WidgetPointCloud* widget)
{
    return widget->findChild<Qwt3D::SurfacePlot*>();
}

// Distances rising with the pixel index from 150 mm to 1950 mm.
std::vector<uint32_t> rampFrame(int n)
{
    // The divisor n * n - 1 lets the last pixel reach the full rise: for n = 8, pixel 63 gets 1500
    // + 18000 = 19500. A single pixel would divide by zero, so it stays at 1500.
    std::vector<uint32_t> values(n * n);
    for (int k = 0; k < n * n; ++k)
        values[k] = 1500 + (n * n > 1 ? 18000u * k / (n * n - 1) : 0);
    return values;
}

// Looks for a dominant channel rather than one exact colour, so darker shades count too: (120, 40,
// 30) is red, while white fails on green and blue.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 110 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// Green may go up to 109 here, more than isRed() allows, so a lighter blue such as (40, 100, 200)
// still counts.
bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 150 && qRed(pixel) < 60 && qGreen(pixel) < 110;
}

// Blue bars in the data area, left of the legend: the far frame is drawn, or, read from the screen, shown.
bool showsFarFrame(const QImage& picture)
{
    int blue = 0;
    for (int y = 0; y < picture.height(); ++y) {
        // Stopping at three quarters of the width matters, because the legend has a blue end of
        // its own and would count in any frame.
        for (int x = 0; x < picture.width() * 3 / 4; ++x)
            blue += isBlue(picture.pixel(x, y));
    }
    return blue > 3;
}

bool showsFarFrame(Qwt3D::SurfacePlot* plot)
{
    // Reads the plot's own frame buffer, which tells whether a frame was drawn;
    // screenShowsFarFrame() tells whether it also reached the window.
    return showsFarFrame(plot->grabFrameBuffer());
}

// Windows of the other test programs on the shared X server may cover the plot: its window is raised first.
bool screenShowsFarFrame(Qwt3D::SurfacePlot* plot)
{
    // Raised on each call, since the tests poll this function and another window may come to the
    // front between two tries.
    plot->window()->raise();
    return showsFarFrame(plot->screen()->grabWindow(plot->winId()).toImage());
}

// Distance plots take their bounds in 0.1 mm, amplitude plots in LSB.
void setBounds(WidgetPointCloud& widget, int mode, int lower, int upper)
{
    // Mode 0 is a distance plot, any other mode an amplitude plot; a distance bound of 1000
    // therefore means 100 mm.
    if (mode == 0) {
        widget.setMinZMM(lower);
        widget.setMaxZMM(upper);
    } else {
        widget.setMinZ(lower);
        widget.setMaxZ(upper);
    }
}

// A distance plot for 100 mm to 2000 mm on the screen, and two frames for it: a near one, and a far one whose
// bars are blue.
struct ShownDistancePlot
{
    // Shows the widget but doesn't wait for it: the caller has to wait for the exposure before it
    // reads a picture.
    explicit ShownDistancePlot(Settings* settings) : widget(settings, 0)
    {
        setBounds(widget, 0, 1000, 20000);
        widget.resize(500, 400);
        widget.show();
    }
    // Within the bounds 1000 to 20000, 1500 gives a height of about 0.26, near the red end of the
    // colours, and 19500 about 9.74, near the blue end.
    void setNearFrame() { setFrame(1500); }
    void setFarFrame() { setFrame(19500); }
    void setFrame(uint32_t distance)
    {
        const std::vector<uint32_t> frame(64, distance);
        widget.setData(frame.data(), uint(frame.size()));
    }

    WidgetPointCloud widget;
};

// Turns colour parts from 0 to 1 into bytes so that isRed() and isBlue() can judge them; the alpha
// part is dropped.
QRgb rgbOf(const Qwt3D::RGBA& color)
{
    return QColor::fromRgbF(color.r, color.g, color.b).rgb();
}

// The colour legend stands in the top right corner of the plot, a strip over 94 % to 97 % of the width and
// 4 % to 36 % of the height: its top and bottom ends.
QPair<QRgb, QRgb> legendEnds(const QImage& image)
{
    // The sample points lie inside the strip, away from its edges: in a picture of 500 by 400, x
    // is 477 and y is about 28 and 132.
    const int x = int(image.width() * 0.955);
    return {image.pixel(x, int(image.height() * 0.07)), image.pixel(x, int(image.height() * 0.33))};
}

}

// Qt Test runs the slots in the order they are declared. A slot ending in _data fills the table
// for the slot of the same name, which then runs once per row.
class TestPointCloud : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void family_data();
    void family();
    void savesPictureOnRightRelease_data();
    void savesPictureOnRightRelease();
    void otherButtonsSaveNothing_data();
    void otherButtonsSaveNothing();
    void cancelledDialogSavesNothing();

    void heights_data();
    void heights();
    void shortFrameReadsOnlyWhatItHolds();
    void longFrameReadsOnlyTheField();
    void legendLimits_data();
    void legendLimits();
    void boundsApplyFromTheNextFrame();
    void rangeChange_data();
    void rangeChange();
    void amplitudeRedrawUsesThePreviousBoundWhenTheOwnerConnectsLater();
    void drawWhileAcquiring_data();
    void drawWhileAcquiring();
    void frameRightAfterADrawIsDrawnLater();
    void firstShowingSwapsOnlyOnceExposed();
    void loopPicturesMatchWholePictures_data();
    void loopPicturesMatchWholePictures();
    void styles_data();
    void styles();
    void colorVector();
    void legendDrawsTheSameStripInFewerQuads();
    void barHalfWidth_data();
    void barHalfWidth();
    void functionReadsItsGridCell_data();
    void functionReadsItsGridCell();

private:
    // The widgets get this as a raw pointer, so they must be gone before init() replaces it; each
    // test keeps its widgets local for that reason.
    std::unique_ptr<Settings> settings;
};

void TestPointCloud::initTestCase()
{
    previousHandler = qInstallMessageHandler(collectDebug);
}

void TestPointCloud::init()
{
    // Runs before every row, so a changed range or a running acquisition doesn't leak into the
    // next one. warningLines isn't cleared here; the test that reads it does so itself.
    settings = std::make_unique<Settings>();
    debugLines.clear();
}

void TestPointCloud::family_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("className");
    for (int n = 1; n <= 8; ++n) {
        // The 8 by 8 widget is the one without a suffix. arg() fills both places marked %1, so 3
        // gives WidgetPointCloud3_3.
        const QString name = n == 8 ? QString("WidgetPointCloud") : QString("WidgetPointCloud%1_%1").arg(n);
        QTest::newRow(qPrintable(name)) << n << name;
    }
}

void TestPointCloud::family()
{
    QFETCH(int, n);
    QFETCH(QString, className);

    std::unique_ptr<WidgetPointCloud> widget(WidgetPointCloud::create(n, settings.get(), 0));
    QCOMPARE(QString(widget->metaObject()->className()), className);
    QCOMPARE(widget->objectName(), className);
    QCOMPARE(widget->gridSize(), n);
    QCOMPARE(widget->windowTitle(), QString("Form"));
    QCOMPARE(widget->size(), QSize(400, 232));

    Qwt3D::SurfacePlot* plot = surfaceOf(widget.get());
    QVERIFY(plot);
    QCOMPARE(plot->plotStyle(), Qwt3D::USER);
    QCOMPARE(plot->coordinates()->style(), Qwt3D::NOCOORD);

    widget->setMinZMM(1000);
    widget->setMaxZMM(20000);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    // The plot has to cover exactly the child named widget3D, which is checked once the window has
    // been laid out.
    QCOMPARE(plot->geometry(), widget->findChild<QWidget*>("widget3D")->geometry());

    const std::vector<uint32_t> frame = rampFrame(n);
    widget->setData(frame.data(), frame.size());
    // Pixel k belongs to column k % n and row k / n. Heights spread the range 1000 to 20000 over 0
    // to 10, so the first pixel, 1500, gives 500 * 10 / 19000, about 0.26.
    for (int k = 0; k < n * n; ++k)
        QCOMPARE(widget->height(k % n, k / n), (frame[k] - 1000.0) * 10 / 19000);
    QVERIFY(plot->hasData());
    // The box of the plot spans the field and the fixed Z range, whatever the data.
    const Qwt3D::ParallelEpiped hull = plot->hull();
    QCOMPARE(hull.minVertex.x, 0.0);
    QCOMPARE(hull.minVertex.y, 0.0);
    // Grid points are one unit apart, so 8 of them span 7, and a single point gives a box without
    // width or depth.
    QCOMPARE(hull.maxVertex.x, double(n - 1));
    QCOMPARE(hull.maxVertex.y, double(n - 1));
    QCOMPARE(hull.minVertex.z, 0.0);
    QCOMPARE(hull.maxVertex.z, 10.0);

    // Goes to the surface and back to bars on the same widget, so that leftovers of one style in
    // the other would show.
    widget->setStyle(1);
    widget->setData(frame.data(), frame.size());
    QCOMPARE(plot->plotStyle(), Qwt3D::FILLEDMESH);
    QCOMPARE(plot->coordinates()->style(), Qwt3D::BOX);
    widget->setStyle(0);
    widget->setData(frame.data(), frame.size());
    QCOMPARE(plot->plotStyle(), Qwt3D::USER);
    QVERIFY(dynamic_cast<Bar*>(plot->userStyle()));

    // Destroyed here rather than at the end of the scope, so the messages of the destructors are
    // in the list when it is searched.
    widget.reset();
    QVERIFY(debugLines.contains("----------" + className + " destroyed"));
    QVERIFY(debugLines.contains("***FunctionDistance destroyed"));
}

void TestPointCloud::savesPictureOnRightRelease_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("style");
    for (int n = 1; n <= 8; ++n) {
        QTest::addRow("%dx%d bars", n, n) << n << 0;
        QTest::addRow("%dx%d surface", n, n) << n << 1;
    }
}

// The picture is saved under the name typed into the dialog; its legend runs from red (near) to blue (far)
// and, with more than one pixel, so do the data.
void TestPointCloud::savesPictureOnRightRelease()
{
    QFETCH(int, n);
    QFETCH(int, style);

    std::unique_ptr<WidgetPointCloud> widget(WidgetPointCloud::create(n, settings.get(), 0));
    widget->setMinZMM(1000);
    widget->setMaxZMM(20000);
    widget->setStyle(style);
    widget->resize(500, 400);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    const std::vector<uint32_t> frame = rampFrame(n);
    widget->setData(frame.data(), frame.size());

    QTemporaryDir dir;
    const QString fileName = dir.filePath("picture.png");
    QString caption;
    // Queued before the release, because the modal dialog runs its own event loop inside that
    // call: the lambda fires there, fills in the name and closes the dialog. Without it the
    // release would not return.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        caption = dialog->windowTitle();
        dialog->selectFile(fileName);
        // QFileDialog declares accept() as protected, while it is public in QDialog, hence the
        // cast.
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseRelease(surfaceOf(widget.get()), Qt::RightButton, Qt::NoModifier, QPoint(200, 200));
    QCOMPARE(caption, QString("save image as"));

    QImage picture(fileName, "png");
    QVERIFY(!picture.isNull());
    const QPair<QRgb, QRgb> legend = legendEnds(picture);
    QVERIFY2(isBlue(legend.first), "top of the legend is blue");
    QVERIFY2(isRed(legend.second), "bottom of the legend is red");

    const Qwt3D::Color& color = *surfaceOf(widget.get())->dataColor();
    // A single pixel has only one height, so it can't show both ends of the colour range.
    if (n > 1) {
        // Asks the colour function directly with the stored heights, apart from the drawn pixels
        // counted below.
        QVERIFY(isRed(rgbOf(color(0, 0, widget->height(0, 0)))));
        QVERIFY(isBlue(rgbOf(color(n - 1, n - 1, widget->height(n - 1, n - 1)))));
        int red = 0;
        int blue = 0;
        // The same limit as in showsFarFrame() leaves out the legend, which holds both colours in
        // any case.
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width() * 3 / 4; ++x) {
                red += isRed(picture.pixel(x, y));
                blue += isBlue(picture.pixel(x, y));
            }
        }
        QVERIFY(red > 3);
        QVERIFY(blue > 3);
    }
}

void TestPointCloud::otherButtonsSaveNothing_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestPointCloud::otherButtonsSaveNothing()
{
    QFETCH(int, button);
    WidgetPointCloud widget(settings.get(), 0);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    bool dialogShown = false;
    // Closes a dialog that should not be there, so a failure ends in the check below instead of a
    // blocked test.
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialogShown = true;
            dialog->close();
        }
    });
    // The release goes to the plot and to the widget around it, as either could open the dialog.
    QTest::mouseRelease(surfaceOf(&widget), Qt::MouseButton(button), Qt::NoModifier, QPoint(100, 100));
    QTest::mouseRelease(&widget, Qt::MouseButton(button), Qt::NoModifier, QPoint(5, 5));
    // When no dialog opens, no nested event loop has run the timer yet; this gives it the chance
    // before the flag is read.
    QCoreApplication::processEvents();
    QVERIFY(!dialogShown);
}

void TestPointCloud::cancelledDialogSavesNothing()
{
    QTemporaryDir dir;
    WidgetPointCloud widget(settings.get(), 0);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // Directory and name are chosen before the reject, so a file saved by mistake would land
        // where the test looks.
        dialog->setDirectory(dir.path());
        dialog->selectFile("never.png");
        static_cast<QDialog*>(dialog)->reject();
    });
    QTest::mouseRelease(&widget, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void TestPointCloud::heights_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<uint>("value");
    QTest::addColumn<double>("height");

    // (10500 - 1000) * 10 / 19000 = 5.0, the middle of the range.
    QTest::newRow("1050 mm in 100 to 2000 mm") << 0 << 1000 << 20000 << 10500u << 5.0;
    // Both bounds count as outside. Whatever isn't strictly between them is put at 0.001, slightly
    // above 0.
    QTest::newRow("the lower bound lies on the floor") << 0 << 1000 << 20000 << 1000u << 0.001;
    QTest::newRow("the upper bound lies on the floor") << 0 << 1000 << 20000 << 20000u << 0.001;
    QTest::newRow("below the range") << 0 << 1000 << 20000 << 999u << 0.001;
    QTest::newRow("above the range") << 0 << 1000 << 20000 << 25000u << 0.001;
    QTest::newRow("low amplitude code") << 0 << 1000 << 20000 << 16001000u << 0.001;
    QTest::newRow("ADC overflow code") << 0 << 1000 << 20000 << 16002000u << 0.001;
    QTest::newRow("saturation code") << 0 << 1000 << 20000 << 16003000u << 0.001;
    QTest::newRow("amplitude 0") << 1 << 0 << 8000 << 0u << 0.001;
    // With a lower bound of 0, 2000 * 10 / 8000 = 2.5.
    QTest::newRow("amplitude 2000") << 1 << 0 << 8000 << 2000u << 2.5;
    // Equal bounds leave a range of 0 to divide by, so values below, at and above them must all
    // end on the floor.
    QTest::newRow("equal bounds, below") << 0 << 5000 << 5000 << 4999u << 0.001;
    QTest::newRow("equal bounds, at") << 0 << 5000 << 5000 << 5000u << 0.001;
    QTest::newRow("equal bounds, above") << 0 << 5000 << 5000 << 5001u << 0.001;
    QTest::newRow("equal amplitude bounds") << 1 << 0 << 0 << 10u << 0.001;
}

void TestPointCloud::heights()
{
    QFETCH(int, mode);
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(uint, value);
    QFETCH(double, height);

    WidgetPointCloud widget(settings.get(), mode);
    setBounds(widget, mode, lower, upper);
    // 16001000 lies above the upper bound of every row, so the other 63 pixels stay on the floor
    // and only the tested one can differ.
    std::vector<uint32_t> frame(64, 16001000);
    // Index 42 is column 2 in row 5. Unequal coordinates would reveal a mix-up of columns and
    // rows.
    frame[8 * 5 + 2] = value;
    widget.setData(frame.data(), frame.size());
    QCOMPARE(widget.height(2, 5), height);
    const Qwt3D::ParallelEpiped hull = surfaceOf(&widget)->hull();
    // Infinite or undefined heights, as from a division by an empty range, would show up in the
    // box of the plot.
    QVERIFY(std::isfinite(hull.minVertex.z) && std::isfinite(hull.maxVertex.z));
}

void TestPointCloud::shortFrameReadsOnlyWhatItHolds()
{
    WidgetPointCloud widget(settings.get(), 0);
    widget.setMinZMM(1000);
    widget.setMaxZMM(20000);
    // A full frame comes first, so pixels the short one lacks would still be at 5.0 if they were
    // not reset.
    std::vector<uint32_t> full(64, 10500);
    widget.setData(full.data(), full.size());

    // Exactly as long as it claims, so a read beyond it is caught by the address sanitizer.
    std::unique_ptr<uint32_t[]> shortFrame(new uint32_t[5]{10500, 10500, 10500, 10500, 10500});
    widget.setData(shortFrame.get(), 5);
    QCOMPARE(widget.height(4, 0), 5.0);
    // The five values cover columns 0 to 4 of the first row; column 5 is the first without one and
    // goes to the floor.
    QCOMPARE(widget.height(5, 0), 0.001);
    QCOMPARE(widget.height(7, 7), 0.001);

    // A re-draw of the last frame shows the same short frame.
    settings->dist.setMaxDistance(3000);
    // This test connects no setter to the range signal, so the widget keeps its bound of 20000 and
    // the height is 5.0 again.
    QCOMPARE(widget.height(4, 0), 5.0);
    QCOMPARE(widget.height(5, 0), 0.001);
}

void TestPointCloud::longFrameReadsOnlyTheField()
{
    std::unique_ptr<WidgetPointCloud> widget(WidgetPointCloud::create(3, settings.get(), 1));
    widget->setMinZ(0);
    widget->setMaxZ(8000);
    std::vector<uint32_t> frame(64);
    // Each value is different, so a height tells which index it came from: 400 * (k + 1) * 10 /
    // 8000 is half of k + 1.
    for (int k = 0; k < 64; ++k)
        frame[k] = 400 * (k + 1);
    widget->setData(frame.data(), frame.size());
    QCOMPARE(widget->height(0, 0), 0.5);
    QCOMPARE(widget->height(2, 0), 1.5);
    // Row 1 must begin at index 3, where 1600 gives 2.0. Stepping by 8 as in the largest grid
    // would read 3600 and give 4.5.
    QCOMPARE(widget->height(0, 1), 2.0);
    QCOMPARE(widget->height(2, 2), 4.5);
}

void TestPointCloud::legendLimits_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("legendLow");
    QTest::addColumn<int>("legendHigh");

    // The legend shows whole millimetres: 1005 is 100.5 mm and becomes 101, while 1004 becomes
    // 100.
    QTest::newRow("distance halves go up") << 0 << 1005 << 20000 << 101 << 2000;
    QTest::newRow("distance below a half goes down") << 0 << 1004 << 19994 << 100 << 1999;
    QTest::newRow("amplitudes as they are") << 1 << 50 << 8000 << 50 << 8000;
}

void TestPointCloud::legendLimits()
{
    QFETCH(int, mode);
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(int, legendLow);
    QFETCH(int, legendHigh);

    WidgetPointCloud widget(settings.get(), mode);
    setBounds(widget, mode, lower, upper);
    QCOMPARE(widget.legendMinimum(), legendLow);
    QCOMPARE(widget.legendMaximum(), legendHigh);
}

void TestPointCloud::boundsApplyFromTheNextFrame()
{
    WidgetPointCloud widget(settings.get(), 1);
    widget.setMinZ(0);
    widget.setMaxZ(8000);
    std::vector<uint32_t> frame(64, 2000);
    widget.setData(frame.data(), frame.size());
    // A new bound alone leaves the heights as they are. The same frame sent again then gives 1950
    // * 10 / 7950, about 2.45.
    widget.setMinZ(50);
    QCOMPARE(widget.height(3, 3), 2.5);
    widget.setData(frame.data(), frame.size());
    QCOMPARE(widget.height(3, 3), (2000 - 50) * 10.0 / (8000 - 50));
}

void TestPointCloud::rangeChange_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<double>("shownAtOnce");
    // A height of 5.0 comes from the old upper bound, 9500 * 10 / 19000, and 9.5 from the new one,
    // 9500 * 10 / 10000.
    QTest::newRow("stopped: the last frame is re-drawn at once") << false << 9.5;
    QTest::newRow("running: the next frame shows it") << true << 5.0;
}

void TestPointCloud::rangeChange()
{
    QFETCH(bool, running);
    QFETCH(double, shownAtOnce);
    WidgetPointCloud widget(settings.get(), 0);
    // The link an owner of the widget makes, without which the new range would never become its
    // upper bound.
    connect(&settings->dist, &SettingsDistance::maxDistanceChanged, &widget, &WidgetPointCloud::setMaxZMM);
    setBounds(widget, 0, 1000, 20000);
    std::vector<uint32_t> frame(64, 10500);
    widget.setData(frame.data(), frame.size());

    if (running)
        settings->start();
    // For a height of 9.5, the 1100 given here has to arrive at the widget as 11000, in 0.1 mm.
    settings->dist.setMaxDistance(1100);
    QCOMPARE(widget.height(0, 0), shownAtOnce);
    widget.setData(frame.data(), frame.size());
    // After the next frame both rows agree, whether acquisition runs or not.
    QCOMPARE(widget.height(0, 0), 9.5);
}

void TestPointCloud::amplitudeRedrawUsesThePreviousBoundWhenTheOwnerConnectsLater()
{
    WidgetPointCloud widget(settings.get(), 1);
    // Slots run in the order they were connected, so this one comes after any that the widget's
    // constructor attached to the same signal.
    connect(&settings->dist, &SettingsDistance::maxAmplitudeChanged, &widget, &WidgetPointCloud::setMaxZ);
    widget.setMinZ(0);
    widget.setMaxZ(8000);
    std::vector<uint32_t> frame(64, 2000);
    widget.setData(frame.data(), frame.size());

    settings->dist.setMaxAmplitude(4000);
    // Still 2000 * 10 / 8000 from the old bound; only the next frame uses 4000 and gives 5.0.
    QCOMPARE(widget.height(0, 0), 2.5);
    widget.setData(frame.data(), frame.size());
    QCOMPARE(widget.height(0, 0), 5.0);
}

void TestPointCloud::drawWhileAcquiring_data()
{
    QTest::addColumn<bool>("running");
    // Names the event that makes a waiting frame appear; it is empty where nothing has to follow.
    QTest::addColumn<QString>("then");
    QTest::newRow("stopped: drawn at once") << false << "";
    QTest::newRow("running: drawn once the next frame is requested") << true << "next request";
    QTest::newRow("running: the last frame is drawn at the stop") << true << "stop";
    QTest::newRow("running: the last frame is drawn at the pause") << true << "pause";
}

// While acquisition runs, a frame waits for the next frame request to be sent; a stop or a pause draws it.
void TestPointCloud::drawWhileAcquiring()
{
    QFETCH(bool, running);
    QFETCH(QString, then);
    ShownDistancePlot shown(settings.get());
    QVERIFY(QTest::qWaitForWindowExposed(&shown.widget));
    Qwt3D::SurfacePlot* plot = surfaceOf(&shown.widget);
    shown.setNearFrame();
    // Makes sure the picture starts without blue, so that blue found later can only come from the
    // far frame.
    QVERIFY(!showsFarFrame(plot));

    if (running)
        settings->start();
    shown.setFarFrame();
    // The heights change at once even while the drawing waits, so height() can't tell whether a
    // frame is visible.
    QCOMPARE(shown.widget.height(0, 0), (19500 - 1000) * 10.0 / 19000);
    QCOMPARE(showsFarFrame(plot), !running);
    if (then == "next request") {
        // Drawing after a request may take a moment, so the check is repeated for a while. A stop
        // or a pause has to draw before it returns, so those are checked directly.
        settings->readyTemperatureIfRunning();
        QTRY_VERIFY(showsFarFrame(plot));
    } else if (then == "stop") {
        settings->stop();
        QVERIFY(showsFarFrame(plot));
    } else if (then == "pause") {
        settings->pause();
        QVERIFY(showsFarFrame(plot));
    }
}

// Frames are drawn at a capped rate while acquisition runs; one that comes too soon after a draw is held, and
// drawn even when no further frame follows. Each drawn picture reaches the screen without a further request.
void TestPointCloud::frameRightAfterADrawIsDrawnLater()
{
    ShownDistancePlot shown(settings.get());
    // Set before acquisition starts, so that it applies from the first draw. The held frame still
    // has to appear within the time QTRY_VERIFY keeps trying.
    shown.widget.setMinimumDrawInterval(60000);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.widget));
    Qwt3D::SurfacePlot* plot = surfaceOf(&shown.widget);
    settings->start();

    shown.setFarFrame();
    settings->readyTemperatureIfRunning();
    QTRY_VERIFY(screenShowsFarFrame(plot));
    // This frame follows right after a draw, and no frame or request comes after its own, so it
    // must appear without further help.
    shown.setNearFrame();
    settings->readyTemperatureIfRunning();
    QTRY_VERIFY(!screenShowsFarFrame(plot));
    settings->stop();
}

// Showing a plot lays it out, and the plot library draws at that resize, before the window is exposed: that picture
// must not be swapped onto the window yet (Qt warns, the result is undefined). The exposure then shows it.
void TestPointCloud::firstShowingSwapsOnlyOnceExposed()
{
    WidgetPointCloud widget(settings.get(), 0);
    setBounds(widget, 0, 1000, 20000);
    const std::vector<uint32_t> farFrame(64, 19500);
    // The frame is set before the widget is shown, so there is already something to draw during
    // the layout.
    widget.setData(farFrame.data(), uint(farFrame.size()));
    widget.resize(500, 400);
    // The list grows over the whole run, and lines from earlier tests must not count here.
    warningLines.clear();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(screenShowsFarFrame(surfaceOf(&widget)));
    // Read only after the picture is on the screen, so that warnings from the layout and from the
    // exposure are both in the list.
    QCOMPARE(warningLines.filter("non-exposed"), QStringList());
}

void TestPointCloud::loopPicturesMatchWholePictures_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("style");
    // Names what is altered after the start; an empty text alters nothing.
    QTest::addColumn<QString>("change");
    QTest::newRow("8x8 surface") << 8 << 1 << "";
    QTest::newRow("8x8 bars") << 8 << 0 << "";
    QTest::newRow("3x3 surface") << 3 << 1 << "";
    QTest::newRow("2x2 surface, points given directly") << 2 << 1 << "";
    QTest::newRow("1x1 bars") << 1 << 0 << "";
    QTest::newRow("legend limits changed while running") << 8 << 1 << "legend";
    QTest::newRow("axis range changed while running") << 8 << 1 << "range";
    QTest::newRow("style changed while running") << 8 << 0 << "style";
    QTest::newRow("turned while running") << 8 << 1 << "rotation";
    QTest::newRow("resized while running") << 8 << 1 << "size";
}

// While acquisition runs, a picture draws its data on the stored axes, labels and legend: it must be the picture
// the library draws whole, also after the decoration or the view changed.
void TestPointCloud::loopPicturesMatchWholePictures()
{
    QFETCH(int, n);
    QFETCH(int, style);
    QFETCH(QString, change);
    std::unique_ptr<WidgetPointCloud> widget(WidgetPointCloud::create(n, settings.get(), 0));
    setBounds(*widget, 0, 1000, 20000);
    widget->setStyle(style);
    widget->resize(500, 400);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    auto* plot = widget->findChild<RangedSurfacePlot*>();
    // Drawing through this interface happens at a fixed point in the test instead of waiting for a
    // frame request.
    FrameDrawQueue::View& view = *widget;
    const std::vector<uint32_t> ramp = rampFrame(n);
    // Acquisition isn't running yet, so this frame is drawn before the change below is made.
    widget->setData(ramp.data(), uint(ramp.size()));

    settings->start();
    if (change == "legend")
        setBounds(*widget, 0, 3000, 15000);
    else if (change == "range")
        settings->dist.setMaxDistance(1500);
    else if (change == "style")
        widget->setStyle(1);
    else if (change == "rotation")
        plot->setRotation(45, 0, 320);
    else if (change == "size")
        widget->resize(450, 380);
    // The reversed ramp gives data unlike those drawn before the start, so a picture that kept old
    // data would not match.
    std::vector<uint32_t> frame(ramp.rbegin(), ramp.rend());
    QImage loopPicture;
    // Two rounds, because the first may have to draw the decoration anew after a change; reuse is
    // asked for only after the second.
    for (int drawn = 0; drawn < 2; ++drawn) {
        // A reversed ramp of one pixel is the same ramp, so this step keeps the frames different
        // there too: 1500, then 2000, then 2500.
        frame.front() += 500;
        widget->setData(frame.data(), uint(frame.size()));
        view.drawNewFrame(true);
        loopPicture = plot->grabFrameBuffer();
        view.finishDrawing();
    }
    QVERIFY(plot->reusedDecoration());

    // The library's own pictures follow its own: the state one leaves is where the next begins.
    QImage wholePicture;
    for (int drawn = 0; drawn < 2; ++drawn) {
        // Called in each round, as it makes the next picture a whole one. No new data are set, so
        // both pictures show the last frame of the loop above.
        plot->decorationChanged();
        view.drawNewFrame(true);
        QVERIFY(!plot->reusedDecoration());
        wholePicture = plot->grabFrameBuffer();
        view.finishDrawing();
    }
    // Compared pixel by pixel without any tolerance.
    QCOMPARE(loopPicture, wholePicture);
    settings->stop();
}

void TestPointCloud::styles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("plotStyle");
    QTest::addColumn<int>("coordinateStyle");
    QTest::newRow("0 bars") << 0 << int(Qwt3D::USER) << int(Qwt3D::NOCOORD);
    QTest::newRow("1 surface") << 1 << int(Qwt3D::FILLEDMESH) << int(Qwt3D::BOX);
    // Only 1 selects the surface; other numbers, negative ones too, give bars.
    QTest::newRow("2 bars") << 2 << int(Qwt3D::USER) << int(Qwt3D::NOCOORD);
    QTest::newRow("-1 bars") << -1 << int(Qwt3D::USER) << int(Qwt3D::NOCOORD);
}

void TestPointCloud::styles()
{
    QFETCH(int, style);
    QFETCH(int, plotStyle);
    QFETCH(int, coordinateStyle);
    WidgetPointCloud widget(settings.get(), 0);
    // Starting from the surface makes each bar row a real change, and the surface row a repeated
    // call.
    widget.setStyle(1);
    widget.setStyle(style);
    Qwt3D::SurfacePlot* plot = surfaceOf(&widget);
    QCOMPARE(int(plot->plotStyle()), plotStyle);
    QCOMPARE(int(plot->coordinates()->style()), coordinateStyle);
    QCOMPARE(plot->userStyle() != nullptr, plotStyle == Qwt3D::USER);
    QCOMPARE(plot->isolines(), 0);
}

void TestPointCloud::colorVector()
{
    WidgetPointCloud widget(settings.get(), 0);
    const ColorMap colors = widget.getColorVector();
    QCOMPARE(int(colors.size()), 30000);
    // The first, a middle and the last entry stand for the whole table.
    for (int i : {0, 15000, 29999}) {
        uint8_t blue = 0;
        uint8_t green = 0;
        uint8_t red = 0;
        // The entry comes back as bytes in the order blue, green, red, while the table holds
        // fractions, so 255 corresponds to 1.0.
        WidgetPointCloud::colorMapEntry(30000, i, blue, green, red);
        QCOMPARE(colors[i].r, red / 255.0);
        QCOMPARE(colors[i].g, green / 255.0);
        QCOMPARE(colors[i].b, blue / 255.0);
        QCOMPARE(colors[i].a, 1.0);
    }
}

void TestPointCloud::legendDrawsTheSameStripInFewerQuads()
{
    WidgetPointCloud widget(settings.get(), 0);
    widget.resize(500, 400);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    Qwt3D::SurfacePlot* plot = surfaceOf(&widget);
    // At most two colours per pixel row: a plot 400 pixels high may use 800 of them instead of the
    // 30000 in the full table.
    QVERIFY(plot->legend()->colors.size() <= 2 * size_t(plot->height()));
    plot->updateGL();
    const QImage reduced = plot->grabFrameBuffer();

    // Puts the full table in place of the reduced one, so the same plot delivers the picture to
    // compare with.
    plot->legend()->colors = widget.getColorVector();
    plot->updateGL();
    const QImage full = plot->grabFrameBuffer();

    // Lies just inside the legend on all sides, so pixels on its border don't enter the
    // comparison.
    const QRect strip(int(full.width() * 0.945), int(full.height() * 0.05), int(full.width() * 0.02),
                      int(full.height() * 0.30));
    int largest = 0;
    for (int y = strip.top(); y <= strip.bottom(); ++y) {
        for (int x = strip.left(); x <= strip.right(); ++x) {
            const QRgb a = full.pixel(x, y);
            const QRgb b = reduced.pixel(x, y);
            // Keeps the largest difference found in any channel, so one pixel that is off by more
            // than 8 of 255 is enough to fail.
            largest = qMax(largest,
                           qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b)))));
        }
    }
    QVERIFY2(largest <= 8, qPrintable(QString::number(largest)));
}

void TestPointCloud::barHalfWidth_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("halfWidth");
    // The half width is 0.028 times the diagonal of the box: 49 + 49 + 100 = 198, which gives
    // about 0.394.
    QTest::newRow("7 by 7 by 10 box") << 8 << 0.028 * std::sqrt(198.0);
    QTest::newRow("3 by 3: 2 by 2 by 10 box") << 3 << 0.028 * std::sqrt(108.0);
    // Without width and depth the diagonal is the height alone: 0.028 * 10 = 0.28.
    QTest::newRow("a single point stands in a box of height 10") << 1 << 0.28;
}

void TestPointCloud::barHalfWidth()
{
    QFETCH(int, n);
    QFETCH(double, halfWidth);
    std::unique_ptr<WidgetPointCloud> widget(WidgetPointCloud::create(n, settings.get(), 1));
    widget->setMinZ(0);
    widget->setMaxZ(10000);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    std::vector<uint32_t> frame(n * n, 0);
    // One below the upper bound, since a value of 10000 would count as outside and drop to the
    // floor.
    frame.back() = 9999;
    widget->setData(frame.data(), frame.size());
    const Bar* bar = dynamic_cast<Bar*>(surfaceOf(widget.get())->userStyle());
    QVERIFY(bar);
    QVERIFY2(std::fabs(bar->halfSide() - halfWidth) < 0.001, qPrintable(QString::number(bar->halfSide())));
}

void TestPointCloud::functionReadsItsGridCell_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("result");
    QTest::newRow("a height") << 4.5 << 4.5;
    QTest::newRow("30000 is kept") << 30000.0 << 30000.0;
    QTest::newRow("above 30000 gives -1") << 30000.5 << -1.0;
}

void TestPointCloud::functionReadsItsGridCell()
{
    QFETCH(double, stored);
    QFETCH(double, result);
    std::vector<double> cells(64, 0.0);
    // The function takes an array of column pointers, so a cell is addressed as column first, then
    // row.
    std::vector<double*> columns(8);
    for (int c = 0; c < 8; ++c)
        columns[c] = cells.data() + 8 * c;
    columns[2][5] = stored;
    // Declared before the function that refers to it, so the plot is destroyed after it.
    Qwt3D::SurfacePlot plot;
    FunctionDistance function(columns.data(), &plot);
    // The fraction is cut off rather than rounded: 2.9 reads column 2, where the value is stored.
    QCOMPARE(function(2.9, 5.0), result);
    // With the arguments swapped the empty cell in column 5, row 2 is read, which proves that the
    // first argument is the column.
    QCOMPARE(function(5.0, 2.9), 0.0);
}

QTEST_MAIN(TestPointCloud)
#include "tst_pointcloud.moc"
