/*
 * Checks that stored window geometry is cut down to the usable screen area, first as plain
 * arithmetic and then on real widgets. Qt Test runs each _data() slot before the test of the same
 * name and repeats the test for each row, which QFETCH reads by column name. The widget test
 * passes an oversized geometry through Settings into a view's constructor, then checks the
 * resulting size and forces a paint.
 */
#include "Resources.h"
#include "Settings.h"
#include "WidgetDeveloper3D.h"
#include "WidgetDeveloper3D4_4.h"
#include "WidgetFrame3D.h"
#include "WidgetRange.h"
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <climits>
#include <memory>

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so the resources are set up before any view is constructed.
    void initTestCase() { initResources(); }
    void fitted_data();
    void fitted();
    void viewWindowsFitTheScreen_data();
    void viewWindowsFitTheScreen();
};

void TestWindowPlacement::fitted_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");

    const QRect screen(0, 0, 1600, 1200);
    QTest::newRow("fits as stored") << 30 << 40 << 700 << 320 << screen << QRect(30, 40, 700, 320);
    // Only the size is cut: x stays 10, so a 1600 wide window may still overhang the right edge by
    // 10.
    QTest::newRow("wider than the screen") << 10 << 34 << 100000 << 450 << screen << QRect(10, 34, 1600, 450);
    QTest::newRow("larger both ways") << 10 << 34 << 100000 << 100000 << screen << QRect(10, 34, 1600, 1200);
    QTest::newRow("size at the int limit") << 10 << 34 << INT_MAX << INT_MAX << screen << QRect(10, 34, 1600, 1200);
    QTest::newRow("partly off the screen stays") << 1500 << 1100 << 400 << 300 << screen << QRect(1500, 1100, 400, 300);
    // Nothing would be visible at x = 5000, so x becomes 1600 - 400 = 1200 while y, still in
    // range, is kept.
    QTest::newRow("wholly right of the screen") << 5000 << 100 << 400 << 300 << screen << QRect(1200, 100, 400, 300);
    QTest::newRow("wholly below the screen") << 100 << 3000 << 400 << 300 << screen << QRect(100, 900, 400, 300);
    // Adding 400 to INT_MAX overflows int, so the edge test must not rely on a plain int sum.
    QTest::newRow("position at the int limit")
        << INT_MAX << INT_MAX << 400 << 300 << screen << QRect(1200, 900, 400, 300);
    QTest::newRow("area below a panel") << 10 << 40 << 420 << 100000 << QRect(0, 30, 1600, 1170)
                                        << QRect(10, 40, 420, 1170);
    // The window would end at x = 500, left of an area starting at 1600, so it moves to that left
    // edge.
    QTest::newRow("a second screen to the right")
        << 100 << 100 << 400 << 300 << QRect(1600, 0, 1280, 1024) << QRect(1600, 100, 400, 300);
}

void TestWindowPlacement::fitted()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    QCOMPARE(WindowPlacement::fitted({x, y, width, height}, available), expected);
}

void TestWindowPlacement::viewWindowsFitTheScreen_data()
{
    QTest::addColumn<QString>("view");
    QTest::newRow("range scope") << "range";
    QTest::newRow("frame view") << "frame";
    QTest::newRow("developer view 8x8") << "developer";
    QTest::newRow("developer view 4x4") << "developer4";
}

// A stored size far beyond the screen once made the first paint ask for gigabytes and crash.
void TestWindowPlacement::viewWindowsFitTheScreen()
{
    QFETCH(QString, view);
    Settings settings;
    const WindowGeometry huge{20, 30, 100000, 100000};
    // Declared after settings so that it is destroyed first, while the pointer it was given is
    // still valid.
    std::unique_ptr<QWidget> window;
    if (view == "range") {
        settings.windows.range = huge;
        window = std::make_unique<WidgetRange>(&settings, nullptr);
    } else if (view == "frame") {
        settings.windows.frame = huge;
        window = std::make_unique<WidgetFrame3D>(&settings, nullptr);
    } else {
        settings.windows.developer = huge;
        if (view == "developer")
            window = std::make_unique<WidgetDeveloper3D>(&settings, nullptr);
        else
            window = std::make_unique<WidgetDeveloper3D4_4>(&settings, nullptr);
    }
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(window->geometry().topLeft(), QPoint(20, 30));
    QVERIFY(window->width() <= available.width());
    QVERIFY(window->height() <= available.height());

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Renders the whole widget into a pixmap, so painting at the fitted size happens inside the
    // test.
    window->grab();
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
