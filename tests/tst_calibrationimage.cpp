/*
 * Checks the byte layout of the calibration images and the arithmetic that fills them.
 * initTestCase() builds one imager and one range image from tables with a few chosen errors; the
 * tests then read single fields, write fine offsets and parse the images back into tables. Images
 * and tables are shared by all the tests, so a test that changes one works on a copy.
 */
#include "CalibrationImage.h"

#include <QtTest>

#include <vector>

using Image = std::vector<uint8_t>;
Q_DECLARE_METATYPE(Image)

namespace {

DllErrorTable sizedTable(int rows, int cols, int steps)
{
    DllErrorTable table;
    DllErrorComputation::resizeTable3D(table, unsigned(rows), unsigned(cols), unsigned(steps));
    return table;
}

int fieldAt(const Image& image, int at, int width)
{
    // The image holds unsigned bytes, so a one-byte field is made signed here: 0xF4 reads as -12,
    // the imager's last error.
    return width == 1 ? int(int8_t(image[size_t(at)])) : int(CalibrationImage::readInt16(image.data(), at));
}

}

class TestCalibrationImage : public QObject
{
    Q_OBJECT

private:
    DllErrorTable imager20 = sizedTable(8, 8, 26);
    DllErrorTable range20 = sizedTable(1, 1, 26);
    DllErrorTable range10 = sizedTable(1, 1, 50);
    Image imagerImage;
    Image rangeImage;

private slots:
    // Qt Test calls this once, before the first test. The chosen entries are the first ones, one
    // in the middle and the last one, so a wrong index order or a wrong end of the table shows up;
    // their fractions on both sides of zero show the rounding.
    void initTestCase()
    {
        imager20[0][0][0] = -0.7;
        imager20[0][0][1] = 1.6;
        imager20[0][0][2] = -1.6;
        imager20[3][4][5] = 127.2;
        imager20[7][7][25] = -12.6;
        // The values are offset, fine offset, DLL step, temperature, table and number of steps.
        imagerImage = CalibrationImage::imager(24, 10, {175.37, 0, 320.19, -2.5, &imager20, 26});
        range20[0][0][0] = -0.12;
        range20[0][0][1] = 0.26;
        range20[0][0][25] = -1.56;
        range10[0][0][0] = 12.34;
        // In tenths this is -32768, the lowest 16-bit value; the half added makes it -32767 in the
        // image.
        range10[0][0][49] = -3276.8;
        rangeImage = CalibrationImage::range(24, 10, {500.27, 0, 320.17, 3250.6, &range20, 26},
                                             {-3.26, 0, 331.0, -3250.6, &range10, 50});
    }

    void imagesHaveTheirSizes()
    {
        // The imager has 12 bytes of header and 8 * 8 * 26 = 1664 one-byte errors. The range
        // product has 12 + 26 * 2 = 64 bytes for 20 MHz, then 8 + 50 * 2 = 108 for 10 MHz.
        QCOMPARE(int(imagerImage.size()), 1676);
        QCOMPARE(int(rangeImage.size()), 172);
    }

