/*
 * Runs whole calibrations of both products against a simulated module and judges them by the lines
 * printed, the command frames received and the archive left in a private directory. ProcedureRig
 * ties these together: its constructor opens the module and installs the clock, a test then
 * prepares the rig and calls run(), and the helper functions read the traces. Since run() returns
 * only when the calibration has ended, cancels and changes in mid-run are tied to a printed line
 * or to the clock's first wait.
 */
#include "ApplicationContext.h"
#include "ArchiveReader.h"
#include "CalibrationConsole.h"
#include "CalibrationImage.h"
#include "ControllerCalibration.h"
#include "LinkTestSupport.h"
#include "ModuleFixture.h"
#include "ReportingDevice.h"
#include "RigScene.h"
#include "SteppingClock.h"
#include "WireLog.h"
#include "WorkingDirectory.h"
#include "comlib/CommandCode.h"

#include <QDir>
#include <QJsonArray>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using Product = SimulatedModule::Product;
Q_DECLARE_METATYPE(Product)

namespace {

constexpr uint8_t flashCode = ComLib::COMMAND_WRITE_CALIBRATION_DATA;
const QString cancelLine = QStringLiteral("Calibration is breaked !!!");
// In the rows below this follows the cancel line when a sweep or a fine-offset measurement is
// broken off. A cancel in the first preheat, the search or the verification leaves the cancel line
// as the last one.
const QString sweepBrokenLine = QStringLiteral("Calibration breaked!!!");
const QString finishedLine = QStringLiteral("Calibration finished");
const QString flashWrittenLine = QStringLiteral("Write to Flash complete!");
const QStringList imagerKeys{"amplSet20",    "amplitude20Raw", "amplitudeDiff", "calibrationData",     "chipId",
                             "dcs20Raw",     "distance20Raw",  "dllError20",    "dllStepCalculated20", "identification",
                             "intTimeSet20", "major",          "minor",         "temperature20Raw",    "waferId"};
const QStringList rangeOnlyKeys{"amplSet10",  "amplitude10Raw",      "dcs10Raw",     "distance10Raw",
                                "dllError10", "dllStepCalculated10", "intTimeSet10", "temperature10Raw"};

// The images the module was sent over 0x4B, rebuilt from their data packets.
QList<QByteArray> writtenImages(const SimulatedModule& module)
{
    QList<QByteArray> images;
    QByteArray image;
    for (const QByteArray& frame : receivedCommandBytes(module)) {
        if (uint8_t(frame.at(1)) != flashCode)
            continue;
        // Sub-command 0 opens an image and carries its size, 1 carries four data bytes and their
        // offset, and any other value closes the image. An image that was opened but not closed is
        // therefore not counted.
        const uint8_t subCommand = uint8_t(frame.at(2));
        if (subCommand == 0) {
            image = QByteArray(int(ComLib::readU32(frame, 6)), '\0');
        } else if (subCommand == 1) {
            // The four bytes read from 3 on reach into the data, which begins at 6; the mask keeps
            // the 24 bits of the offset.
            const int offset = int(ComLib::readU32(frame, 3) & 0xFFFFFF);
            // Bytes of a packet that would lie beyond the announced size are dropped.
            for (int i = 0; i < 4 && offset + i < image.size(); ++i)
                image[offset + i] = frame.at(6 + i);
        } else {
            images.append(image);
        }
    }
    return images;
}

// Each expected line is the beginning of a printed one, as many times as it is listed.
bool printedAsOften(const QStringList& printed, const QStringList& expected)
{
    // Lines are compared by their beginnings, so no expected line may be the beginning of a
    // different expected one: it would count the other's prints as well. An empty list passes.
    for (const QString& line : expected) {
        const auto starts = [&line](const QString& text) { return text.startsWith(line); };
        if (std::count_if(printed.cbegin(), printed.cend(), starts) != expected.count(line))
            return false;
    }
    return true;
}

// The last printed lines begin with the expected ones.
bool endsWith(const QStringList& printed, const QStringList& expected)
{
    // With fewer printed lines than expected ones the start of the tail would be negative.
    if (printed.size() < expected.size())
        return false;
    const QStringList tail = printed.mid(printed.size() - expected.size());
    for (int i = 0; i < expected.size(); ++i)
        if (!tail.at(i).startsWith(expected.at(i)))
            return false;
    return true;
}

// The commands as the wire log writes them, a register write as "4C <address> <page> <value>".
QStringList commandsWithRegisterWrites(const SimulatedModule& module)
{
    QStringList commands;
    for (const QByteArray& frame : receivedCommandBytes(module)) {
        const auto byte = [&frame](int at) { return uint8_t(frame.at(at)); };
        // describeCommand() gives only the code for a register write, and the set-up test needs to
        // see which register gets which value.
        commands << (byte(1) == ComLib::COMMAND_WRITE_REGISTER
                         ? QString("4C %1 %2 %3").arg(byte(2)).arg(byte(3)).arg(byte(4))
                         : describeCommand(frame));
    }
    return commands;
}

int16_t int16At(const QByteArray& image, int at)
{
    return CalibrationImage::readInt16(reinterpret_cast<const uint8_t*>(image.constData()), at);
}

// A module on the rig opened through a link that reports its product and the chip 12 on wafer 345, and
// a controller on a clock that moves on by a second at every reading, working in a private directory.
struct ProcedureRig
{
    // Members are built in the order of their declaration, not of this list: the private directory
    // is current before the context and the calibration exist, and it is left only after they are
    // gone. In this list product means the parameter, which is why device can use it although the
    // member of that name is set later.
    explicit ProcedureRig(Product product, const CalibrationScene::Setup& setup = CalibrationScene::Setup())
        : fixture(product), device(product), calibration(&context.settings, &device), clock(new SteppingClock(1000)),
          console(calibration), product(product), scene(new RigScene(setup))
    {
        // The fixture's module owns the scene from here on and the calibration owns the clock. The
        // plain pointers kept in the rig are for changing both during a run and must not be
        // deleted.
        fixture.module().setScene(std::unique_ptr<ModuleScene>(scene));
        // Kept as a flag for the test function to check, since a QVERIFY in here would leave only
        // the constructor and not the test.
        opened = fixture.isValid() && openFirstModule(device);
        calibration.setClock(std::unique_ptr<CalibrationClock>(clock));
        // Drops the commands that opening the module caused, so that the log begins with the
        // calibration's own first command. setUpGoesOutInOrder() compares from the very first
        // entry.
        fixture.module().clearLog();
    }

