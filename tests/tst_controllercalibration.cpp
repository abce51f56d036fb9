/*
 * Runs the calibration controller against a simulated module and checks the commands that reach
 * the module, the lines printed on the console and the data recorded. A Rig joins the module, the
 * application context, the controller and a clock that is moved on by the test, so that runs of
 * many minutes pass quickly. Tests first make sure the rig opened, mostly call init to set the
 * run's size and clear the logs, and then start one operation. Expected values come from the
 * simulated scene or from counting packets and steps. The later tests cover the whole path from
 * sweep to corrected distances and the record on disk.
 */
#include "ApplicationContext.h"
#include "ArchiveReader.h"
#include "CalibrationConsole.h"
#include "CalibrationScene.h"
#include "CalibrationImage.h"
#include "ControllerCalibration.h"
#include "LinkTestSupport.h"
#include "ModuleFixture.h"
#include "SteppingClock.h"
#include "WorkingDirectory.h"
#include "WireLog.h"
#include "comlib/CommandCode.h"

#include <QDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

using Product = SimulatedModule::Product;
using Fault = SimulatedModule::Fault;
using Operation = std::function<bool(ControllerCalibration&)>;
// Qt Test keeps column values in QVariant, so the types used in addColumn and QFETCH must be known
// to the meta-type system.
Q_DECLARE_METATYPE(Product)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Operation)

namespace {

constexpr uint8_t frameCode = ComLib::COMMAND_GET_DCS_DISTANCE_AMPLITUDE;
constexpr uint8_t amplitudeCode = ComLib::COMMAND_GET_DISTANCE_AMPLITUDE;
constexpr uint8_t temperatureCode = ComLib::COMMAND_GET_TEMPERATURE;
constexpr uint8_t dllStepCode = ComLib::COMMAND_SET_DLL_STEP;
constexpr uint8_t flashCode = ComLib::COMMAND_WRITE_CALIBRATION_DATA;
// Compared word for word with what the controller prints, as is the cancel line below; a change of
// wording there has to be made here too.
const QString stoppedLine = QStringLiteral("Calibration stopped: the module does not answer");
const QString cancelLine = QStringLiteral("Calibration is breaked !!!");

int typeOf(Product product)
{
    // The same number serves as device type for the link, as argument of initCalibration and as
    // type for the DLL error setup.
    return product == Product::Imager ? 2 : 1;
}

int pixelsOf(Product product)
{
    // Edge length of the pixel field, used for rows and columns alike: 8 gives 64 pixels, 1 gives
    // a single pixel.
    return product == Product::Imager ? 8 : 1;
}

// A module on the calibration rig, opened as the program opens it, and a controller on a clock that
// moves on by clockStep at every reading.
struct Rig
{
    // Members are initialised in the order of their declaration, not of this list, so fixture and
    // context exist before the controller, and the controller before the console that takes it.
    explicit Rig(Product product, qint64 clockStep = 0, const CalibrationScene::Setup& setup = {})
        : fixture(product), calibration(&context), clock(new SteppingClock(clockStep)), console(calibration),
          product(product)
    {
        // The scene is in place before the link opens the module, so no answer comes from another
        // scene.
        fixture.module().setScene(std::make_unique<CalibrationScene>(setup));
        // A constructor cannot use QVERIFY to end the test, so the result is kept in opened and
        // each test that builds a Rig checks it before going on.
        opened = fixture.isValid() && openFirstModule(context.device);
        // The link opens every module with 16-bit DCS samples; the range module sends 32-bit ones.
        context.device.setDeviceType(uint(typeOf(product)));
        // The controller takes ownership of the clock here. The rig keeps the plain pointer to set
        // hooks and read waiting times, and must not delete it.
        calibration.setClock(std::unique_ptr<CalibrationClock>(clock));
        fixture.module().clearLog();
    }

    SimulatedModule& module() { return fixture.module(); }
    int type() const { return typeOf(product); }
    void init(int frames)
    {
        // Sets up a run with 50 and 26 as the DLL step counts, which are the sweep lengths used at
        // 10 and 20 MHz. Log and console are cleared afterwards, so tests that check the set-up
        // commands themselves must call initCalibration directly.
        const uint16_t pixels = uint16_t(pixelsOf(product));
        calibration.initCalibration(4, pixels, pixels, uint16_t(frames), 50, 26, type());
        module().clearLog();
        console.clear();
    }
    int count(uint8_t code) { return fixture.module().receivedCommandCodes().count(code); }

    // Declared first, so it is built before and destroyed after the other members and can take in
    // debug lines from their whole lifetime.
    DebugLog debugLines;
    ModuleFixture fixture;
    ApplicationContext context;
    ControllerCalibration calibration;
    SteppingClock* clock;
    CalibrationConsole console;
    Product product;
    bool opened = false;
};

std::vector<uint8_t> patternImage(int size)
{
    std::vector<uint8_t> image(static_cast<size_t>(size));
    // Since 7 is odd, the byte values repeat only after 256 entries: 3, 10, 17 and so on, with 255
    // at index 36 followed by 6. A packet written to a neighbouring offset would thus be noticed.
    for (int i = 0; i < size; ++i)
        image[size_t(i)] = uint8_t(i * 7 + 3);
    return image;
}

double meanDistance(const MeasurementDataset& ds, int pixels, int frames, int step)
{
    // Averages one DLL step over all pixels and frames. Both counts must be above 0, as the sum is
    // divided by their product.
    double sum = 0.0;
    for (int r = 0; r < pixels; ++r)
        for (int c = 0; c < pixels; ++c)
            for (int f = 0; f < frames; ++f)
                sum += ds.distance(r, c, f, step);
    return sum / (pixels * pixels * frames);
}

}

