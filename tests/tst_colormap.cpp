/*
 * Checks two static functions of WidgetPointCloud against tables of worked results: one gives the
 * colour of entry i out of n, the other maps a value from one range to another. Qt Test runs a
 * _data slot first and then the slot of the same name once per row, which fetches its columns by
 * name and type. No widget and no application object is created.
 */
#include "WidgetPointCloud.h"

#include <QtTest>

class TestColorMap : public QObject
{
    Q_OBJECT

private slots:
    void entry_data();
    void entry();
    void mapLinear_data();
    void mapLinear();
};

void TestColorMap::entry_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");

    QTest::newRow("first, dark red") << 30000 << 0 << 127 << 0 << 0;
    QTest::newRow("red") << 30000 << 3750 << 255 << 0 << 0;
    QTest::newRow("orange") << 30000 << 7500 << 255 << 127 << 0;
    QTest::newRow("yellow") << 30000 << 11250 << 255 << 255 << 0;
    // Red is half way down and blue half way up here, and 127.5 is cut to 127.
    QTest::newRow("middle") << 30000 << 15000 << 127 << 255 << 127;
    QTest::newRow("cyan") << 30000 << 18750 << 0 << 255 << 255;
    // Green falls from 255 at i / n = 0.625 to 0 at 1, so 0.75 gives 255 - 255 * 0.125 / 0.375 =
    // 170.
    QTest::newRow("falling green") << 30000 << 22500 << 0 << 170 << 255;
    QTest::newRow("blue begins to fall") << 30000 << 26250 << 0 << 85 << 255;
    QTest::newRow("falling green in the formula's order") << 30000 << 27000 << 0 << 68 << 242;
    QTest::newRow("last, dark blue") << 30000 << 29999 << 0 << 0 << 191;
    // The number in these row names is i / n - 0.25, here -1 / 8 - 0.25 = -0.375.
    QTest::newRow("red ramp starts at -0.375") << 8 << -1 << 0 << 0 << 0;
    QTest::newRow("below the scale") << 2 << -1 << 0 << 0 << 0;
    QTest::newRow("green ramp starts at -0.125") << 8 << 1 << 255 << 0 << 0;
    QTest::newRow("red falls from 0.125") << 8 << 3 << 255 << 255 << 0;
    QTest::newRow("blue full at 0.375") << 8 << 5 << 0 << 255 << 255;
    QTest::newRow("blue falls from 0.625") << 8 << 7 << 0 << 85 << 255;
    QTest::newRow("green gone at 0.75") << 8 << 8 << 0 << 0 << 191;
    QTest::newRow("above the scale") << 1 << 2 << 0 << 0 << 0;
}

void TestColorMap::entry()
{
    QFETCH(int, n);
    QFETCH(int, i);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    // No row expects 1, so a channel that the call leaves unwritten fails the comparison.
    uint8_t b = 1;
    uint8_t g = 1;
    uint8_t r = 1;
    WidgetPointCloud::colorMapEntry(n, i, b, g, r);
    QCOMPARE(int(r), red);
    QCOMPARE(int(g), green);
    QCOMPARE(int(b), blue);
}

void TestColorMap::mapLinear_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("fromLow");
    QTest::addColumn<double>("toLow");
    QTest::addColumn<double>("fromHigh");
    QTest::addColumn<double>("toHigh");
    QTest::addColumn<double>("result");

    QTest::newRow("middle") << 5.0 << 0.0 << 0.0 << 10.0 << 100.0 << 50.0;
    QTest::newRow("offset ranges") << 150.0 << 100.0 << 0.0 << 200.0 << 10.0 << 5.0;
    QTest::newRow("falling target") << 2.0 << 0.0 << 10.0 << 4.0 << 0.0 << 5.0;
    QTest::newRow("outside extrapolates") << 30.0 << 0.0 << 0.0 << 10.0 << 1.0 << 3.0;
    // The range 3 to 3 has no width to divide by, so the result is fixed at toLow.
    QTest::newRow("empty source range gives toLow") << 7.0 << 3.0 << 42.0 << 3.0 << 99.0 << 42.0;
}

void TestColorMap::mapLinear()
{
    QFETCH(double, value);
    QFETCH(double, fromLow);
    QFETCH(double, toLow);
    QFETCH(double, fromHigh);
    QFETCH(double, toHigh);
    QFETCH(double, result);
    QCOMPARE(WidgetPointCloud::mapLinear(value, fromLow, toLow, fromHigh, toHigh), result);
}

QTEST_APPLESS_MAIN(TestColorMap)
#include "tst_colormap.moc"