    bool imager() const { return product == Product::Imager; }
    bool run(bool preheat = false, int frames = 2, bool temperatureCheck = false)
    {
        // The last argument is the reference distance in millimetres. The fine offsets expected in
        // passingRunWritesImageAndRecord() are worked out from 150 and 500.
        return imager() ? calibration.calibrateFrame(preheat, frames, temperatureCheck, 150)
                        : calibration.calibrateRange(preheat, frames, temperatureCheck, 500);
    }
    void cancelAt(const QString& linePrefix)
    {
        // The cancel is given while run() is still busy, from within the printing of a line, so it
        // meets the calibration at the same step in every run.
        console.onLine(linePrefix, [this] { calibration.cancelCalibration(); });
    }
    // The first wait is the chip restart of the (first) verification.
    void atVerification(const std::function<void()>& action)
    {
        // Clearing onWait destroys this lambda and its copy of action: the action is taken out first.
        clock->onWait = [this, action] {
            const std::function<void()> once = action;
            // Cleared before the action runs, so that later waits of the same run, or a wait
            // caused by the action itself, do not trigger it again.
            clock->onWait = nullptr;
            once();
        };
    }
    QString entryName() const
    {
        // Date and time are the default ones of SteppingClock, 5 March 2024 at 09:07. The chip 12
        // and the wafer 345 are filled up with zeros to five digits.
        return QString("DAT_240305_0907_C00012_W00345_%1_calibration.json").arg(imager() ? "QUADRA" : "LINEA");
    }
    QString archivePath() const { return work.filePath("CalibrationData/" + entryName() + ".zip"); }
    // A directory that does not exist gives an empty list as well, so a failed run need not have
    // created it.
    QStringList records() const { return QDir(work.filePath("CalibrationData")).entryList(QDir::Files); }
    Settings& settings() { return context.settings; }