class TestControllerCalibration : public QObject
{
    Q_OBJECT

private slots:
    void setUpSendsTheRunSettings()
    {
        Rig rig(Product::Imager);
        QVERIFY(rig.opened);
        // Called directly instead of through init, which would clear the commands and console
        // lines that are checked next.
        rig.calibration.initCalibration(4, 8, 8, 3, 50, 26, 2);
        QCOMPARE(describeCommands(rig.module()), (QStringList{"40 1", "49", "4C", "07 0 1", "05 1"}));
        QCOMPARE(rig.module().registerValue(11, 4), uint8_t(2));
        // Nothing writes the chip information on this link: the identifiers stay 0.
        QCOMPARE(rig.console.printed, (QStringList{"chipID:      0\nwaferID:     0", "# Calibration Mode: on"}));
    }

    void imageWriteGoesOutInPackets_data()
    {
        QTest::addColumn<Product>("product");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("packets");
        // 1676 / 4 = 419 data packets plus start and end give 421; for the range product 172 / 4 =
        // 43 gives 45.
        QTest::newRow("imager") << Product::Imager << 1676 << 421;
        QTest::newRow("range product") << Product::Range << 172 << 45;
    }

    // Start with guard code and size, one packet of four bytes for each offset, and an end packet that
    // repeats the last data packet.
    void imageWriteGoesOutInPackets()
    {
        QFETCH(Product, product);
        QFETCH(int, size);
        QFETCH(int, packets);
        Rig rig(product);
        QVERIFY(rig.opened);
        const std::vector<uint8_t> image = patternImage(size);
        QVERIFY(rig.calibration.writeCalibrationToFlash(image));
        const QList<QByteArray> frames = receivedCommandBytes(rig.module());
        QCOMPARE(frames.size(), packets);
        for (const QByteArray& frame : frames)
            QCOMPARE(uint8_t(frame.at(1)), flashCode);
        // Byte 1 of a frame is the command and byte 2 the kind of packet: 0 for start, 1 for data,
        // 2 for end. The guard code fills bytes 3 to 5 of the start packet, and the image size
        // follows from byte 6.
        QCOMPARE(frames.first().mid(2, 4), QByteArray::fromHex("00c3a55a"));
        QCOMPARE(ComLib::readU32(frames.first(), 6), uint32_t(size));
        // Frame 0 is the start packet, so data packet k is frame k + 1. For k = 2 that is frame 3
        // with offset 8 and image bytes 8 to 11.
        for (int k = 0; k < size / 4; ++k) {
            const QByteArray& frame = frames.at(k + 1);
            QCOMPARE(uint8_t(frame.at(2)), uint8_t(1));
            // The offset has three bytes. Four are read at once, and the mask drops the highest,
            // which is already the first data byte.
            QCOMPARE(ComLib::readU32(frame, 3) & 0xFFFFFF, uint32_t(4 * k));
            QCOMPARE(frame.mid(6, 4), QByteArray(reinterpret_cast<const char*>(image.data()) + 4 * k, 4));
        }
        QCOMPARE(uint8_t(frames.last().at(2)), uint8_t(2));
        QCOMPARE(frames.last().mid(3, 7), frames.at(frames.size() - 2).mid(3, 7));
        // Compares the image as the module stored it, so packets that look right but are put
        // together wrongly would still fail.
        QCOMPARE(rig.module().calibrationImage(), QByteArray(reinterpret_cast<const char*>(image.data()), size));
        QCOMPARE(rig.console.printed,
                 (QStringList{"Write calibration data to chip!",
                              "Caution: the data will be written in the register as sended, so combine \n uint8_t or "
                              "uint16_t to uint32",
                              "Write to Flash complete!"}));
    }

    // A write the module refuses is not reported as complete, and its packets stop.
    void refusedImageWriteFails()
    {
        Rig rig(Product::Imager);
        QVERIFY(rig.opened);
        const QByteArray factoryImage = rig.module().calibrationImage();
        Fault refused = Fault::nack();
        // Only one packet is refused, and later ones would be answered normally. The count of 1
        // below therefore shows that the controller stops by itself and does not merely fail again
        // and again.
        refused.times = 1;
        rig.module().setFault(flashCode, refused);
        QVERIFY(!rig.calibration.writeCalibrationToFlash(patternImage(1676)));
        QCOMPARE(rig.count(flashCode), 1);
        QCOMPARE(rig.console.printed.last(), QString("Write to Flash failed!"));
        QCOMPARE(rig.module().calibrationImage(), factoryImage);
    }

    void readBackParsesTheModuleImage_data()
    {
        QTest::addColumn<Product>("product");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("parsed");
        QTest::addColumn<QString>("error");
        // The imager holds 8 * 8 * 26 = 1664 one-byte entries from byte 12, which ends at 1676.
        // The range product holds 26 two-byte entries from byte 12 and 50 from byte 72, 76 in all,
        // which ends at 172.
        QTest::newRow("imager") << Product::Imager << 1676 << 1664 << QString();
        QTest::newRow("range product") << Product::Range << 172 << 76 << QString();
        // An image cut at 1000 bytes leaves 1000 - 12 = 988 entries for the imager. At 120 bytes
        // the range product gets its 26 entries for 20 MHz and (120 - 72) / 2 = 24 for 10 MHz, 50
        // together.
        QTest::newRow("imager short") << Product::Imager << 1000 << 988
                                      << "Error in readCalibrationData: l>= numData 20 MHz";
        QTest::newRow("range short") << Product::Range << 120 << 50
                                     << "Error in readCalibrationData: l>= numData 120 > 120  10 MHz";
    }