    // Errors go in with a half added and truncated toward zero: whole mm for the imager, 0.1 mm for the
    // range product.
    void fieldsSitAtTheirOffsets_data()
    {
        QTest::addColumn<bool>("range");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("value");
        auto row = [](bool isRange, const char* name, int at, int width, int value) {
            QTest::newRow(qPrintable(QString(isRange ? "range " : "imager ") + name))
                << isRange << at << width << value;
        };
        auto imager = [&row](const char* name, int at, int width, int value) { row(false, name, at, width, value); };
        auto range = [&row](const char* name, int at, int width, int value) { row(true, name, at, width, value); };
        // These fields have the same place and value in both images.
        for (bool isRange : {false, true}) {
            row(isRange, "year", 0, 1, 24);
            row(isRange, "week", 1, 1, 10);
            row(isRange, "constant 2", 2, 1, 2);
            row(isRange, "constant 1", 3, 1, 1);
            row(isRange, "fine offset 20 MHz", 6, 2, 0);
        }
        // The imager's offset and DLL step are stored in tenths of a millimetre and cut off:
        // 1753.7 becomes 1753.
        imager("offset 175.37 mm", 4, 2, 1753);
        imager("DLL step 320.19 mm", 8, 2, 3201);
        imager("temperature -2.5 away from zero", 10, 2, -3);
        // -0.7 + 0.5 = -0.2 becomes 0, 1.6 + 0.5 = 2.1 becomes 2, and -1.6 + 0.5 = -1.1 becomes
        // -1.
        imager("error -0.7", 12, 1, 0);
        imager("error 1.6", 13, 1, 2);
        imager("error -1.6", 14, 1, -1);
        // Steps run fastest, then columns, then rows: 12 + 28 * 26 + 5 = 745. The value 127 is the
        // largest a signed byte can hold.
        imager("error of row 3, column 4, step 5", 12 + (3 * 8 + 4) * 26 + 5, 1, 127);
        imager("last error -12.6", 1675, 1, -12);
        // Unlike the imager's, the range product's offset gets the half added: 5002.7 + 0.5 =
        // 5003.2 becomes 5003.
        range("offset 500.27 mm", 4, 2, 5003);
        range("DLL step 320.17 mm", 8, 2, 3202);
        range("temperature 3250.6", 10, 2, 3251);
        range("error -0.12", 12, 2, 0);
        range("error 0.26", 14, 2, 3);
        range("last 20 MHz error -1.56", 62, 2, -15);
        // The 10 MHz block starts at 64, behind the last 20 MHz error at 62, and repeats the order
        // of the fields from 4 on.
        range("offset 10 MHz -3.26 mm", 64, 2, -32);
        range("fine offset 10 MHz", 66, 2, 0);
        range("DLL step 10 MHz", 68, 2, 3310);
        range("temperature 10 MHz -3250.6 truncated", 70, 2, -3250);
        range("first 10 MHz error 12.34", 72, 2, 123);
        range("last 10 MHz error -3276.8", 170, 2, -32767);
    }

    void fieldsSitAtTheirOffsets()
    {
        QFETCH(bool, range);
        QFETCH(int, at);
        QFETCH(int, width);
        QFETCH(int, value);
        QCOMPARE(fieldAt(range ? rangeImage : imagerImage, at, width), value);
    }

    void fineOffsetIsWrittenLittleEndian()
    {
        Image image = rangeImage;
        CalibrationImage::setFineOffset(image, CalibrationImage::fineOffset20At, -9);
        CalibrationImage::setFineOffset(image, CalibrationImage::fineOffset10At, 0x0107);
        // -9 is 0xFFF7 as a 16-bit number, and the low byte comes first.
        QCOMPARE(int(image[6]), 0xF7);
        QCOMPARE(int(image[7]), 0xFF);
        QCOMPARE(int(image[66]), 0x07);
        QCOMPARE(int(image[67]), 0x01);
        // With the four bytes put back the images must be equal, which shows that nothing else was
        // written.
        image[6] = rangeImage[6];
        image[7] = rangeImage[7];
        image[66] = rangeImage[66];
        image[67] = rangeImage[67];
        QCOMPARE(image, rangeImage);
    }

    void fineOffsetMovesTheMeanOntoTheReference_data()
    {
        QTest::addColumn<bool>("range");
        QTest::addColumn<int>("reference");
        QTest::addColumn<double>("mean");
        QTest::addColumn<int>("fineOffset");
        // 150 - 147.96 + 0.05 = 2.09: whole millimetres, truncated.
        QTest::newRow("imager short of the reference") << false << 150 << 147.96 << 20;
        QTest::newRow("imager beyond the reference") << false << 150 << 152.5 << -20;
        // 0.98 + 0.05 = 1.03 gives 1 mm, or 10 tenths; without the added 0.05 it would be 0.
        QTest::newRow("imager 0.98 mm short") << false << 150 << 149.02 << 10;
        QTest::newRow("imager on the reference") << false << 150 << 150.0 << 0;
        // Aimed 20 mm beyond the reference, in tenths.
        QTest::newRow("range short of the aim") << true << 500 << 519.3 << 7;
        // 520 - 521.0 is -10 tenths; adding a half and truncating gives -9.
        QTest::newRow("range beyond the aim") << true << 500 << 521.0 << -9;
        // 520 - 5000 would be -44800 tenths, which a 16-bit field cannot hold, so the lowest value
        // is expected.
        QTest::newRow("range far off stays in the field") << true << 500 << 5000.0 << -32768;
    }