    DebugLog debugLines;
    WorkingDirectory work;
    ModuleFixture fixture;
    ApplicationContext context;
    ReportingDevice device;
    ControllerCalibration calibration;
    SteppingClock* clock;
    CalibrationConsole console;
    Product product;
    RigScene* scene;
    bool opened = false;
};

using Preparation = std::function<void(ProcedureRig&)>;

}

// Lets a test table hold a preparation as a column. The macro specialises a Qt template and so has
// to stand outside the unnamed namespace, after the alias.
Q_DECLARE_METATYPE(Preparation)

class TestCalibrationProcedure : public QObject
{
    Q_OBJECT

private slots:
    void passingRunWritesImageAndRecord_data();
    void passingRunWritesImageAndRecord();
    void failedRunLeavesNoRecord_data();
    void failedRunLeavesNoRecord();
    void setUpGoesOutInOrder_data();
    void setUpGoesOutInOrder();
    void rangeFineOffsetsAtTheirFrequencies();
};

void TestCalibrationProcedure::passingRunWritesImageAndRecord_data()
{
    QTest::addColumn<Product>("product");
    QTest::addColumn<Preparation>("prepare");
    QTest::addColumn<bool>("preheat");
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("temperatureCheck");
    QTest::addColumn<int>("temperatureJump");
    QTest::addColumn<int>("measuredFrames");
    QTest::addColumn<QStringList>("lines");
    // The test calls prepare without a check, and calling an empty std::function would throw, so
    // rows without a preparation pass this one.
    const Preparation nothing = [](ProcedureRig&) {};
    const QString restart = "# Temperature difference 2.00 C too big! Restart! ";
    QTest::newRow("imager") << Product::Imager << nothing << false << 2 << false << 0 << 2
                            << QStringList{"# Start 20Mhz measurement", "\n# 20Mhz measurement finished"};
    // The search finds 335 us on this scene. A limit of exactly 335 has to pass, from below here
    // and from above in the next row; the failing rows use 336 and 334.
    QTest::newRow("imager, time at the lowest limit")
        << Product::Imager << Preparation([](ProcedureRig& rig) { rig.settings().setIntTimeFrameMin(335); }) << false
        << 2 << false << 0 << 2 << QStringList{"Found IntTime: 335 us with mean amplitude "};
    QTest::newRow("imager, time at the highest limit")
        << Product::Imager << Preparation([](ProcedureRig& rig) { rig.settings().setIntTimeFrameMax(335); }) << false
        << 2 << false << 0 << 2 << QStringList{"Found IntTime: 335 us with mean amplitude "};
    // The first image must not carry what the console set.
    QTest::newRow("imager, calibration offset set on the console")
        << Product::Imager << Preparation([](ProcedureRig& rig) { rig.settings().setCalibrationOffset(35); }) << false
        << 2 << false << 0 << 2 << QStringList{"# Start 20Mhz measurement"};
    // The first preheat runs even when none is asked for; asking adds the 300 s one, so the line
    // is expected twice.
    QTest::newRow("imager with preheat") << Product::Imager << nothing << true << 2 << false << 0 << 2
                                         << QStringList{"# preheat finished", "# preheat finished"};
    // The jump comes within the sweep's third DLL step.
    QTest::newRow("imager, temperature rule restarts once")
        << Product::Imager << nothing << false << 3 << true << 20 << 3 << QStringList{restart};
    // The number of frames is brought into the range 1 to 150: 0 becomes 1 here, and 151 becomes
    // 150 in the last row.
    QTest::newRow("imager, no frames asked") << Product::Imager << nothing << false << 0 << false << 0 << 1
                                             << QStringList{"0 frames a DLL step are not possible, 1 are measured"};
    // Only the number of times each line is printed is checked, not the order of the lines.
    QTest::newRow("range product") << Product::Range << nothing << false << 2 << false << 0 << 2
                                   << QStringList{"# Starting calibration", "# Start 10Mhz measurement dll_steps: 50",
                                                  "# 10Mhz measurement finished",
                                                  "# Start 20Mhz measurement dll_steps: 26",
                                                  "# 20Mhz measurement finished"};
    // The third preheat is the 120 s one that comes before the 20 MHz sweep.
    QTest::newRow("range product with preheat")
        << Product::Range << nothing << true << 2 << false << 0 << 2
        << QStringList{"# preheat finished", "# preheat finished", "# preheat finished"};
    QTest::newRow("range product, 151 frames asked")
        << Product::Range << nothing << false << 151 << false << 0 << 150
        << QStringList{"151 frames a DLL step are not possible, 150 are measured"};
}