    // The image written is read back; the first read-back sets the module up for a run of its product.
    void readBackParsesTheModuleImage()
    {
        QFETCH(Product, product);
        QFETCH(int, length);
        QFETCH(int, parsed);
        QFETCH(QString, error);
        Rig rig(product);
        QVERIFY(rig.opened);
        const std::vector<uint8_t> image = patternImage(length);
        QVERIFY(rig.calibration.writeCalibrationToFlash(image));
        QVERIFY(rig.calibration.readCalibrationFromDevice(rig.type()));
        QCOMPARE(rig.module().registerValue(11, 4), uint8_t(2));
        // Rows without an error have an empty string, which is not among the printed lines, so
        // both sides are false.
        QCOMPARE(rig.console.printed.contains(error), !error.isEmpty());
        const bool range = product == Product::Range;
        int entry = 0;
        for (bool twentyMHz : {true, false}) {
            const DllErrorTable& table = rig.calibration.getDllError(twentyMHz);
            // Start of the error entries in the image: byte 12 for 20 MHz and byte 72 for 10 MHz.
            // Within a table all steps of one pixel lie together, then the next pixel follows.
            int at = twentyMHz ? 12 : 72;
            for (const auto& row : table)
                for (const auto& pixel : row)
                    for (double value : pixel) {
                        // Entries behind the cut must read 0. The others are signed: the range
                        // product stores tenths in 16 bits, so 25 means 2.5, while the imager
                        // stores one whole number in a byte, so 0xFF means -1.
                        const double expected = entry >= parsed ? 0.0
                            : range                             ? CalibrationImage::readInt16(image.data(), at) / 10.0
                                                                : double(int8_t(image[size_t(at)]));
                        QCOMPARE(value, expected);
                        at += range ? 2 : 1;
                        ++entry;
                    }
        }
        // The total also fixes the table sizes. For the imager 1664 is already reached by the 20
        // MHz table, so the 10 MHz table has to be without entries.
        QCOMPARE(entry, range ? 76 : 1664);
    }

    void sweepRecordsEveryStep_data()
    {
        QTest::addColumn<Product>("product");
        QTest::newRow("imager") << Product::Imager;
        QTest::newRow("range product") << Product::Range;
    }

    // The distances rise by the scene's DLL step and wrap at the unambiguous range; the DLL error
    // computation accepts the sweep.
    void sweepRecordsEveryStep()
    {
        QFETCH(Product, product);
        Rig rig(product);
        QVERIFY(rig.opened);
        rig.init(3);
        auto ds = std::make_unique<MeasurementDataset>();
        QCOMPARE(rig.calibration.measureDllSweep(*ds, 26, 3, true), 1);
        // A sweep reads one frame more than it records, 1 + 78 = 79, while temperatures are read
        // only for the 78 recorded frames.
        QCOMPARE(rig.count(frameCode), 1 + 26 * 3);
        QCOMPARE(rig.count(temperatureCode), 26 * 3);
        // 26 steps and a final return to step 0, which the module's own state confirms on the next
        // line.
        QCOMPARE(rig.count(dllStepCode), 27);
        QCOMPARE(rig.module().dllStep(), uint8_t(0));
        QStringList expectedLines{"set dll step for calibration"};
        for (int s = 0; s < 26; ++s)
            expectedLines << QString("dll step set to: %1").arg(s);
        expectedLines << "dll step set to: 0";
        QCOMPARE(rig.console.printed, expectedLines);
        // Step lines replace one another on the console, so printed holds all of them but shown
        // holds only what is left at the end.
        QCOMPARE(rig.console.shown, QStringList{"dll step set to: 0"});
        const CalibrationScene scene{CalibrationScene::Setup()};
        const int pixels = pixelsOf(product);
        // Steps 22 and 23 lie on both sides of the wrap. Starting at 175 mm with 320 mm a step and
        // no pixel error, step 22 is at 7215 mm, and step 23 at 7535 mm, which reads as 35 mm.
        for (int s : {0, 1, 22, 23, 25})
            for (int f = 0; f < 3; ++f) {
                const double raw = std::fmod(scene.rawDistanceMm(product == Product::Imager, 0, s, 1), 7500.0);
                QVERIFY2(std::fabs(ds->distance(0, 0, f, s) - raw) <= 0.6, qPrintable(QString::number(s)));
                // Temperatures are kept in hundredths of a degree, so 3250 is 32.50 C.
                QCOMPARE(ds->temperature(f, s), 3250.0);
                QVERIFY(ds->amplitude(pixels - 1, pixels - 1, f, s) > 0.0);
            }
        DllErrorTable table;
        DllErrorComputation twenty(*ds, table, DllErrorComputation::setupFor(rig.type(), true, pixels, pixels, 3, 26));
        // Both products go through the imager computation here, because it needs only the 20 MHz
        // sweep; the range computation takes a 10 MHz sweep as well.
        QCOMPARE(DllErrorComputation::computeImager(twenty), DllErrorComputation::Outcome::Done);
        QVERIFY2(twenty.measuredDllStep() > 319.0 && twenty.measuredDllStep() < 321.0,
                 qPrintable(QString::number(twenty.measuredDllStep())));
    }

