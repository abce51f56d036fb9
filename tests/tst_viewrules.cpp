/*
 * Checks the free functions of the ViewRules namespace against fixed tables of inputs and expected
 * results, with no widget or device involved. Values reach the functions as raw readings, where
 * ten distance units make one millimetre and numbers from 16001000 upwards can be device codes
 * instead of measurements. Most checks come in pairs: a slot ending in _data fills a table and the
 * slot of the same name runs once per row. Colour lookups go through an artificial map whose
 * entries reveal their own index, so a colour can be compared as a number.
 */
#include "ViewRules.h"

#include <QtTest>

using namespace ViewRules;

namespace {

// Entry i carries i in its red channel, so a looked-up colour tells its index.
Qwt3D::ColorVector indexMap()
{
    // Red holds the plain index, far outside the 0 to 1 of a real colour, so entries of this map
    // suit indexOf() and not a conversion to QColor.
    Qwt3D::ColorVector map(ColorMapEntries);
    for (int i = 0; i < ColorMapEntries; ++i)
        map[i] = Qwt3D::RGBA(i, 0, 0, 1);
    return map;
}

int indexOf(const Qwt3D::RGBA& color)
{
    return int(color.r);
}

QVector<QPointF> flatSamples(int count, double value)
{
    QVector<QPointF> samples;
    for (int i = 0; i < count; ++i)
        samples.append(QPointF(i, value));
    return samples;
}

}

// Several slots share their name with the function they test. Inside such a member the unqualified
// name finds the slot first, so those calls need the ViewRules:: prefix.
class TestViewRules : public QObject
{
    Q_OBJECT

private slots:
    void rangeReading_data();
    void rangeReading();
    void readoutRoundsHalvesUp();
    void scrollMovesValuesAndKeepsX();
    void autoScaleSpan_data();
    void autoScaleSpan();
    void newExtremeCountsFromTheNextFrame();
    void amplitudeAxisIsLimited();
    void cellText_data();
    void cellText();
    void colorIndex_data();
    void colorIndex();
    void codeColours_data();
    void codeColours();
    void shownDistance_data();
    void shownDistance();
    void shownAmplitude_data();
    void shownAmplitude();
    void pixelOfCell_data();
    void pixelOfCell();
    void cellMappingIsItsOwnInverse();
    void defaultInfoCell_data();
    void defaultInfoCell();
    void pixelCaption();
    void rangeBounds();
    void cellSections_data();
    void cellSections();
    void cellFont_data();
    void cellFont();
};

void TestViewRules::rangeReading_data()
{
    // The column types must match what the test fetches or compares exactly, because QTest looks a
    // value up by name and type and aborts on a mismatch. That is why smoothedDistance and plotted
    // values are cast to uint before QTEST.
    QTest::addColumn<uint>("distance");
    QTest::addColumn<uint>("amplitude");
    QTest::addColumn<uint>("smoothedBefore");
    QTest::addColumn<int>("filterMin");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("distanceSample");
    QTest::addColumn<double>("amplitudeSample");
    QTest::addColumn<uint>("smoothedAfter");

    // Smoothing takes 5 % of the new distance and 95 % of the old: from 0, a reading of 10000
    // gives 500, shown as 50 mm. The plotted sample skips the smoothing and is 10000 / 10 =
    // 1000.0.
    QTest::newRow("first frame moves 5 %") << 10000u << 500u << 0u << 0 << "50 mm" << 1000.0 << 500.0 << 500u;
    QTest::newRow("steady value stays") << 10000u << 500u << 10000u << 0 << "1000 mm" << 1000.0 << 500.0 << 10000u;
    // A code replaces both samples with a small negative number and leaves the smoothed distance
    // as it was, here 1234, so a bad frame does not disturb the average.
    QTest::newRow("saturation") << 16003000u << 7u << 1234u << 0 << "Saturated" << -3.0 << -3.0 << 1234u;
    QTest::newRow("ADC overflow") << 16002000u << 7u << 1234u << 0 << "ADC overflow" << -2.0 << -2.0 << 1234u;
    QTest::newRow("low amplitude code") << 16001000u << 7u << 1234u << 0 << "Low Amplitude" << -1.0 << -1.0 << 1234u;
    QTest::newRow("amplitude at the floor") << 10000u << 50u << 10000u << 50 << "1000 mm" << 1000.0 << 50.0 << 10000u;
    // Only the distance sample turns into -1; the amplitude sample keeps 49, and the smoothed
    // distance still moves from 0 to 500.
    QTest::newRow("amplitude below the floor still smooths")
        << 10000u << 49u << 0u << 50 << "Low Amplitude" << -1.0 << 49.0 << 500u;
    // Here only the exact number 16001000 is a code, unlike in the table cells, where 16001999
    // still reads LOW. The value is smoothed as a distance: 5 % of 16001001 is 800050 after
    // cutting, which reads 80005 mm.
    QTest::newRow("16001001 is no code") << 16001001u << 9u << 0u << 0 << "80005 mm" << 1600100.1 << 9.0 << 800050u;
}