    void fineOffsetMovesTheMeanOntoTheReference()
    {
        QFETCH(bool, range);
        QFETCH(int, reference);
        QFETCH(double, mean);
        QFETCH(int, fineOffset);
        QCOMPARE(int(range ? CalibrationImage::rangeFineOffset(reference, mean)
                           : CalibrationImage::imagerFineOffset(reference, mean)),
                 fineOffset);
    }

    void readBackFillsTheTables_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("parsed20");
        QTest::addColumn<int>("parsed10");
        QTest::newRow("imager") << 2 << 1676 << QString() << 1664 << 0;
        // 100 bytes less the 12 of the header leave 88 one-byte errors.
        QTest::newRow("imager short") << 2 << 100 << "Error in readCalibrationData: l>= numData 20 MHz" << 88 << 0;
        QTest::newRow("range") << 1 << 172 << QString() << 26 << 50;
        QTest::newRow("range short in 20 MHz")
            << 1 << 40 << "Error in readCalibrationData: l>= numData 40 > 40  20 MHz" << 14 << 0;
        // All 26 errors of 20 MHz fit; the 28 bytes from 72 to 99 hold 14 errors of 10 MHz.
        QTest::newRow("range short in 10 MHz")
            << 1 << 100 << "Error in readCalibrationData: l>= numData 100 > 100  10 MHz" << 26 << 14;
        // An unknown device type gives no error text and leaves both tables alone.
        QTest::newRow("unknown product") << 0 << 1676 << QString() << 0 << 0;
    }

    // The tables keep what was parsed before an image ran out; the rest stays as it was (here 99).
    void readBackFillsTheTables()
    {
        QFETCH(int, deviceType);
        QFETCH(int, length);
        QFETCH(QString, error);
        QFETCH(int, parsed20);
        QFETCH(int, parsed10);
        const bool range = deviceType == 1;
        const Image& source = range ? rangeImage : imagerImage;
        // The answer holds exactly length bytes, as a cut-off reply would.
        const std::vector<int8_t> answer(source.cbegin(), source.cbegin() + length);
        const DllErrorTable& written20 = range ? range20 : imager20;
        DllErrorTable read20 = written20;
        DllErrorTable read10 = range10;
        // Moves each entry 99 away from the value that was written, so a parsed entry can be told
        // from an untouched one.
        DllErrorComputation::subtractOffset(read20, 99.0);
        DllErrorComputation::subtractOffset(read10, 99.0);
        const DllErrorTable untouched20 = read20;
        const DllErrorTable untouched10 = read10;
        QCOMPARE(CalibrationImage::parseDllErrors(answer.data(), length, deviceType, read20, 26, read10, 50), error);
        // Counts entries in image order over rows, columns and steps, so that it can be compared
        // with parsed20.
        int entry = 0;
        for (size_t r = 0; r < read20.size(); ++r)
            for (size_t c = 0; c < read20[r].size(); ++c)
                for (size_t s = 0; s < 26; ++s, ++entry) {
                    const double stored = fieldAt(source, range ? 12 + 2 * entry : 12 + entry, range ? 2 : 1);
                    const double expected = entry < parsed20 ? (range ? stored / 10.0 : stored) : untouched20[r][c][s];
                    QCOMPARE(read20[r][c][s], expected);
                }
        for (int s = 0; s < 50; ++s) {
            const double expected = s < parsed10 ? fieldAt(source, 72 + 2 * s, 2) / 10.0 : untouched10[0][0][size_t(s)];
            QCOMPARE(read10[0][0][size_t(s)], expected);
        }
    }
};

QTEST_APPLESS_MAIN(TestCalibrationImage)
#include "tst_calibrationimage.moc"