    void temperatureRuleRestartsOnce_data()
    {
        QTest::addColumn<Product>("product");
        QTest::addColumn<bool>("check");
        QTest::addColumn<qint64>("clockStep");
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("restarts");
        QTest::addColumn<double>("firstTemperature");
        QTest::newRow("imager") << Product::Imager << true << qint64(1000) << true << 1 << 3450.0;
        QTest::newRow("range product") << Product::Range << true << qint64(1000) << true << 1 << 3450.0;
        QTest::newRow("check off") << Product::Imager << false << qint64(1000) << true << 0 << 3250.0;
        // The second pass ends 2,000,000 ms after the first began.
        QTest::newRow("past 30 minutes") << Product::Imager << true << qint64(1000000) << false << 1 << 3450.0;
    }

    // The temperature rises by 2 degrees after ten answers: the third frame of step 3 sees it.
    void temperatureRuleRestartsOnce()
    {
        QFETCH(Product, product);
        QFETCH(bool, check);
        QFETCH(qint64, clockStep);
        QFETCH(bool, done);
        QFETCH(int, restarts);
        QFETCH(double, firstTemperature);
        CalibrationScene::Setup setup;
        setup.temperatureJumpAfterReads = 10;
        Rig rig(product, clockStep, setup);
        QVERIFY(rig.opened);
        rig.init(3);
        auto ds = std::make_unique<MeasurementDataset>();
        // In the row past 30 minutes the sweep is recorded to its end and the time limit still
        // makes the result false. Callers must therefore go by the return value, not by a dataset
        // that looks complete.
        QCOMPARE(rig.calibration.measureDllSweepTempControlled(*ds, 26, 3, check), done);
        const QStringList restartLines =
            rig.console.printed.filter("# Temperature difference 2.00 C too big! Restart! ");
        QCOMPARE(restartLines.size(), restarts);
        // The abandoned pass had set steps 0 to 3, which adds four commands to the 27 of a full
        // sweep: 31 after one restart.
        QCOMPARE(rig.count(dllStepCode), 27 + 4 * restarts);
        // After a restart the first entry holds the warm value, so the second pass has overwritten
        // the first from step 0 on. Without the check the sweep keeps 3250 at its start and 3450
        // at its end.
        QCOMPARE(ds->temperature(0, 0), firstTemperature);
        QCOMPARE(ds->temperature(2, 25), 3450.0);
        QCOMPARE(rig.console.printed.contains("tempCalibration timeout 30 min !!!"), !done);
    }

    void searchFindsItsTime_data()
    {
        QTest::addColumn<Product>("product");
        QTest::addColumn<int>("modulation");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("emptyAnswers");
        QTest::addColumn<int>("found");
        // The time rises by 25 from the start value. The imager gets from 10 to 335 in 13
        // increases, so 14 times are tried.
        QTest::newRow("imager") << Product::Imager << 1 << 1000 << 10 << 0 << 335;
        QTest::newRow("range product 20 MHz") << Product::Range << 1 << 35000 << 10 << 0 << 360;
        QTest::newRow("range product 10 MHz") << Product::Range << 0 << 35000 << 10 << 0 << 310;
        // Empty answers give no mean: the time they were taken at is passed over.
        QTest::newRow("empty answers") << Product::Imager << 1 << 1000 << 335 << 5 << 360;
    }

    void searchFindsItsTime()
    {
        QFETCH(Product, product);
        QFETCH(int, modulation);
        QFETCH(int, target);
        QFETCH(int, start);
        QFETCH(int, emptyAnswers);
        QFETCH(int, found);
        Rig rig(product, 10);
        QVERIFY(rig.opened);
        rig.init(2);
        if (emptyAnswers > 0) {
            // A well-formed answer without payload. Five of them use up all reads at 335, and the
            // search has to go on to 360 without counting them as an amplitude of zero.
            Fault empty = Fault::rawBytes(SimulatedModule::answerFrame(5, QByteArray()));
            empty.times = emptyAnswers;
            rig.module().setFault(amplitudeCode, empty);
        }
        // Passed by reference: it goes in as the target and comes back as the mean amplitude that
        // was found.
        int amplitude = target;
        QCOMPARE(rig.calibration.searchIntegrationTime(amplitude, modulation, start), found);
        QVERIFY2(amplitude > target && amplitude < target * 1.1, qPrintable(QString::number(amplitude)));
        QCOMPARE(rig.module().modulationFrequencyIndex(), uint8_t(modulation));
        QCOMPARE(rig.module().integrationTime3d(), uint16_t(found));
        // Five amplitude reads are made at each time tried. From 10 to 335 that is 5 * 14 = 70,
        // and in the row with empty answers 5 * 2 = 10.
        QCOMPARE(rig.count(amplitudeCode), 5 * ((found - start) / 25 + 1));
        QCOMPARE(rig.console.printed.mid(0, 3),
                 (QStringList{" Each chip has due hw or by the chip itself different sensitivity",
                              "therefore its needed to search for the fitting amplitude for calibration",
                              "Search for suitable integration time"}));
        QCOMPARE(rig.console.printed.last(),
                 QString("Found IntTime: %1 us with mean amplitude %2 LSB ").arg(found).arg(amplitude));
    }