void TestViewRules::rangeReading()
{
    QFETCH(uint, distance);
    QFETCH(uint, amplitude);
    QFETCH(uint, smoothedBefore);
    QFETCH(int, filterMin);

    const RangeReading reading = ViewRules::rangeReading(distance, amplitude, smoothedBefore, filterMin);

    QTEST(reading.text, "text");
    QTEST(reading.distanceSample, "distanceSample");
    QTEST(reading.amplitudeSample, "amplitudeSample");
    QTEST(uint(reading.smoothedDistance), "smoothedAfter");
}

void TestViewRules::readoutRoundsHalvesUp()
{
    QCOMPARE(readoutText(15), QStringLiteral("2 mm"));
    QCOMPARE(readoutText(14), QStringLiteral("1 mm"));
}

void TestViewRules::scrollMovesValuesAndKeepsX()
{
    QVector<QPointF> samples;
    for (int i = 0; i < 10; ++i)
        samples.append(QPointF(i, i + 1));

    // The values 1 to 10 become 2 to 11: each moves one place down, the oldest drops out and 11
    // enters at the end, while x stays the position.
    scrollSamples(samples, 11);

    for (int i = 0; i < 10; ++i) {
        QCOMPARE(samples[i].x(), double(i));
        QCOMPARE(samples[i].y(), double(i + 2));
    }
}

void TestViewRules::autoScaleSpan_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<qint64>("min");
    QTest::addColumn<int>("max");

    // A span under 1000 is widened to 1000. It grows upwards from the minimum up to and including
    // 4000, and downwards from the maximum for the flat 5000, giving 4000 to 5000.
    QTest::newRow("flat 500 grows upwards") << QVector<double>(10, 500) << qint64(500) << 1500;
    QTest::newRow("flat 5000 grows downwards") << QVector<double>(10, 5000) << qint64(4000) << 5000;
    QTest::newRow("flat 4000 still grows upwards") << QVector<double>(10, 4000) << qint64(4000) << 5000;
    QTest::newRow("wide range is kept") << QVector<double>{100, 2500, 300, 300} << qint64(100) << 2500;
    QTest::newRow("fractions are cut") << QVector<double>{100.9, 1500.7, 300} << qint64(100) << 1500;
    QTest::newRow("negative codes take part") << QVector<double>{-1, 2000, 300} << qint64(-1) << 2000;
    // Both codes are skipped, which leaves 700 to 800; that span of 100 is then widened to 700 to
    // 1700.
    QTest::newRow("device codes do not") << QVector<double>{16001000, 800, 16003000, 700} << qint64(700) << 1700;
}

void TestViewRules::autoScaleSpan()
{
    QFETCH(QVector<double>, values);
    // The first value scrolls out, so it never counts.
    QVector<QPointF> samples = flatSamples(values.size() + 1, 0);
    for (int i = 0; i < values.size(); ++i)
        samples[i + 1].setY(values[i]);

    // The 0 pushed in here does not count towards the returned span either; otherwise the minimum
    // of the first row would be 0 and not 500.
    const AxisSpan span = withMinimumSpan(scrollSamples(samples, 0));

    QTEST(span.min, "min");
    QTEST(span.max, "max");
}

void TestViewRules::newExtremeCountsFromTheNextFrame()
{
    QVector<QPointF> samples = flatSamples(10, 500);

    // The span covers the samples held before the push, so the 3000 is stored but the axis still
    // ends at 500 + 1000. The next call finds it among the samples.
    AxisSpan span = withMinimumSpan(scrollSamples(samples, 3000));
    QCOMPARE(span.max, 1500);

    span = withMinimumSpan(scrollSamples(samples, 500));
    QCOMPARE(span.max, 3000);
}

