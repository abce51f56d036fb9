/*
 * Tests the calibration record from its file name through its JSON document to the zip archive on
 * disk. One helper fills two sweeps and two error tables held by the test object and hands out a
 * record that points at them, so a record is usable only while that object lives. The archive
 * tests follow the order a caller needs: names first, then the JSON text, then the write. The
 * result is read back with outside tools and compared with the document built in memory.
 */
#include "ArchiveReader.h"
#include "CalibrationRecord.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The odd second matters: file names stop at the minute (0907), while zip times count in steps of
// two seconds, so 41 is read back as 40.
const QDateTime recordTime(QDate(2024, 3, 5), QTime(9, 7, 41));

// Sorted here because the expected lists are sorted the same way, which makes the comparison
// independent of key order.
QStringList keysOf(const QJsonObject& object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// Every kind of failure gives an empty array, so a caller that expects some output sees it as a
// plain mismatch.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not be started, so a missing tool
    // takes the same path as a timeout of 30 seconds or a nonzero exit code.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

}

class TestCalibrationRecord : public QObject
{
    Q_OBJECT

private:
    // These members outlive each record that content() returns, which holds only raw pointers to
    // them. Their values stay between test functions, but content() writes the same cells on each
    // call.
    std::unique_ptr<MeasurementDataset> sweep10 = std::make_unique<MeasurementDataset>();
    std::unique_ptr<MeasurementDataset> sweep20 = std::make_unique<MeasurementDataset>();
    DllErrorTable dllError10;
    DllErrorTable dllError20;