    void searchEndsAtItsLimit_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("firstTimes");
        QTest::addColumn<int>("next");
        // 31 tries starting at 10 end at 10 + 30 * 25 = 760, so 785 would be next.
        QTest::newRow("from 10") << 10 << QStringList{"00 0 10", "00 0 35", "00 0 60"} << 785;
        // After 1585 the next value, 1610, is over 1600 and the search goes on from 25. The 29
        // tries left end at 25 + 28 * 25 = 725, which makes 750 the time returned.
        QTest::newRow("over 1600") << 1560 << QStringList{"00 0 1560", "00 0 1585", "00 0 25"} << 750;
    }

    // A dark target never gives the amplitude; after 31 tries of a second each the next time is returned
    // and the target stays.
    void searchEndsAtItsLimit()
    {
        QFETCH(int, start);
        QFETCH(QStringList, firstTimes);
        QFETCH(int, next);
        CalibrationScene::Setup dark;
        dark.reflectivity = 0.1;
        Rig rig(Product::Imager, 1000, dark);
        QVERIFY(rig.opened);
        rig.init(2);
        int amplitude = 1000;
        QCOMPARE(rig.calibration.searchIntegrationTime(amplitude, 1, start), next);
        // Unlike a search that succeeds, one that gives up leaves the caller's target as it was,
        // so the two cases can be told apart.
        QCOMPARE(amplitude, 1000);
        // Keeps only the integration time commands, which begin with code 00; there is one for
        // each try.
        const QStringList times = describeCommands(rig.module()).filter(QRegularExpression("^00 "));
        QCOMPARE(times.size(), 31);
        QCOMPARE(times.mid(0, 3), firstTimes);
        QCOMPARE(rig.console.printed.last(),
                 QString("Could not find fitting integration Time, please select manually "
                         "by inserting intTime=xxx in command"));
    }

    void failedReadEndsTheRun_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<Operation>("operation");
        // The operations follow one convention: false means that the failure was handled as
        // expected. The test then checks the controller's failure state separately.
        const Operation frame = [](ControllerCalibration& c) { return c.measureFrame(); };
        // The fault hits temperature reads alone, so the module would answer the frame. The frame
        // must fail all the same, because an earlier failed read keeps the run stopped.
        const Operation temperatureThenFrame = [](ControllerCalibration& c) {
            c.measureTemperature();
            return c.hasReadFailed() && c.measureFrame();
        };
        const Operation sweep = [](ControllerCalibration& c) {
            MeasurementDataset ds;
            return c.measureDllSweep(ds, 26, 2, false) != 0;
        };
        const Operation preheat = [](ControllerCalibration& c) { return c.preheat(5, 1600); };
        // The search returns a time and not a success flag. This gives false only if the start
        // time 10 comes back, the target is unchanged and the failure is recorded.
        const Operation search = [](ControllerCalibration& c) {
            int target = 1000;
            return c.searchIntegrationTime(target, 1, 10) != 10 || target != 1000 || !c.hasReadFailed();
        };
        QTest::newRow("silent frame read") << int(frameCode) << Fault::silence() << frame;
        QTest::newRow("frame read answered by an Ack")
            << int(frameCode) << Fault::rawBytes(SimulatedModule::answerFrame(0, {})) << frame;
        QTest::newRow("temperature refused") << int(temperatureCode) << Fault::nack() << temperatureThenFrame;
        QTest::newRow("silent temperature in a sweep") << int(temperatureCode) << Fault::silence() << sweep;
        QTest::newRow("silent temperature in a preheat") << int(temperatureCode) << Fault::silence() << preheat;
        QTest::newRow("silent amplitudes in a search") << int(amplitudeCode) << Fault::silence() << search;
    }

    // A read that is not answered ends within its limit, a little over the command time-out, and the
    // run stops with one line.
    void failedReadEndsTheRun()
    {
        QFETCH(int, code);
        QFETCH(Fault, fault);
        QFETCH(Operation, operation);
        Rig rig(Product::Imager, 1000);
        QVERIFY(rig.opened);
        rig.init(2);
        rig.module().setFault(uint8_t(code), fault);
        // Measures real time, since the rig's clock moves by a second at each reading and says
        // nothing about how long the link really waited.
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!operation(rig.calibration));
        QVERIFY(timer.elapsed() < 3000);
        QVERIFY(rig.calibration.hasReadFailed());
        // Exactly one line, and the last one: the methods that pass the failure upwards must not
        // report it again.
        QCOMPARE(rig.console.printed.filter(stoppedLine).size(), 1);
        QCOMPARE(rig.console.printed.last(), stoppedLine);
    }

    // Fewer pixels in the answer than the run measures: a failed frame, not a read past its end.
    void shortFrameFails()
    {
        Rig rig(Product::Imager);
        QVERIFY(rig.opened);
        rig.init(2);
        // The module now answers with 4 * 4 = 16 pixels while the run was set up for 64.
        rig.module().setValidPixelRegion(4, 4);
        QVERIFY(!rig.calibration.measureFrame());
        QCOMPARE(rig.console.printed, QStringList{stoppedLine});
    }

    void cancelEndsTheRun_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("neverPrinted");
        // The trigger is a console line that cancels at the moment it is printed; the third column
        // names the line that would come next if the run carried on.
        QTest::newRow("sweep") << "dll step set to: 3" << Operation([](ControllerCalibration& c) {
            MeasurementDataset ds;
            return c.measureDllSweepTempControlled(ds, 26, 2, true);
        }) << "dll step set to: 4";
        QTest::newRow("preheat") << "preHeat time remaining: 8 sec"
                                 << Operation([](ControllerCalibration& c) { return c.preheat(10, 1600); })
                                 << "preHeat time remaining: 7 sec";
        // Verification is cancelled from within the clock's wait instead of by a console line. It
        // must stop before the sweep's first line appears.
        QTest::newRow("verification") << "wait" << Operation([](ControllerCalibration& c) {
            return c.verifyCalibration(175, 335, 1);
        }) << "set dll step for calibration";
    }

    // Cancel is looked at after the next frame read; a cancelled verification judges nothing.
    void cancelEndsTheRun()
    {
        QFETCH(QString, trigger);
        QFETCH(Operation, operation);
        QFETCH(QString, neverPrinted);
        Rig rig(Product::Imager, 1000);
        QVERIFY(rig.opened);
        rig.init(2);
        ControllerCalibration& calibration = rig.calibration;
        if (trigger == "wait")
            rig.clock->onWait = [&calibration] { calibration.cancelCalibration(); };
        else
            rig.console.onLine(trigger, [&calibration] { calibration.cancelCalibration(); });
        // The temperature rule returns false for a cancelled sweep as well, so false alone does
        // not tell a cancel from a time-out or a failed read.
        QVERIFY(!operation(calibration));
        QCOMPARE(rig.console.printed.last(), cancelLine);
        QVERIFY(!rig.console.printed.contains(neverPrinted));
        // The sweep reads one extra frame, two for each of steps 0 to 2 and one more at step 3
        // before it sees the cancel, 8 in all. The preheat ends after 3 reads, the verification
        // after 1.
        QCOMPARE(rig.count(frameCode), 1 + (trigger == "dll step set to: 3" ? 7 : trigger == "wait" ? 0 : 2));
    }

    // Each countdown line replaces the one before; the first replaces "start preheat".
    void preheatCountsDown()
    {
        Rig rig(Product::Imager, 1000);
        QVERIFY(rig.opened);
        rig.init(2);
        // With a clock that moves one second at each reading, three seconds give three frames and
        // the two countdown lines for 2 and 1.
        QVERIFY(rig.calibration.preheat(3, 1600));
        QCOMPARE(rig.module().integrationTime3d(), uint16_t(1600));
        QCOMPARE(rig.count(frameCode), 3);
        QCOMPARE(rig.console.printed,
                 (QStringList{"time triggered preheat in seconds to heat the chip", "start preheat",
                              "preHeat time remaining: 2 sec, temperature= 32.50 C",
                              "preHeat time remaining: 1 sec, temperature= 32.50 C", "# preheat finished"}));
        QCOMPARE(rig.console.shown,
                 (QStringList{"time triggered preheat in seconds to heat the chip",
                              "preHeat time remaining: 1 sec, temperature= 32.50 C", "# preheat finished"}));
    }

    void verificationJudgesEveryPixel_data()
    {
        QTest::addColumn<double>("shift");
        QTest::addColumn<bool>("passes");
        // The reference halfway between the extreme pixels keeps the largest deviation as small as
        // it can be. The other rows move it so that one extreme pixel alone is enough to fail the
        // verification.
        QTest::newRow("reference in the middle") << 0.0 << true;
        QTest::newRow("nearest pixel 41 mm short of the reference") << -1.0 << false;
        QTest::newRow("farthest pixel 41 mm beyond the reference") << 1.0 << false;
    }

    // In calibration mode the module answers its raw distances: 175 mm and the error pattern of step 0.
    void verificationJudgesEveryPixel()
    {
        QFETCH(double, shift);
        QFETCH(bool, passes);
        Rig rig(Product::Imager);
        QVERIFY(rig.opened);
        rig.init(3);
        const CalibrationScene scene{CalibrationScene::Setup()};
        // Start values that the first pixel replaces, as real distances lie between them.
        double nearest = 1e9;
        double farthest = 0.0;
        for (int pixel = 0; pixel < 64; ++pixel) {
            nearest = std::min(nearest, scene.rawDistanceMm(true, pixel, 0, 1));
            farthest = std::max(farthest, scene.rawDistanceMm(true, pixel, 0, 1));
        }
        const double middle = (nearest + farthest) / 2.0;
        // Rounding to whole millimetres moves the reference by up to half a millimetre, so the
        // extreme pixel is still at least 40.5 mm away in the failing rows.
        const double reference = shift == 0.0 ? middle : shift < 0 ? nearest + 41.0 : farthest - 41.0;
        QCOMPARE(rig.calibration.verifyCalibration(int(std::lround(reference)), 335, 1), passes);
        // The waiting time passes on the rig's clock, so the two seconds are checked without the
        // test taking that long.
        QCOMPARE(rig.clock->waitedMs, 2000);
        const QStringList commands = describeCommands(rig.module());
        QCOMPARE(commands.mid(0, 5), (QStringList{"40 0", "40 1", "05 1", "00 0 335", "23"}));
        QCOMPARE(rig.count(frameCode), 4);
    }

    void frameCountOutsideTheDatasetsIsRefused_data()
    {
        QTest::addColumn<int>("frames");
        // The two values directly outside the permitted 1 to 150.
        QTest::newRow("none") << 0;
        QTest::newRow("151") << 151;
    }

    void frameCountOutsideTheDatasetsIsRefused()
    {
        QFETCH(int, frames);
        Rig rig(Product::Imager);
        QVERIFY(rig.opened);
        rig.init(frames);
        auto ds = std::make_unique<MeasurementDataset>();
        // The count is accepted by the set-up and refused when a measurement starts. That has to
        // come before the first command, as the empty list of received frames shows.
        QCOMPARE(rig.calibration.measureDllSweep(*ds, 26, frames, false), 0);
        QVERIFY(!rig.calibration.verifyCalibration(150, 335, 1));
        QVERIFY(rig.module().receivedFrames().isEmpty());
        const QString refused = QString("Calibration stopped: %1 frames a DLL step, 1 to 150 are possible").arg(frames);
        // The line appears twice, once for the sweep and once for the verification, since both
        // check the count.
        QCOMPARE(rig.console.printed, (QStringList{refused, refused}));
    }

    void calibratedModuleConverges_data()
    {
        QTest::addColumn<Product>("product");
        QTest::addColumn<int>("reference");
        QTest::addColumn<int>("aim");
        QTest::newRow("imager") << Product::Imager << 150 << 150;
        // For the range product the verification is given 500 while the distance is brought to
        // 520, so these two numbers must not be merged into one.
        QTest::newRow("range product") << Product::Range << 500 << 520;
    }

    // The image of a sweep, written and then completed with the fine offset, makes the module answer the
    // reference distance once calibration mode is left, at every frequency the image holds.
    void calibratedModuleConverges()
    {
        QFETCH(Product, product);
        QFETCH(int, reference);
        QFETCH(int, aim);
        Rig rig(product);
        QVERIFY(rig.opened);
        const int frames = 2;
        rig.init(frames);
        const bool range = product == Product::Range;
        const int pixels = pixelsOf(product);
        auto sweep20 = std::make_unique<MeasurementDataset>();
        auto sweep10 = std::make_unique<MeasurementDataset>();
        DllErrorTable table20;
        DllErrorTable table10;
        // Both computations are built before their datasets are filled. The datasets and tables
        // have to stay alive, and the sweeps have to run, before a compute function is called.
        DllErrorComputation twenty(*sweep20, table20,
                                   DllErrorComputation::setupFor(rig.type(), true, pixels, pixels, frames, 26));
        DllErrorComputation ten(*sweep10, table10,
                                DllErrorComputation::setupFor(rig.type(), false, pixels, pixels, frames, 50));
        QCOMPARE(rig.calibration.measureDllSweep(*sweep20, 26, frames, false), 1);
        if (range) {
            // The 10 MHz sweep has 50 steps and needs modulation index 0 set first; index 1 stands
            // for 20 MHz.
            rig.context.device.setModulationFrequency(0);
            QCOMPARE(rig.calibration.measureDllSweep(*sweep10, 50, frames, false), 1);
            QCOMPARE(DllErrorComputation::computeRange(ten, twenty), DllErrorComputation::Outcome::Done);
        } else {
            QCOMPARE(DllErrorComputation::computeImager(twenty), DllErrorComputation::Outcome::Done);
        }
        // The blocks point to the error tables, which must therefore be filled before the image is
        // built from them.
        const CalibrationImage::Block block20{twenty.offset(), 0, twenty.dllStep(), 3250.0, &table20, 26};
        const CalibrationImage::Block block10{ten.offset(), 0, ten.dllStep(), 3250.0, &table10, 50};
        std::vector<uint8_t> image =
            range ? CalibrationImage::range(24, 10, block20, block10) : CalibrationImage::imager(24, 10, block20);
        QVERIFY(rig.calibration.writeCalibrationToFlash(image));
        // The module answers raw distances as long as calibration mode is on. It has to be left
        // here, or the fine offset would be worked out from uncorrected values.
        rig.calibration.setCalibrationMode(false);
        rig.context.device.writeRegister(11, 4, range ? 0 : 1);

        auto fine = std::make_unique<MeasurementDataset>();
        QList<int> fineOffsets;
        for (int modulation : range ? QList<int>{1, 0} : QList<int>{1}) {
            rig.context.device.setModulationFrequency(uint(modulation));
            // A sweep of one step measures at DLL step 0 alone, which is the step averaged below.
            QCOMPARE(rig.calibration.measureDllSweep(*fine, 1, frames, false), 1);
            const double mean = meanDistance(*fine, pixels, frames, 0);
            // Offsets are stored in tenths of a millimetre. With means of 515 and 148 the range
            // product gets int(5.05 * 10) = 50 and the imager 10 * int(2.05) = 20. The added 0.05
            // keeps a difference just below a whole number from being cut down to the next lower
            // one.
            const int fineOffset = range ? int((aim - mean + 0.05) * 10.0) : 10 * int(aim - mean + 0.05);
            // The fine offset sits at byte 6 for 20 MHz and byte 66 for 10 MHz, six bytes before
            // the error entries of the same frequency.
            CalibrationImage::setFineOffset(image, modulation == 1 ? 6 : 66, int16_t(fineOffset));
            fineOffsets << fineOffset;
        }
        // The module's firmware takes the target to stand at 148 mm (imager) or 515 mm; the single pixel of
        // the range product keeps some of its noise.
        for (int fineOffset : fineOffsets)
            QVERIFY2(std::abs(fineOffset - (range ? 50 : 20)) <= (range ? 6 : 0),
                     qPrintable(QString::number(fineOffset)));
        // The first write holds no measured fine offset. Only this second write gives the module
        // the offsets just entered into the image.
        QVERIFY(rig.calibration.writeCalibrationToFlash(image));
        for (int modulation : range ? QList<int>{1, 0} : QList<int>{1}) {
            QVERIFY(rig.calibration.verifyCalibration(reference, 335, modulation));
            rig.context.device.setModulationFrequency(uint(modulation));
            QCOMPARE(rig.calibration.measureDllSweep(*fine, 1, frames, false), 1);
            QVERIFY2(std::fabs(meanDistance(*fine, pixels, frames, 0) - aim) < 1.5,
                     qPrintable(QString::number(meanDistance(*fine, pixels, frames, 0))));
        }
        // With the reference moved 45 mm down the same module has to fail, which shows that the
        // passes above are not given for any reference.
        QVERIFY(!rig.calibration.verifyCalibration(reference - 45, 335, 1));
    }

    void restoreGivesTheLiveSettingsBack_data()
    {
        QTest::addColumn<int>("moduleIndex");
        QTest::addColumn<bool>("filterOn");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("imager, filter off") << 1 << false << QStringList{"00 0 640", "07 0 200", "05 0"};
        QTest::newRow("imager, filter on") << 1 << true << QStringList{"00 0 640", "07 1000 200", "05 0"};
        // This link always identifies an imager.
        QTest::newRow("settings for the range product") << 0 << true << QStringList();
    }

    void restoreGivesTheLiveSettingsBack()
    {
        QFETCH(int, moduleIndex);
        QFETCH(bool, filterOn);
        QFETCH(QStringList, commands);
        Rig rig(Product::Imager);
        QVERIFY(rig.opened);
        Settings& settings = rig.context.settings;
        settings.setModuleIndex(moduleIndex);
        settings.filter.setEnabled(filterOn);
        settings.intTime.setIntegrationTime(640);
        // Switched on beforehand so that a change can be seen: restoring turns it off for the
        // imager and leaves it on for module index 0.
        settings.intTime.setAutomaticAvailable(true);
        settings.modulation.setFrequencyIndex(0);
        rig.calibration.restoreDeviceSettings();
        QCOMPARE(describeCommands(rig.module()), commands);
        QCOMPARE(settings.intTime.isAutomaticAvailable(), moduleIndex == 0);
    }

    void connectReopensTheChosenModule()
    {
        DebugLog debugLines;
        ModuleFixture fixture(QList<Product>{Product::Imager, Product::Imager});
        QVERIFY(fixture.isValid());
        ApplicationContext context;
        ControllerCalibration calibration(&context);
        CalibrationConsole console(calibration);
        // Opens the second module on purpose. A reconnect that simply took the first one in the
        // list would send its commands to module 0 and be caught below.
        QVERIFY(context.device.getDeviceList().size() == 2 && context.device.openDevice(1));
        fixture.module(0).clearLog();
        fixture.module(1).clearLog();
        QVERIFY(calibration.connectDevice());
        QCOMPARE(describeCommands(fixture.module(1)).last(), QString("40 1"));
        QVERIFY(!describeCommands(fixture.module(0)).contains("40 1"));
        // Both modules are stopped, so the failed connect cannot be hidden by the other module
        // answering.
        fixture.module(0).stop();
        fixture.module(1).stop();
        QVERIFY(!calibration.connectDevice());
        QCOMPARE(console.printed, (QStringList{"Connect device", "Connect device", "Device is not connected!!!"}));
    }

    // The record of a fixed clock, read back with unzip; a second run in the same minute keeps both.
    void recordOfAFixedClock()
    {
        Rig rig(Product::Imager);
        QVERIFY(rig.opened);
        WorkingDirectory work;
        rig.init(2);
        const QString directory = work.filePath("CalibrationData") + "/";
        // The two groups of zeros are the chip and wafer identifiers, which stay 0 on this link. A
        // second record with the same base name gets _2 before its extension.
        const QString base = "DAT_240305_0907_C00000_W00000_QUADRA_calibration";
        uint8_t year = 0;
        uint8_t week = 0;
        const std::vector<uint8_t> image = patternImage(1676);
        // Chooses the name that writeJsonFile uses later, so it has to be called before each
        // record. Year and week come back through the reference arguments.
        QVERIFY(rig.calibration.createFileName(year, week, 2));
        QCOMPARE(int(year), 24);
        QCOMPARE(int(week), 10);
        QVERIFY(rig.calibration.writeJsonFile(0, 0, 1005, 335, 0, 320, image, 2));
        // The first record now exists, so the same minute leads to the name with _2, and both
        // files can be opened further down.
        QVERIFY(rig.calibration.createFileName(year, week, 2));
        QVERIFY(rig.calibration.writeJsonFile(0, 0, 1005, 335, 0, 320, image, 2));
        QCOMPARE(rig.console.printed, (QStringList{directory + base + ".json.zip", directory + base + "_2.json.zip"}));
        const QJsonObject record = unzippedJsonObject(directory + base + ".json.zip", base + ".json");
        // The default of -1 tells a missing entry from a chip identifier that really is 0.
        QCOMPARE(record["chipId"].toInt(-1), 0);
        QCOMPARE(record["major"].toInt(), 3);
        QCOMPARE(record["minor"].toInt(), 12);
        QCOMPARE(record["intTimeSet20"].toInt(), 335);
        QCOMPARE(record["calibrationData"].toArray().size(), 1676);
        QCOMPARE(record["distance20Raw"].toArray().size(), 8);
        // The imager is measured at 20 MHz only, so its record must not contain raw data for 10
        // MHz.
        QVERIFY(!record.contains("dcs10Raw"));
        QVERIFY(!unzippedEntry(directory + base + "_2.json.zip", base + "_2.json").isEmpty());

        // A name taken by something else meanwhile fails the write and replaces nothing.
        QVERIFY(rig.calibration.createFileName(year, week, 2));
        // The name ending in _3 was free when it was chosen. A directory of that name then blocks
        // the write, and the failure has to be reported with the full path.
        QVERIFY(QDir().mkdir(directory + base + "_3.json.zip"));
        QVERIFY(!rig.calibration.writeJsonFile(0, 0, 1005, 335, 0, 320, image, 2));
        QCOMPARE(rig.console.printed.last(), "Calibration record not written: " + directory + base + "_3.json.zip");
        // No directory for the records.
        WorkingDirectory elsewhere;
        // A plain file takes the name of the record directory, so the directory cannot be created
        // and choosing a file name already fails.
        elsewhere.writeFile("CalibrationData");
        QVERIFY(!rig.calibration.createFileName(year, week, 2));
        QCOMPARE(rig.console.printed.last(),
                 "Calibration record not written: " + elsewhere.filePath("CalibrationData") + "/" + base + ".json.zip");
    }
};

QTEST_GUILESS_MAIN(TestControllerCalibration)
#include "tst_controllercalibration.moc"