void TestViewRules::amplitudeAxisIsLimited()
{
    // The limit is applied after the widening, and it lowers only a maximum that exceeds it.
    QCOMPARE(withAmplitudeLimit(withMinimumSpan({0, 200000})).max, AmplitudeAxisLimit);
    QCOMPARE(withAmplitudeLimit(withMinimumSpan({0, 5000})).max, 5000);
}

void TestViewRules::cellText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("distanceText");
    QTest::addColumn<QString>("amplitudeText");

    QTest::newRow("10500") << 10500 << "1050"
                           << "10500";
    QTest::newRow("10505 rounds up") << 10505 << "1051"
                                     << "10505";
    QTest::newRow("10504 rounds down") << 10504 << "1050"
                                       << "10504";
    // The last number below the codes: as a distance it is 1600099.9 mm and rounds up to 1600100,
    // while the amplitude text shows the raw value.
    QTest::newRow("16000999 is a number") << 16000999 << "1600100"
                                          << "16000999";
    // In the cells a code is a whole block of values: LOW from 16001000, ADC from 16002000 and SAT
    // from 16003000 with no upper end in these rows.
    QTest::newRow("16001000") << 16001000 << "LOW"
                              << "LOW";
    QTest::newRow("16001999") << 16001999 << "LOW"
                              << "LOW";
    QTest::newRow("16002000") << 16002000 << "ADC"
                              << "ADC";
    QTest::newRow("16002500") << 16002500 << "ADC"
                              << "ADC";
    QTest::newRow("16002999") << 16002999 << "ADC"
                              << "ADC";
    QTest::newRow("16003000") << 16003000 << "SAT"
                              << "SAT";
    QTest::newRow("20000000") << 20000000 << "SAT"
                              << "SAT";
}

void TestViewRules::cellText()
{
    QFETCH(int, value);
    QTEST(distanceCellText(value), "distanceText");
    QTEST(amplitudeCellText(value), "amplitudeText");
}

void TestViewRules::colorIndex_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("index");

    // The index is the value's share of the range times 30000: (10500 - 1000) / 19000 is one half,
    // so 15000. At the maximum this would give 30000, one past the last entry, hence the limit of
    // 29999.
    QTest::newRow("middle of 1000..20000") << 10500 << 1000 << 20000 << 15000;
    QTest::newRow("at the minimum") << 1000 << 1000 << 20000 << 0;
    QTest::newRow("at the maximum is limited") << 20000 << 1000 << 20000 << 29999;
    QTest::newRow("below the minimum") << 999 << 1000 << 20000 << 0;
    QTest::newRow("above the maximum") << 20001 << 1000 << 20000 << 29999;
    QTest::newRow("amplitude 4000 of 8000") << 4000 << 0 << 8000 << 15000;
    QTest::newRow("amplitude 80000 of 100000") << 80000 << 0 << 100000 << 24000;
    // 1999997 * 30000 is about 6e10, too large for a 32-bit product; dividing by 1999998 then
    // gives 29999 after cutting.
    QTest::newRow("widest box range needs 64 bits") << 999998 << -999999 << 999999 << 29999;
    QTest::newRow("middle of the widest range") << 0 << -999999 << 999999 << 15000;
    // With equal bounds the share would divide by zero, so the result depends only on the side:
    // above the bound the last entry, at or below it the first.
    QTest::newRow("equal bounds, at them") << 500 << 500 << 500 << 0;
    QTest::newRow("equal bounds, above") << 501 << 500 << 500 << 29999;
    QTest::newRow("equal bounds, below") << 499 << 500 << 500 << 0;
    QTest::newRow("inverted range, above max") << 1500 << 2000 << 1000 << 29999;
    QTest::newRow("inverted range, below max") << 500 << 2000 << 1000 << 0;
}

void TestViewRules::colorIndex()
{
    QFETCH(int, value);
    QFETCH(int, min);
    QFETCH(int, max);
    QTEST(ViewRules::colorIndex(value, min, max), "index");
    // Looks the colour up as well, so the index calculation and the map access cannot drift apart.
    QTEST(indexOf(colorFromMap(indexMap(), value, min, max)), "index");
}

