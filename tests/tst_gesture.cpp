/*
 * Feeds small synthetic 8 x 8 frames to DataProcessing and checks the gestures, centroids, jumps
 * and quadrant means it derives. Two layouts meet here: detectGesture() takes a flat array in row
 * order, while the other calls take a Grid indexed column first, and gridOf() converts from one to
 * the other. Gestures come from the change between successive frames, so a sequence has to go
 * through a single DataProcessing object.
 */
#include "DataProcessing.h"
#include "GestureCode.h"

#include <QtTest>

#include <array>
#include <cmath>

namespace {

struct Pixel
{
    int column;
    int row;
    // Distances are in tenths of a millimetre: 2000 to 3500 is the 150 mm of the test rows. Values
    // such as 16001000 are codes, not distances.
    uint32_t value;
};

using Frame = QVector<Pixel>;
using Frames = QVector<Frame>;
using Codes = QVector<int>;

std::array<uint32_t, 64> toValues(const Frame& frame)
{
    // Pixels that a frame does not list stay 0, which lies below the accepted window and so adds
    // nothing to a centroid.
    std::array<uint32_t, 64> values{};
    for (const Pixel& pixel : frame)
        values[pixel.row * 8 + pixel.column] = pixel.value;
    return values;
}

Frame one(int column, int row, uint32_t value = 3000)
{
    return {{column, row, value}};
}

// Ten pixels in two rows of five, centroid (2 + shift / 10, firstRow + 0.5), all at one value.
Frame block(int firstRow, uint32_t value, bool lastColumnMoved)
{
    // With lastColumnMoved the last pixel goes from column 4 to 5, so the column sum rises from 20
    // to 21 and the centroid from 2.0 to 2.1.
    Frame frame;
    for (int row = firstRow; row < firstRow + 2; ++row)
        for (int column = 0; column < 5; ++column)
            frame.append({column + (lastColumnMoved && row == firstRow + 1 && column == 4 ? 1 : 0), row, value});
    return frame;
}

DataProcessing::Grid gridOf(const std::array<uint32_t, 64>& values)
{
    DataProcessing::Grid grid{};
    for (int k = 0; k < 64; ++k)
        grid[k % 8][k / 8] = values[k];
    return grid;
}

// Every cell of line i (column i or row i) holds means[i].
DataProcessing::Grid lines(const std::array<uint32_t, 8>& means, bool alongColumns)
{
    DataProcessing::Grid grid{};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 8; ++k)
            (alongColumns ? grid[i][k] : grid[k][i]) = means[i];
    return grid;
}

}

// Test data columns store their values by meta type, so these types are declared before
// addColumn() and QFETCH use them.
Q_DECLARE_METATYPE(Frames)
Q_DECLARE_METATYPE(Codes)
Q_DECLARE_METATYPE(DataProcessing::Grid)

class TestGesture : public QObject
{
    Q_OBJECT

private slots:
    void detect_data();
    void detect();
    void gridIsTransposed();
    void centroidWindow_data();
    void centroidWindow();
    void largestJump_data();
    void largestJump();
    void quadrantMeans();
};

void TestGesture::detect_data()
{
    QTest::addColumn<Frames>("frames");
    QTest::addColumn<Codes>("codes");

    QTest::newRow("first frame has nothing to compare with") << Frames{one(3, 3)} << Codes{GestureNone};
    QTest::newRow("identical frames") << Frames{one(3, 3), one(3, 3)} << Codes{GestureNone, GestureNone};
    QTest::newRow("column +2 is front") << Frames{one(2, 3), one(4, 3)} << Codes{GestureNone, GestureFront};
    QTest::newRow("column -2 is back") << Frames{one(5, 3), one(3, 3)} << Codes{GestureNone, GestureBack};
    QTest::newRow("row +2 is left") << Frames{one(3, 2), one(3, 4)} << Codes{GestureNone, GestureLeft};
    QTest::newRow("row -2 is right") << Frames{one(3, 6), one(3, 4)} << Codes{GestureNone, GestureRight};
    QTest::newRow("one column is not enough") << Frames{one(2, 3), one(3, 3)} << Codes{GestureNone, GestureNone};
    QTest::newRow("one row is not enough") << Frames{one(3, 2), one(3, 1)} << Codes{GestureNone, GestureNone};
    QTest::newRow("150 mm farther is up") << Frames{one(3, 3, 2000), one(3, 3, 3500)} << Codes{GestureNone, GestureUp};
    QTest::newRow("150 mm nearer is down")
        << Frames{one(3, 3, 3500), one(3, 3, 2000)} << Codes{GestureNone, GestureDown};
    QTest::newRow("exactly 100 mm is not enough")
        << Frames{one(3, 3, 1000), one(3, 3, 2000)} << Codes{GestureNone, GestureNone};
    // Depth changes by 150 mm, the column by 0.1 and the row by 3. The row change alone would be a
    // gesture, yet depth decides.
    QTest::newRow("depth wins over the column before the row is looked at")
        << Frames{block(0, 2000, false), block(3, 3500, true)} << Codes{GestureNone, GestureUp};
    QTest::newRow("equal column and row change goes to the row")
        << Frames{one(2, 2), one(4, 4)} << Codes{GestureNone, GestureLeft};
    // In the second frame just {4, 3, 3000} counts, which moves the centroid from column 2 to 4.
    QTest::newRow("blanked and code pixels are outside the window")
        << Frames{one(2, 3), Frame{{6, 6, 16001000}, {5, 5, 0}, {4, 4, 40}, {4, 3, 3000}}}
        << Codes{GestureNone, GestureFront};
    // The empty frame replaces the stored centroid instead of being skipped; otherwise the third
    // frame, column 4 against column 0, would already be Front.
    QTest::newRow("a frame without valid pixels and the one after it yield nothing")
        << Frames{one(0, 3), Frame{{2, 2, 16002000}}, one(4, 3), one(6, 3)}
        << Codes{GestureNone, GestureNone, GestureNone, GestureFront};
}