// The module holds the second image, with the fine offset; the record carries the same image.
void TestCalibrationProcedure::passingRunWritesImageAndRecord()
{
    QFETCH(Product, product);
    QFETCH(Preparation, prepare);
    QFETCH(bool, preheat);
    QFETCH(int, frames);
    QFETCH(bool, temperatureCheck);
    QFETCH(int, temperatureJump);
    QFETCH(int, measuredFrames);
    QFETCH(QStringList, lines);
    CalibrationScene::Setup setup;
    // Has to be set before the rig is made, because the constructor builds the scene from it.
    setup.temperatureJumpAfterReads = temperatureJump;
    ProcedureRig rig(product, setup);
    QVERIFY(rig.opened);
    prepare(rig);

    QVERIFY2(rig.run(preheat, frames, temperatureCheck), qPrintable(rig.console.printed.join('\n')));
    QCOMPARE(rig.console.printed.last(), finishedLine);
    QVERIFY2(printedAsOften(rig.console.printed, lines), qPrintable(rig.console.printed.join('\n')));
    // One row sets the offset to 35 beforehand, so this shows that the run puts it back to 0.
    QCOMPARE(rig.settings().calibrationOffset(), 0);
    QCOMPARE(rig.records(), QStringList{rig.entryName() + ".zip"});
    QCOMPARE(rig.console.printed.filter("CalibrationData/"), QStringList{rig.archivePath()});

    const QList<QByteArray> images = writtenImages(rig.fixture.module());
    // The first image is written with fine offsets of 0. The module then measures with it, and the
    // second image carries the result.
    QCOMPARE(images.size(), 2);
    const QByteArray image = images.last();
    QCOMPARE(rig.fixture.module().calibrationImage(), image);
    QCOMPARE(image.size(), rig.imager() ? 1676 : 172);
    // The year 24, the week 10 and the constants 2 and 1; 5 March 2024 lies in calendar week 10.
    QCOMPARE(image.left(4), QByteArray::fromHex("180a0201"));
    const QList<int> fineOffsetsAt = rig.imager() ? QList<int>{6} : QList<int>{6, 66};
    // The first image with the final fine offsets copied in has to equal the last one, so the
    // second write may change nothing else.
    QByteArray firstWithFineOffsets = images.first();
    for (int at : fineOffsetsAt) {
        QCOMPARE(int16At(images.first(), at), int16_t(0));
        // The module's firmware takes the target for 148 mm (imager) or 515 mm.
        const int fineOffset = int16At(image, at);
        // Imager: 150 - 148 = 2 mm, or 20 tenths. Range product: aimed 20 mm beyond the reference,
        // 520 - 515 = 5 mm, or 50 tenths, with 6 tenths allowed either way.
        QVERIFY2(rig.imager() ? fineOffset == 20 : std::abs(fineOffset - 50) <= 6,
                 qPrintable(QString::number(fineOffset)));
        firstWithFineOffsets.replace(at, 2, image.mid(at, 2));
    }
    QCOMPARE(firstWithFineOffsets, image);

    const QJsonObject record = unzippedJsonObject(rig.archivePath(), rig.entryName());
    QStringList keys = imagerKeys;
    if (!rig.imager())
        keys += rangeOnlyKeys;
    // QJsonObject::keys() returns its keys sorted, so the joined lists have to be sorted before
    // they are compared.
    keys.sort();
    QCOMPARE(record.keys(), keys);
    const QJsonArray stored = record["calibrationData"].toArray();
    // The imager's record lists the image as signed bytes, the range product's as 16-bit numbers:
    // 172 / 2 = 86.
    QCOMPARE(stored.size(), rig.imager() ? 1676 : 86);
    for (int i = 0; i < stored.size(); ++i)
        QCOMPARE(stored.at(i).toInt(), rig.imager() ? int(int8_t(image.at(i))) : int(int16At(image, 2 * i)));
    QCOMPARE(record["chipId"].toInt(), 12);
    QCOMPARE(record["waferId"].toInt(), 345);
    QCOMPARE(record["intTimeSet20"].toInt(), rig.imager() ? 335 : 360);
    // Each number is the place of a block's offset field; the DLL step lies four bytes further, at
    // 8 or 68, in tenths of a millimetre.
    for (int block : rig.imager() ? QList<int>{4} : QList<int>{4, 64}) {
        const double dllStep = int16At(image, block + 4) / 10.0;
        QVERIFY2(dllStep > 319.0 && dllStep < 322.0, qPrintable(QString::number(dllStep)));
    }
    // The record keeps whole millimetres: a field of 3204 would be recorded as 320.
    QCOMPARE(record["dllStepCalculated20"].toInt(), int16At(image, 8) / 10);
    // Hundredths of a degree: 32.50 C, or 34.50 C after the jump of 2.00 C. The restarted run
    // therefore stores the temperature after the jump.
    QCOMPARE(int16At(image, 10), int16_t(temperatureJump > 0 ? 3450 : 3250));
    // One temperature for each measured frame. The row with the restart still has 3, so readings
    // from before the restart are not kept in addition.
    QCOMPARE(record["temperature20Raw"].toArray().size(), measuredFrames);
    if (!rig.imager()) {
        QCOMPARE(record["intTimeSet10"].toInt(), 310);
        // With -1 as the default, a key without a number is told apart from a recorded 0.
        QCOMPARE(record["amplitudeDiff"].toInt(-1), 0);
        QCOMPARE(record["distance10Raw"].toArray()[0].toArray()[0].toArray().size(), measuredFrames);
    }
    // The set-up writes 2 to this register. By the end of a run it holds 1 for the imager or 0 for
    // the range product, and the DLL step is back at 0.
    QCOMPARE(rig.fixture.module().registerValue(11, 4), uint8_t(rig.imager() ? 1 : 0));
    QCOMPARE(rig.fixture.module().dllStep(), uint8_t(0));
}