void TestViewRules::codeColours_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("background");

    QTest::newRow("LOW") << 16001000 << QColor(0, 0, 0);
    QTest::newRow("LOW upper end") << 16001999 << QColor(0, 0, 0);
    QTest::newRow("ADC") << 16002500 << QColor(168, 12, 255);
    QTest::newRow("SAT") << 16003000 << QColor(255, 0, 127);
}

void TestViewRules::codeColours()
{
    QFETCH(int, value);
    // The codes lie far above 20000, so a plain lookup would give the last map entry; the expected
    // colours show that codes are handled before the range.
    QTEST(cellBackground(colorOfValue(indexMap(), value, 1000, 20000)), "background");
}

void TestViewRules::shownDistance_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("amplitude");
    QTest::addColumn<int>("floor");
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("codeColour");
    QTest::addColumn<uint>("plotted");

    // An invalid colour fills the column in rows that are checked by index; an index of -1 marks
    // the rows checked by codeColour instead.
    const QColor none;
    QTest::newRow("in range") << 10500 << 100 << 50 << 15000 << none << 10500u;
    QTest::newRow("below the range") << 999 << 100 << 50 << 0 << none << 0u;
    // Out of range on either side falls back to the minimum's colour and plots 0, whereas
    // colorIndex() gives the last entry above the maximum.
    QTest::newRow("above the range") << 20001 << 100 << 50 << 0 << none << 0u;
    QTest::newRow("16000999 lies outside") << 16000999 << 100 << 50 << 0 << none << 0u;
    QTest::newRow("amplitude below the floor") << 10500 << 49 << 50 << -1 << QColor(0, 0, 0) << 0u;
    QTest::newRow("amplitude at the floor") << 10500 << 50 << 50 << 15000 << none << 10500u;
    // The code is recognised before the amplitude floor is applied; the other way round, this
    // pixel would turn black and plot 0.
    QTest::newRow("code below the floor keeps its colour")
        << 16003000 << 0 << 50 << -1 << QColor(255, 0, 127) << 16003000u;
    QTest::newRow("ADC code plotted unchanged") << 16002500 << 100 << 50 << -1 << QColor(168, 12, 255) << 16002500u;
}

void TestViewRules::shownDistance()
{
    QFETCH(int, distance);
    QFETCH(int, amplitude);
    QFETCH(int, floor);
    QFETCH(int, index);
    QFETCH(QColor, codeColour);

    const ShownPixel pixel = ViewRules::shownDistance(indexMap(), distance, amplitude, floor, 1000, 20000);

    if (index >= 0)
        QCOMPARE(indexOf(pixel.color), index);
    else
        QCOMPARE(cellBackground(pixel.color), codeColour);
    QTEST(uint(pixel.plotted), "plotted");
}

void TestViewRules::shownAmplitude_data()
{
    QTest::addColumn<int>("amplitude");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("index");
    QTest::addColumn<uint>("plotted");

    QTest::newRow("4000 of 8000") << 4000 << 8000 << 15000 << 4000u;
    // The amplitude follows the same rule as the distance: 9000 exceeds 8000, so it takes entry 0
    // and plots 0 instead of stopping at the top colour.
    QTest::newRow("above the range becomes the minimum") << 9000 << 8000 << 0 << 0u;
    QTest::newRow("80000 of 100000") << 80000 << 100000 << 24000 << 80000u;
}

void TestViewRules::shownAmplitude()
{
    QFETCH(int, amplitude);
    QFETCH(int, max);

    const ShownPixel pixel = ViewRules::shownAmplitude(indexMap(), amplitude, 0, max);

    QTEST(indexOf(pixel.color), "index");
    QTEST(uint(pixel.plotted), "plotted");
}

void TestViewRules::pixelOfCell_data()
{
    QTest::addColumn<int>("gridSize");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("index");

    // Rows count from the top but pixels from the bottom left, so the index is (gridSize - 1 -
    // row) * gridSize + column. Row 2, column 2 of 8 gives 5 * 8 + 2 = 42.
    QTest::newRow("8: top right") << 8 << 0 << 7 << 63;
    QTest::newRow("8: bottom left") << 8 << 7 << 0 << 0;
    QTest::newRow("8: row 2, column 2") << 8 << 2 << 2 << 42;
    QTest::newRow("5: top right") << 5 << 0 << 4 << 24;
    QTest::newRow("5: bottom left") << 5 << 4 << 0 << 0;
    QTest::newRow("3: row 2, column 2") << 3 << 2 << 2 << 2;
    QTest::newRow("7: bottom right") << 7 << 6 << 6 << 6;
    QTest::newRow("1: the single cell") << 1 << 0 << 0 << 0;
}