void TestGesture::detect()
{
    QFETCH(Frames, frames);
    QFETCH(Codes, codes);

    // Kept for the whole sequence, since each call compares its frame with the one before.
    DataProcessing processing;
    Codes found;
    for (const Frame& frame : frames)
        found.append(processing.detectGesture(toValues(frame).data()));
    QCOMPARE(found, codes);
}

void TestGesture::gridIsTransposed()
{
    std::array<uint32_t, 64> values{};
    for (int k = 0; k < 64; ++k)
        values[k] = 100 + k;
    DataProcessing processing;
    processing.detectGesture(values.data());
    // Column 3, row 5 comes from index 43, value 143; without the transposition this cell would
    // hold index 29, value 129.
    QCOMPARE(processing.pixelGrid()[3][5], uint32_t(100 + 8 * 5 + 3));
    QCOMPARE(processing.pixelGrid()[7][0], uint32_t(107));
}

void TestGesture::centroidWindow_data()
{
    QTest::addColumn<DataProcessing::Grid>("grid");
    QTest::addColumn<double>("column");
    QTest::addColumn<double>("row");
    QTest::addColumn<double>("mean");

    // Pixels count equally whatever their distance: column (1 + 3) / 2 = 2, row (2 + 6) / 2 = 4,
    // mean (50 + 10000) / 2 = 5025.
    QTest::newRow("bounds 50 and 10000 are inside")
        << gridOf(toValues({{1, 2, 50}, {3, 6, 10000}})) << 2.0 << 4.0 << 5025.0;
    QTest::newRow("49 and 10001 are outside")
        << gridOf(toValues({{1, 2, 49}, {3, 6, 10001}, {5, 0, 1000}})) << 5.0 << 0.0 << 1000.0;
    QTest::newRow("no pixel in the window is undefined")
        << gridOf(toValues({{1, 1, 16003000}})) << qQNaN() << qQNaN() << qQNaN();
}

void TestGesture::centroidWindow()
{
    QFETCH(DataProcessing::Grid, grid);
    QFETCH(double, column);
    QFETCH(double, row);
    QFETCH(double, mean);

    // Starting at 0 means that the NaN of the undefined case has to be written by the call.
    // QCOMPARE takes two NaN as equal, unlike ==.
    double foundColumn = 0;
    double foundRow = 0;
    double foundMean = 0;
    DataProcessing::computeCentroid(grid, foundColumn, foundRow, foundMean, 50, 10000);
    QCOMPARE(foundColumn, column);
    QCOMPARE(foundRow, row);
    QCOMPARE(foundMean, mean);
}

void TestGesture::largestJump_data()
{
    QTest::addColumn<DataProcessing::Grid>("grid");
    QTest::addColumn<bool>("alongColumns");
    QTest::addColumn<int>("line");

    using M = std::array<uint32_t, 8>;
    // Line i is compared with line i + 2. Columns 1 to 3 and 2 to 4 both rise by 300, and the
    // earlier start, 1, is the result.
    QTest::newRow("rise of 300 from column 1 to 3")
        << lines(M{1000, 1000, 1000, 1300, 1300, 1300, 1300, 1300}, true) << true << 1;
    QTest::newRow("rows") << lines(M{0, 0, 0, 0, 500, 900, 900, 900}, false) << false << 3;
    QTest::newRow("the largest rise wins") << lines(M{0, 0, 300, 300, 1000, 1000, 1000, 1000}, true) << true << 2;
    QTest::newRow("equal rises keep the earlier line") << lines(M{0, 0, 0, 300, 300, 600, 600, 900}, true) << true << 1;
    // With no rise above 200 the result is 0, the same number as the index of the first line.
    QTest::newRow("a rise of exactly 200 does not count")
        << lines(M{0, 0, 200, 200, 200, 200, 200, 200}, true) << true << 0;
    // The means are unsigned, so a plain difference of 0 and 5000 would wrap to a huge rise.
    QTest::newRow("falls do not count") << lines(M{5000, 5000, 0, 0, 0, 0, 0, 0}, true) << true << 0;
    QTest::newRow("a line of codes counts as 0") << lines(M{16001000, 16001000, 0, 0, 0, 300, 0, 0}, true) << true << 3;
    QTest::newRow("the other direction sees no rise")
        << lines(M{1000, 1000, 1000, 1300, 1300, 1300, 1300, 1300}, true) << false << 0;
}

void TestGesture::largestJump()
{
    QFETCH(DataProcessing::Grid, grid);
    QFETCH(bool, alongColumns);
    QFETCH(int, line);
    DataProcessing processing;
    QCOMPARE(processing.findLargestJump(grid, alongColumns), line);
}

void TestGesture::quadrantMeans()
{
    DataProcessing::Grid grid{};
    for (int column = 0; column < 8; ++column)
        for (int row = 0; row < 8; ++row)
            grid[column][row] = column * 10 + row;
    uint32_t q1 = 0, q2 = 0, q3 = 0, q4 = 0;
    DataProcessing::quadrantMeans(grid, q1, q2, q3, q4);
    // Columns 0 to 3 average 15 and rows 0 to 3 average 1.5, so 15 * 1 + 1.5 = 16.5 is cut to 16.
    // The others are 56.5, 20.5 and 60.5, cut the same way.
    QCOMPARE(q1, 16u);
    QCOMPARE(q2, 56u);
    QCOMPARE(q3, 20u);
    QCOMPARE(q4, 60u);
}

QTEST_APPLESS_MAIN(TestGesture)
#include "tst_gesture.moc"