void TestCalibrationProcedure::failedRunLeavesNoRecord_data()
{
    QTest::addColumn<Product>("product");
    QTest::addColumn<Preparation>("prepare");
    QTest::addColumn<bool>("preheat");
    QTest::addColumn<QStringList>("lastLines");
    // Images closed on the wire by the end of the run: 0 before the first write, 1 while the fine
    // offset is measured, 2 once the verification has begun.
    QTest::addColumn<int>("images");
    using Rig = ProcedureRig;
    // The line is captured by copy, because the preparation runs after this function has returned.
    const auto cancelAt = [](const QString& line) { return Preparation([line](Rig& rig) { rig.cancelAt(line); }); };
    const Preparation cancelInVerification = [](Rig& rig) {
        rig.atVerification([&rig] { rig.calibration.cancelCalibration(); });
    };
    // The target moves by 50 mm only after both images are written, so the calibration itself is
    // undisturbed and only the verification sees the change.
    const Preparation targetMovesAway = [](Rig& rig) { rig.atVerification([&rig] { rig.scene->shiftMm = 50.0; }); };
    // When the verification finds the target outside, the last lines printed are those of its own
    // short sweep.
    const QStringList verificationSweep{flashWrittenLine, "set dll step for calibration", "dll step set to: 0",
                                        "dll step set to: 0"};

    QTest::newRow("imager: time below the limit")
        << Product::Imager << Preparation([](Rig& rig) { rig.settings().setIntTimeFrameMin(336); }) << false
        << QStringList{"Integration time 335 too low, please check housing"} << 0;
    // The same words for both limits.
    QTest::newRow("imager: time above the limit")
        << Product::Imager << Preparation([](Rig& rig) { rig.settings().setIntTimeFrameMax(334); }) << false
        << QStringList{"Integration time 335 too low, please check housing"} << 0;
    QTest::newRow("imager: amplitude spread")
        << Product::Imager << Preparation([](Rig& rig) { rig.settings().setAmpDiffFrameMax(10); }) << false
        << QStringList{"Quadra740 amplitude difference over pixelfield too big, please check device"} << 0;
    // The extra 25 mm lengthen the step from about 320 mm to 345 mm. The range rows do the same at
    // 20 MHz and shorten the 10 MHz step to about 295 mm.
    QTest::newRow("imager: DLL step outside")
        << Product::Imager << Preparation([](Rig& rig) { rig.scene->extraStepMm20 = 25.0; }) << false
        << QStringList{"Error dllStep exceeds specifications dllStepCalculated20 = 345."} << 0;
    // The imager stores an error as whole millimetres in one signed byte, and -300 is below its
    // lowest value of -128.
    QTest::newRow("imager: table does not fit")
        << Product::Imager << Preparation([](Rig& rig) { rig.scene->firstPixelErrorMm = -300.0; }) << false
        << QStringList{"Calibration does not fit into flash"} << 0;
    QTest::newRow("imager: cancel in the first preheat")
        << Product::Imager << cancelAt("preHeat time remaining: 5 sec") << false << QStringList{cancelLine} << 0;
    QTest::newRow("imager: cancel in the search")
        << Product::Imager << cancelAt("Search for suitable integration time") << false
        << QStringList{"Found IntTime: 335 us with mean amplitude ", cancelLine} << 0;
    QTest::newRow("imager: cancel in the 300 s preheat")
        << Product::Imager << cancelAt("preHeat time remaining: 299 sec") << true << QStringList{cancelLine} << 0;
    QTest::newRow("imager: cancel in the sweep") << Product::Imager << cancelAt("dll step set to: 7") << false
                                                 << QStringList{"dll step set to: 7", cancelLine, sweepBrokenLine} << 0;
    // This line is first printed after the first image, so the cancel meets the fine-offset
    // measurement that follows and one image stays written.
    QTest::newRow("imager: cancel in the fine-offset measurement")
        << Product::Imager << cancelAt(flashWrittenLine) << false
        << QStringList{flashWrittenLine, cancelLine, sweepBrokenLine} << 1;
    QTest::newRow("imager: cancel in the verification")
        << Product::Imager << cancelInVerification << false << QStringList{flashWrittenLine, cancelLine} << 2;
    QTest::newRow("imager: verification outside")
        << Product::Imager << targetMovesAway << false << verificationSweep << 2;
    QTest::newRow("imager: module silent in the search")
        << Product::Imager << Preparation([](Rig& rig) {
               rig.fixture.module().setFault(ComLib::COMMAND_GET_DISTANCE_AMPLITUDE, SimulatedModule::Fault::silence());
           })
        << false
        << QStringList{"Search for suitable integration time", "Calibration stopped: the module does not answer"} << 0;
    // A plain file with the directory's name keeps the directory from being created. No image is
    // expected, so the run has to end before anything is written to the module.
    QTest::newRow("imager: record directory taken by a file")
        << Product::Imager << Preparation([](Rig& rig) { rig.work.writeFile("CalibrationData"); }) << false
        << QStringList{"Calibration record not written: <work>/CalibrationData/"
                       "DAT_240305_0907_C00012_W00345_QUADRA_calibration.json.zip"}
        << 0;

    // The 10 MHz search finds 310, so 311 as the lower limit and 309 as the upper one each miss it
    // by one.
    QTest::newRow("range: 10 MHz time below the limit")
        << Product::Range << Preparation([](Rig& rig) { rig.settings().setIntTimeRangeMin(311); }) << false
        << QStringList{"Integration time intTime10 310 too low, please check housing"} << 0;
    QTest::newRow("range: 10 MHz time above the limit")
        << Product::Range << Preparation([](Rig& rig) { rig.settings().setIntTimeRange10MHzMax(309); }) << false
        << QStringList{"Integration time intTime10 310 too high, please check housing"} << 0;
    // Both frequencies share one lower limit. Doubling the 20 MHz amplitude brings that time down
    // from 360 to 185, so a limit of 186 stops it while the 10 MHz time of 310 still passes.
    QTest::newRow("range: 20 MHz time below the limit") << Product::Range << Preparation([](Rig& rig) {
        rig.scene->amplitudeScale20 = 2.0;
        rig.settings().setIntTimeRangeMin(186);
    }) << false << QStringList{"Integration time intTime20 185 too low, please check housing"}
                                                        << 0;
    QTest::newRow("range: 20 MHz time above the limit")
        << Product::Range << Preparation([](Rig& rig) { rig.settings().setIntTimeRange20MHzMax(359); }) << false
        << QStringList{"Integration time intTime20 360 too high, please check housing"} << 0;
    QTest::newRow("range: 20 MHz DLL step outside")
        << Product::Range << Preparation([](Rig& rig) { rig.scene->extraStepMm20 = 25.0; }) << false
        << QStringList{"Error 20MHz dllStep exceeds specifications. dllStep = 344.86"} << 0;
    QTest::newRow("range: 10 MHz DLL step outside")
        << Product::Range << Preparation([](Rig& rig) { rig.scene->extraStepMm10 = -25.0; }) << false
        << QStringList{"Error 10MHz dllStep exceeds specifications. dllStep = 295."} << 0;
    QTest::newRow("range: cancel in the first preheat")
        << Product::Range << cancelAt("preHeat time remaining: 5 sec") << false << QStringList{cancelLine} << 0;
    QTest::newRow("range: cancel in the 300 s preheat")
        << Product::Range << cancelAt("preHeat time remaining: 299 sec") << true << QStringList{cancelLine} << 0;
    QTest::newRow("range: cancel in the 10 MHz sweep")
        << Product::Range << cancelAt("# Start 10Mhz measurement") << false
        << QStringList{"# Start 10Mhz measurement dll_steps: 50", cancelLine, sweepBrokenLine} << 0;
    // The 120 s preheat is not judged: the next sweep ends the run.
    QTest::newRow("range: cancel in the 120 s preheat")
        << Product::Range << cancelAt("Found IntTime: 360") << true
        << QStringList{cancelLine, "# Start 20Mhz measurement dll_steps: 26", cancelLine, sweepBrokenLine} << 0;
    QTest::newRow("range: cancel in the 20 MHz sweep")
        << Product::Range << cancelAt("# Start 20Mhz measurement") << false
        << QStringList{"# Start 20Mhz measurement dll_steps: 26", cancelLine, sweepBrokenLine} << 0;
    QTest::newRow("range: cancel in the 20 MHz fine-offset measurement")
        << Product::Range << cancelAt("n# Repeat 20Mhz measurement for fine offset") << false
        << QStringList{"n# Repeat 20Mhz measurement for fine offset", cancelLine, sweepBrokenLine} << 1;
    QTest::newRow("range: cancel in the 10 MHz fine-offset measurement")
        << Product::Range << cancelAt("n# Repeat 10Mhz measurement for fine offset") << false
        << QStringList{"n# Repeat 10Mhz measurement for fine offset", cancelLine, sweepBrokenLine} << 1;
    QTest::newRow("range: cancel in the verification")
        << Product::Range << cancelInVerification << false << QStringList{flashWrittenLine, cancelLine} << 2;
    QTest::newRow("range: verification outside")
        << Product::Range << targetMovesAway << false << verificationSweep << 2;
}