void TestViewRules::pixelOfCell()
{
    QFETCH(int, gridSize);
    QFETCH(int, row);
    QFETCH(int, column);
    QTEST(pixelIndexOfCell(row, column, gridSize), "index");
}

void TestViewRules::cellMappingIsItsOwnInverse()
{
    for (int gridSize = 1; gridSize <= 8; ++gridSize) {
        for (int index = 0; index < gridSize * gridSize; ++index) {
            const Cell cell = cellOfPixel(index, gridSize);
            // Going from pixel to cell and back must return the same index for each grid size from
            // 1 to 8, so the two functions have to change together.
            QCOMPARE(pixelIndexOfCell(cell.row, cell.column, gridSize), index);
        }
    }
}

void TestViewRules::defaultInfoCell_data()
{
    QTest::addColumn<int>("gridSize");
    QTest::addColumn<int>("cell");

    // The preferred cell is row 2, column 2; smaller grids use their last row and column, gridSize
    // - 1.
    QTest::newRow("1 is clamped") << 1 << 0;
    QTest::newRow("2 is clamped") << 2 << 1;
    QTest::newRow("3") << 3 << 2;
    QTest::newRow("8") << 8 << 2;
}

void TestViewRules::defaultInfoCell()
{
    QFETCH(int, gridSize);
    const Cell cell = ViewRules::defaultInfoCell(gridSize);
    QTEST(cell.row, "cell");
    QTEST(cell.column, "cell");
}

void TestViewRules::pixelCaption()
{
    QCOMPARE(ViewRules::pixelCaption(0, 7, 8), QStringLiteral("Pixel xy:  7, 7"));
    QCOMPARE(ViewRules::pixelCaption(7, 0, 8), QStringLiteral("Pixel xy:  0, 0"));
    // The caption names the column first and counts y from the bottom: row 2 of 8 becomes 8 - 1 -
    // 2 = 5.
    QCOMPARE(ViewRules::pixelCaption(2, 2, 8), QStringLiteral("Pixel xy:  2, 5"));
    QCOMPARE(ViewRules::pixelCaption(0, 4, 5), QStringLiteral("Pixel xy:  4, 4"));
}

void TestViewRules::rangeBounds()
{
    // The bounds stay at least 1 apart: a minimum at or over the maximum drops to maximum - 1, and
    // a maximum at or under the minimum rises to minimum + 1.
    QCOMPARE(belowMaximum(2500, 2000), 1999);
    QCOMPARE(belowMaximum(2000, 2000), 1999);
    QCOMPARE(belowMaximum(1999, 2000), 1999);
    QCOMPARE(aboveMinimum(100, 100), 101);
    QCOMPARE(aboveMinimum(50, 100), 101);
    QCOMPARE(aboveMinimum(101, 100), 101);
}

void TestViewRules::cellSections_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("header");
    QTest::addColumn<int>("section");

    // The rows fit (table - header - 4) / 8 with the fraction cut: 380 / 8 = 47.5 becomes 47 and
    // 400 / 8 is 50. The tiny table gives -4 / 8, which is cut to 0 and not to a negative size.
    QTest::newRow("47.5 is cut") << 404 << 20 << 47;
    QTest::newRow("exact") << 420 << 16 << 50;
    QTest::newRow("tiny table") << 20 << 20 << 0;
}

void TestViewRules::cellSections()
{
    QFETCH(int, table);
    QFETCH(int, header);
    QTEST(cellSectionSize(table, header), "section");
}

void TestViewRules::cellFont_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("points");

    // Both limits belong to the middle size: 300 to 600 gives 10 points, wider gives 14 and
    // narrower gives 6.
    QTest::newRow("601") << 601 << 14;
    QTest::newRow("600") << 600 << 10;
    QTest::newRow("300") << 300 << 10;
    QTest::newRow("299") << 299 << 6;
}

void TestViewRules::cellFont()
{
    QFETCH(int, width);
    QTEST(cellFontPointSize(width), "points");
}

// No application object is created, so a test added here must not build widgets or depend on an
// event loop.
QTEST_APPLESS_MAIN(TestViewRules)
#include "tst_viewrules.moc"
