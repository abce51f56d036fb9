/*
 * Takes the program through whole calibrations from outside, with a driver that triggers actions,
 * fills fields and reads widgets by window title and object name. One test follows a shortened run
 * to its green end and opens the record it wrote; the other follows bootloader mode up to the
 * failed firmware check that ends the program. In both, module, driver and files are prepared
 * before the program starts, and the results are read from the console text, the files, the tool's
 * runs and the module's command log.
 */
#include "ArchiveReader.h"
#include "LivePageUser.h"
#include "ProgramHarness.h"
#include "Resources.h"
#include "Screenshot.h"
#include "StandInTool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Compared as whole strings, so spacing counts too. The two styles differ only in the text colour,
// which is how the console shows whether a run ended well.
const QString greenConsole = "QPlainTextEdit{color: #00ff00; background-color: #303030; "
                             "selection-background-color: #606060; selection-color: #ffffff;}";
const QString whiteConsole = "QPlainTextEdit{color: #ffffff; background-color: #303030; "
                             "selection-background-color: #606060; selection-color: #ffffff;}";
const QString mainTitle = "Kestrova TOF";

}

// The real program, started as a user starts it, calibrating the simulator executable's rig.
class TestEndToEndCalibration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shortCalibrationEndsGreen();
    void bootloaderModeEndsAtTheFirmwareCheck();
};

void TestEndToEndCalibration::initTestCase()
{
    initResources();
}

// On the real clock: the console's keyword, the Calibration page, a run that ends green with its
// record in the working directory, and the DRNU curves.
void TestEndToEndCalibration::shortCalibrationEndsGreen()
{
    ProgramHarness harness;
    QVERIFY(harness.startModule("imager", 0, {"--scene", "calibration", "--target", "150"}));
    // Asked for before startProgram(), because the drive() and query() calls below depend on it.
    harness.useDriver();
    QVERIFY(harness.startProgram({"cmd", "calibration"}));
    const ProgramHarness::WindowId mainWindow = harness.waitForWindow(mainTitle, 20000);
    QVERIFY2(mainWindow, qPrintable(harness.programOutput()));

    QVERIFY(harness.drive("trigger", mainTitle, "actionCommand"));
    QVERIFY(harness.drive("setText", mainTitle, "leCommand", "shortCalibration on"));
    QVERIFY(harness.drive("click", mainTitle, "pbExecuteCommand"));
    // The keyword must have taken effect before the calibration starts, or the run would not be
    // the short one.
    QTRY_COMPARE(harness.query("text", mainTitle, "leResponse"), QString("short calibration on"));
    QVERIFY(harness.drive("trigger", mainTitle, "actionCalibration"));
    QElapsedTimer run;
    run.start();
    QVERIFY(harness.drive("click", mainTitle, "pbCalibration"));
    // Waits for the button to be locked first. Without this step, the button still enabled just
    // after the click could pass for the end of the run.
    QTRY_COMPARE(harness.query("enabled", mainTitle, "pbCalibration"), QString("false"));
    QTRY_COMPARE_WITH_TIMEOUT(harness.query("enabled", mainTitle, "pbCalibration"), QString("true"), 40000);
    qInfo() << "calibration run of" << run.elapsed() << "ms";
    const QString console = harness.query("text", mainTitle, "peConsole");
    qInfo().noquote() << "console:\n" + console;
    QCOMPARE(harness.query("styleSheet", mainTitle, "peConsole"), greenConsole);
    // The colour and the last line are checked together: the run must have ended well and have
    // nothing to say after that.
    QCOMPARE(console.split('\n').last(), QString("Calibration finished"));

    const QDir records(harness.workingDirectory() + "/CalibrationData");
    const QStringList archives = records.entryList({"*.json.zip"}, QDir::Files);
    // Exactly one archive, so the run neither skipped its record nor wrote it twice, and first()
    // below is the right one.
    QCOMPARE(archives.size(), 1);
    QVERIFY2(QRegularExpression(R"(^DAT_\d{6}_\d{4}_C00000_W00000_QUADRA_calibration\.json\.zip$)")
                 .match(archives.first())
                 .hasMatch(),
             qPrintable(archives.first()));
    QVERIFY(console.contains(records.filePath(archives.first())));
    // The entry inside the archive has the archive's name without ".zip", the four characters
    // taken off here: "x.json.zip" holds "x.json".
    QString entry = archives.first();
    entry.chop(4);
    const QJsonObject record = unzippedJsonObject(records.filePath(archives.first()), entry);
    qInfo() << "record" << archives.first() << "keys" << record.keys();
    QCOMPARE(record["intTimeSet20"].toInt(), 335);
    QCOMPARE(record["calibrationData"].toArray().size(), 1676);

    harness.raise(mainWindow);
    // Gives the raised window time to repaint what was covered before the picture is taken.
    QTest::qWait(200);
    const QString pageShot = saveScreenshot(harness.windowArea(mainWindow), "calibration_page.png");
    QVERIFY(harness.drive("click", mainTitle, "tbShowDRNUCurve"));
    const ProgramHarness::WindowId curves = harness.waitForWindow("DRNU Average", 10000);
    QVERIFY(curves);
    harness.raise(curves);
    QTest::qWait(200);
    const QString curveShot = saveScreenshot(harness.windowArea(curves), "calibration_drnu_curves.png");
    qInfo() << "screenshots" << pageShot << curveShot;

    // The curve window is still open here, so closing the main window has to be enough to end the
    // program.
    harness.requestClose(mainWindow);
    QVERIFY(harness.waitForProgramEnd(15000));
    QCOMPARE(harness.programExitStatus(), QProcess::NormalExit);
    QCOMPARE(harness.programExitCode(), 0);
}