// A failed run prints its line last and leaves no record; the image stays written when it was.
void TestCalibrationProcedure::failedRunLeavesNoRecord()
{
    QFETCH(Product, product);
    QFETCH(Preparation, prepare);
    QFETCH(bool, preheat);
    QFETCH(QStringList, lastLines);
    QFETCH(int, images);
    ProcedureRig rig(product);
    QVERIFY(rig.opened);
    prepare(rig);
    // The temporary directory does not exist yet when the rows are made, so its path is filled in
    // here.
    lastLines.replaceInStrings("<work>", rig.work.path());

    QVERIFY(!rig.run(preheat));
    const QStringList& printed = rig.console.printed;
    QVERIFY2(endsWith(printed, lastLines), qPrintable(printed.mid(printed.size() - 8).join('\n')));
    QVERIFY(!printed.contains(finishedLine));
    QVERIFY(rig.records().isEmpty());
    QVERIFY(!QFile::exists(rig.archivePath()));
    QCOMPARE(writtenImages(rig.fixture.module()).size(), images);
}

void TestCalibrationProcedure::setUpGoesOutInOrder_data()
{
    QTest::addColumn<Product>("product");
    QTest::addColumn<QStringList>("setUp");
    QTest::addColumn<QString>("afterPreheat");
    // Chip on, firmware release (this link answers the chip information itself), register 11 of page 4
    // to 2, filter off, 20 MHz.
    const QStringList initialised{"40 1", "49", "4C 11 4 2", "07 0 1", "05 1"};
    // The imager goes on at 20 MHz after the first preheat, while the range product changes to 10
    // MHz, which it sweeps first.
    QTest::newRow("imager") << Product::Imager << initialised + QStringList{"4C 11 5 0"} << "05 1";
    QTest::newRow("range product") << Product::Range << initialised << "05 0";
}