    // Device type 1 gives a single pixel and a 172-byte image; any other type gives 8 x 8 pixels
    // and 1676 bytes. The record is the input for both document() and json().
    CalibrationRecord::Content content(int deviceType)
    {
        const bool range = deviceType == 1;
        const int pixels = range ? 1 : 8;
        // The tables must have their size before the cells below are written, since index 49
        // exists only once the third dimension is 50.
        DllErrorComputation::resizeTable3D(dllError20, pixels, pixels, 26);
        DllErrorComputation::resizeTable3D(dllError10, pixels, pixels, 50);
        // Digits beyond the third decimal tell cutting from rounding: -2.34567 must become -2.345,
        // not -2.346, and 7.0009 must become 7.0, not 7.001.
        dllError20[0][0][3] = -2.34567;
        dllError10[0][0][49] = 7.0009;
        // Frame 1 and step 25 are the last of 2 frames and 26 steps, so an export loop that stops
        // one short loses this value.
        sweep20->distance(0, 0, 1, 25) = 123.45678;
        sweep20->amplitude(0, 0, 0, 1) = 1005.9999;
        sweep20->dcs(3, 0, 0, 1, 2) = -417.0;
        // Held in hundredths: 3251 appears in the document as 32.51.
        sweep20->temperature(1, 25) = 3251;
        sweep10->distance(0, 0, 1, 49) = -1.23456;
        CalibrationRecord::Content record;
        record.deviceType = deviceType;
        record.major = 3;
        record.minor = 12;
        record.chipId = 12;
        record.waferId = 345;
        record.amplSet10 = range ? 37200 : 0;
        record.intTimeSet10 = range ? 310 : 0;
        // Set for both kinds of product, although the document of type 1 must show 0 instead of
        // 42.
        record.amplitudeDiff = 42;
        record.amplSet20 = 1005;
        record.intTimeSet20 = 335;
        record.dllStep10 = range ? 320 : 0;
        record.dllStep20 = 320;
        record.image.assign(range ? 172 : 1676, 0);
        record.image[4] = 0xFE;
        record.image[5] = 0xFF;
        record.rows = pixels;
        record.cols = pixels;
        record.frames = 2;
        record.steps10 = 50;
        record.steps20 = 26;
        record.sweep10 = sweep10.get();
        record.sweep20 = sweep20.get();
        record.dllError10 = &dllError10;
        record.dllError20 = &dllError20;
        return record;
    }

private slots:
    void namesCarryDateChipWaferAndProduct_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QString>("base");
        QTest::newRow("imager") << 2 << "DAT_240305_0907_C00012_W00345_QUADRA_calibration";
        QTest::newRow("range product") << 1 << "DAT_240305_0907_C00012_W00345_LINEA_calibration";
        // Type 0 shares the name of type 2; only type 1 changes that part.
        QTest::newRow("unknown product") << 0 << "DAT_240305_0907_C00012_W00345_QUADRA_calibration";
    }

    void namesCarryDateChipWaferAndProduct()
    {
        QFETCH(int, deviceType);
        QFETCH(QString, base);
        const CalibrationRecord::Names names =
            CalibrationRecord::names("/records/CalibrationData", recordTime, 12, 345, deviceType);
        QCOMPARE(names.archivePath, "/records/CalibrationData/" + base + ".json.zip");
        QCOMPARE(names.entryName, base + ".json");
    }

    void runsInTheSameMinuteKeepTheirRecords()
    {
        QTemporaryDir directory;
        const QString base = directory.filePath("DAT_240305_0907_C00012_W00345_QUADRA_calibration");
        // Empty files are enough, because a name counts as taken by its presence alone. With the
        // plain name and _2 gone, the next free number is 3, and the entry inside the archive must
        // carry the same suffix.
        for (const QString& taken : {base + ".json.zip", base + "_2.json.zip"}) {
            QFile file(taken);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const CalibrationRecord::Names names = CalibrationRecord::names(directory.path(), recordTime, 12, 345, 2);
        QCOMPARE(names.archivePath, base + "_3.json.zip");
        QCOMPARE(names.entryName, "DAT_240305_0907_C00012_W00345_QUADRA_calibration_3.json");
    }

    void documentHoldsTheKeysOfItsProduct_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QStringList>("keys");
        const QStringList common{
            "amplSet20",    "amplitude20Raw", "amplitudeDiff", "calibrationData",     "chipId",
            "dcs20Raw",     "distance20Raw",  "dllError20",    "dllStepCalculated20", "identification",
            "intTimeSet20", "major",          "minor",         "temperature20Raw",    "waferId"};
        // Type 1 adds eight keys for the 10 MHz sweep to the common ones. For the imager these
        // keys must be absent, not present with zero values.
        QStringList range =
            common + QStringList{"amplSet10",  "amplitude10Raw",      "dcs10Raw",     "distance10Raw",
                                 "dllError10", "dllStepCalculated10", "intTimeSet10", "temperature10Raw"};
        QStringList imager = common;
        range.sort();
        imager.sort();
        QTest::newRow("imager") << 2 << imager;
        QTest::newRow("range product") << 1 << range;
    }

    void documentHoldsTheKeysOfItsProduct()
    {
        QFETCH(int, deviceType);
        QFETCH(QStringList, keys);
        const bool range = deviceType == 1;
        const QJsonObject document = CalibrationRecord::document(content(deviceType));
        QCOMPARE(keysOf(document), keys);
        QCOMPARE(document["amplitudeDiff"].toVariant(), QVariant(range ? 0.0 : 42.0));
        QCOMPARE(document["chipId"].toInt(), 12);
        QCOMPARE(document["minor"].toInt(), 12);
        const QJsonArray image = document["calibrationData"].toArray();
        // The 172 bytes pair up into 86 int16 values, while the imager's 1676 bytes stay single
        // int8 values.
        QCOMPARE(image.size(), range ? 86 : 1676);
        // Bytes 4 and 5 are FE FF: one int16 of -2, or the int8 values -2 and -1.
        QCOMPARE(image[range ? 2 : 4].toInt(), -2);
        // For type 1, element 3 covers bytes 6 and 7, which are still zero.
        QCOMPARE(image[range ? 3 : 5].toInt(), range ? 0 : -1);
        const QJsonArray distance = document["distance20Raw"].toArray();
        QCOMPARE(distance.size(), range ? 1 : 8);
        QCOMPARE(distance[0].toArray().size(), range ? 1 : 8);
        QCOMPARE(distance[0][0].toArray().size(), 2);
        QCOMPARE(distance[0][0][1].toArray().size(), 26);
        // A missing element would read as 0, so the nonzero value also proves that the path of
        // indexes exists.
        QCOMPARE(distance[0][0][1][25].toDouble(), 123.456);
        QCOMPARE(document["amplitude20Raw"][0][0][0][1].toDouble(), 1005.999);
        QCOMPARE(document["dcs20Raw"].toArray().size(), 4);
        QCOMPARE(document["dcs20Raw"][3][0][0][1][2].toDouble(), -417.0);
        QCOMPARE(document["temperature20Raw"][1][25].toDouble(), 32.51);
        QCOMPARE(document["dllError20"][0][0][3].toDouble(), -2.345);
        if (range) {
            QCOMPARE(document["distance10Raw"][0][0][1][49].toDouble(), -1.234);
            QCOMPARE(document["dllError10"][0][0][49].toDouble(), 7.0);
            QCOMPARE(document["temperature10Raw"].toArray().size(), 2);
            QCOMPARE(document["temperature10Raw"][0].toArray().size(), 50);
        }
    }

    // Read back with the standard tools, not the program's own code.
    void archiveHoldsTheDocumentAsItsOnlyEntry()
    {
        QTemporaryDir directory;
        const CalibrationRecord::Names names = CalibrationRecord::names(directory.path(), recordTime, 12, 345, 2);
        const CalibrationRecord::Content record = content(2);
        QVERIFY(CalibrationRecord::writeArchive(names.archivePath, names.entryName, CalibrationRecord::json(record),
                                                recordTime));
        // Also shows that the write leaves no temporary file beside the archive.
        QCOMPARE(QDir(directory.path()).entryList(QDir::Files), QStringList{QFileInfo(names.archivePath).fileName()});
        // Prints one line per entry with the compression method, the two deflate option bits and
        // the time. The single expected line therefore proves there is one entry, with method 8
        // (deflate) and option bits 0.
        const QByteArray entries = run("python3",
                                       {"-c",
                                        "import sys, zipfile\n"
                                        "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                                        "    print(i.filename, i.compress_type, i.flag_bits & 6, i.date_time)",
                                        names.archivePath});
        QCOMPARE(entries, names.entryName.toUtf8() + " 8 0 (2024, 3, 5, 9, 7, 40)\n");
        const QByteArray text = unzippedEntry(names.archivePath, names.entryName);
        // Fixes the text layout, four spaces per level and keys in order, which the parsed
        // comparison below cannot see.
        QVERIFY(text.startsWith("{\n    \"amplSet20\": 1005,\n    \"amplitude20Raw\": [\n        [\n"));
        QCOMPARE(QJsonDocument::fromJson(text).object(), CalibrationRecord::document(record));
    }

    void failedWriteLeavesNoArchiveAndKeepsAnEarlierOne()
    {
        QTemporaryDir directory;
        const QString earlier = directory.filePath("earlier.json.zip");
        QVERIFY(CalibrationRecord::writeArchive(earlier, "earlier.json", "{}", recordTime));
        // Read inside a lambda so that the file is closed again before the next write tries the
        // same path.
        const QByteArray earlierBytes = [&earlier] {
            QFile file(earlier);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        // A name taken meanwhile is not replaced.
        QVERIFY(!CalibrationRecord::writeArchive(earlier, "later.json", "{\"later\": 1}", recordTime));
        // The parent directory does not exist, so the archive cannot be created.
        QVERIFY(!CalibrationRecord::writeArchive(directory.filePath("missing/x.json.zip"), "x.json", "{}", recordTime));
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlierBytes);
        // Neither failed attempt may leave a partial file behind.
        QCOMPARE(QDir(directory.path()).entryList(QDir::Files), QStringList{"earlier.json.zip"});
    }

    void cutKeepsThreeDecimalsTowardZero_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("cut");
        QTest::newRow("positive") << 123.45678 << 123.456;
        // Rounding down would give -1.235 here; cutting toward zero gives -1.234.
        QTest::newRow("negative") << -1.23456 << -1.234;
        QTest::newRow("whole") << 150.0 << 150.0;
        // Cutting may leave a negative zero, which compares equal to 0.0.
        QTest::newRow("below a thousandth") << -0.0009 << 0.0;
    }

    void cutKeepsThreeDecimalsTowardZero()
    {
        QFETCH(double, value);
        QFETCH(double, cut);
        QCOMPARE(CalibrationRecord::cut(value), cut);
    }
};

QTEST_GUILESS_MAIN(TestCalibrationRecord)
#include "tst_calibrationrecord.moc"