// Bootloader mode: the connect dialog loads the bootloader, the calibration loads it again, and the
// firmware check, which this system's identification always fails, loads the firmware from
// "../firmware" and then ends the program with status 0 after its message. The run has the module from
// the press to the end of the program.
void TestEndToEndCalibration::bootloaderModeEndsAtTheFirmwareCheck()
{
    // Stands in for the external loading tool and records the arguments of its runs, which are
    // compared near the end.
    StandInTool tool;
    tool.setMode("exit0");
    ProgramHarness harness;
    // The space in the name checks that the path reaches the tool as one argument and is not
    // split.
    const QString bootloader = harness.tempPath() + "/boot loader.hex";
    QFile(bootloader).open(QIODevice::WriteOnly);
    QDir(harness.tempPath()).mkpath("firmware");
    QFile firmware(harness.tempPath() + "/firmware/Frame_3.5.bin");
    QVERIFY(firmware.open(QIODevice::WriteOnly));
    // 64 bytes make the 16 data packets counted below, 4 bytes to a packet.
    firmware.write(QByteArray(64, 'f'));
    // Closed before the program starts, so that the whole image is on disk when it is read.
    firmware.close();
    QVERIFY(harness.startModule());
    harness.useDriver();
    QVERIFY(harness.startProgram({"cmd", "calibration", "bootloader"}));

    QVERIFY2(harness.waitForWindow("Open Bootloader", 20000), qPrintable(harness.programOutput()));
    QVERIFY(harness.drive("chooseFile", "Open Bootloader", QString(), bootloader));
    QVERIFY2(harness.waitForWindow("Successful", 20000), qPrintable(harness.programOutput().right(3000)));
    QCOMPARE(harness.query("text", "Successful", "lMessage"), QString("Bootloader is loaded successfully"));
    QVERIFY(harness.drive("close", "Successful", QString()));
    QVERIFY(harness.waitForWindow(mainTitle, 20000));
    QVERIFY(harness.drive("trigger", mainTitle, "actionCalibration"));
    // No run is active yet, so the fields are open. This is the counterpart to the empty list
    // expected during the run.
    QCOMPARE(enabledFields(harness, mainTitle), sendingFields);
    QVERIFY(harness.drive("click", mainTitle, "pbCalibration"));

    QVERIFY(harness.waitForWindow("Warning", 20000));
    QCOMPARE(harness.query("text", "Warning", "lMessage"), QString("No firmware on device\n Load firmware now?"));
    QVERIFY(harness.drive("click", "Warning", "tbOK"));
    QVERIFY(harness.waitForWindow("Failed", 40000));
    QCOMPARE(harness.query("text", "Failed", "lMessage"),
             QString("GUI version is not compatible with firmware version\n Please update firmware !"));
    // The extra parentheses keep the commas of the list from splitting the macro's arguments.
    QCOMPARE(
        harness.query("text", mainTitle, "peConsole").split('\n'),
        (QStringList{"Load Bootloader...", "Bootloader is loaded successfully", "Connect device", "Load Firmware..."}));
    // Still white: a run stopped by the firmware check must not look like a finished one.
    QCOMPARE(harness.query("styleSheet", mainTitle, "peConsole"), whiteConsole);
    // The check dialog's download has ended, the run has not: the live page's settings stay locked.
    QCOMPARE(enabledFields(harness, mainTitle), QStringList());
    const QStringList load{"-P", bootloader, "-V", "-Rst"};
    // Two equal runs: one from the connect dialog, one from the calibration itself.
    QCOMPARE(tool.runs(), (QList<QStringList>{load, load}));
    const QStringList commands = harness.moduleCommands();
    QVERIFY(commands.contains("44"));
    // Start, 16 data packets and the end: the whole image went out before the message.
    QCOMPARE(commands.count("45"), 18);

    QVERIFY(harness.drive("close", "Failed", QString()));
    QVERIFY(harness.waitForProgramEnd(15000));
    QCOMPARE(harness.programExitStatus(), QProcess::NormalExit);
    QCOMPARE(harness.programExitCode(), 0);
    // This way out ends the program without destroying the main window, although the exit status
    // is still 0.
    QVERIFY(!harness.programOutput().contains("WindowMain destroyed"));
}

QTEST_MAIN(TestEndToEndCalibration)
#include "tst_endtoendcalibration.moc"