// From the set-up to the end of the first preheat: only the imager writes register 11 of page 5, before
// it preheats. The preheat reads a frame and the temperature until its 10 s have passed on a clock that
// moves on by a second at each reading.
void TestCalibrationProcedure::setUpGoesOutInOrder()
{
    QFETCH(Product, product);
    QFETCH(QStringList, setUp);
    QFETCH(QString, afterPreheat);
    ProcedureRig rig(product);
    QVERIFY(rig.opened);
    QVERIFY(rig.run());
    QStringList expected = setUp + QStringList{"00 0 1600"};
    for (int i = 0; i < 10; ++i)
        expected << "23"
                 << "4A";
    expected << afterPreheat;
    // As lists of strings, a difference is reported with its place and both commands.
    const QList<QString> sent = commandsWithRegisterWrites(rig.fixture.module()).mid(0, expected.size());
    QCOMPARE(sent, QList<QString>(expected));
}

// The 20 MHz fine offset is measured with the settings the sweep left, the 10 MHz one after 10 MHz and
// its time are sent again; each lands in its own block.
void TestCalibrationProcedure::rangeFineOffsetsAtTheirFrequencies()
{
    ProcedureRig rig(Product::Range);
    QVERIFY(rig.opened);
    QVERIFY(rig.run());
    const QStringList commands = describeCommands(rig.fixture.module());
    // The packets of one image follow each other without a gap, so the first other command marks
    // the end of the first write. The next 4B after it begins the second image, and everything
    // between the two belongs to the fine-offset measurements.
    int firstWriteEnd = commands.indexOf("4B");
    while (commands.at(firstWriteEnd) == "4B")
        ++firstWriteEnd;
    const QStringList between = commands.mid(firstWriteEnd, commands.indexOf("4B", firstWriteEnd) - firstWriteEnd);
    QStringList settingsSent;
    // The measurements themselves send 23, 4A and 06; what remains are the settings.
    for (const QString& command : between)
        if (command != "23" && command != "4A" && !command.startsWith("06 "))
            settingsSent << command;
    // 10 MHz and its time of 310 are the only settings sent; nothing is sent for 20 MHz, whose
    // sweep came last. The extra parentheses keep the macro from splitting the list at its comma.
    QCOMPARE(settingsSent, (QStringList{"05 0", "00 0 310"}));
    // A frame was asked for before the change to 10 MHz, so the 20 MHz measurement came first.
    QVERIFY(between.indexOf("05 0") > between.indexOf("23"));
}

// Gives the tests a QCoreApplication, and so an event loop, without needing a display.
QTEST_GUILESS_MAIN(TestCalibrationProcedure)
#include "tst_calibrationprocedure.moc"
