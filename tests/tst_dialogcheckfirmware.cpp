/*
 * Runs the firmware dialog against a simulated imager and checks its version rule, its choice of
 * an image by file name, the download and the ways it ends. Most tests build a CheckRig, which
 * opens the module and empties its log, so that the frames found later come from the dialog's own
 * work. A ModalWatcher must exist before a call that may open a modal window, because that window
 * would otherwise wait for a user. Downloads go on after the call that starts them, so their tests
 * wait with the QTRY macros, which keep the event loop running. Refusing an update ends the
 * process and is therefore tested in a child process.
 */
#include "ApplicationContext.h"
#include "DialogCheckFirmware.h"
#include "FileChoice.h"
#include "FirmwareTestSupport.h"
#include "LinkTestSupport.h"
#include "ModalWatcher.h"
#include "ModuleFixture.h"
#include "Resources.h"
#include "WorkingDirectory.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QToolButton>
#include <QtTest>

namespace {

// The command that the failing download has refused; describeCommands() shows it as "45".
constexpr uint8_t packetCode = 0x45;
// The text before a check has replaced it. The one set by checkFirmwareVersion() has a space
// before the line break, so comparing the two tells whether the message was changed.
const QString firstQuestion = "Device needs firmware update\nUpdate now?";
// The commands expected once a download is over, whether it succeeded or was refused. 49 is also
// the one command that checkFirmwareVersion() sends.
const QStringList reopened{"40 1", "49"};

// The dialog on a context connected to a simulated imager, working in a private directory with its
// own "../firmware".
struct CheckRig
{
    CheckRig()
    {
        // A QVERIFY here would only leave the constructor and the test would carry on, so the
        // outcome is stored for the test to verify. The fixture is asked first, so nothing is
        // opened when it is not valid.
        opened = fixture.isValid() && openFirstModule(context.device);
        module().clearLog();
    }

    SimulatedModule& module() { return fixture.module(); }
    // Widgets are found by object name. Renaming one in the dialog makes findChild() return null
    // here, and the test then crashes instead of reporting a failure.
    QString message() const { return dialog.findChild<QLabel*>("lMessage")->text(); }
    QProgressBar* bar() const { return dialog.findChild<QProgressBar*>("progressBar"); }
    QToolButton* button(const char* name) const { return dialog.findChild<QToolButton*>(name); }
    void addFirmware(const QString& name, const QByteArray& contents = QByteArray()) const
    {
        directory.writeFile("../firmware/" + name, contents);
    }

    // The order of the members matters. The dialog is built after the context and the flags whose
    // addresses it takes, and it is destroyed before them; the simulated module in turn outlives
    // the context with its device.
    WorkingDirectory directory;
    ModuleFixture fixture;
    ApplicationContext context;
    // All start as true, so a flag that the dialog clears can be told from one it leaves alone.
    bool flags[3] = {true, true, true};
    DialogCheckFirmware dialog{&context, &flags[0], &flags[1], &flags[2]};
    bool opened = false;
};

}

// Qt Test calls the private slots in the order of their declaration, and a slot ending in _data
// fills the table for the slot of the same name. Apart from the pause divisor, the class keeps no
// state between tests.
class TestDialogCheckFirmware : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void formAfterConstruction();
    void checkDeviceFindsNoFirmware();
    void versionRule_data();
    void versionRule();
    void chooseFirmware_data();
    void chooseFirmware();
    void autoUpdateFirmware_data();
    void autoUpdateFirmware();
    void updateThroughTheDialog();
    void typeZeroOpensTheFileDialog();
    void failedDownloadClosesTheDialog();
    void successMessageCanBeSwitchedOff_data();
    void successMessageCanBeSwitchedOff();
    void loadFirmwareGivenAPath_data();
    void loadFirmwareGivenAPath();
    void refusingEndsTheProgram_data();
    void refusingEndsTheProgram();
};

void TestDialogCheckFirmware::initTestCase()
{
    initResources();
    // Shortens the pauses of the library, so that the wait before a start packet does not hold up
    // each download. The setting is not tied to an object, which is why cleanupTestCase() puts it
    // back to 1.
    ComLib::PortableSleep::setDivisor(startPauseDivisor);
}

void TestDialogCheckFirmware::cleanupTestCase()
{
    ComLib::PortableSleep::setDivisor(1);
}

void TestDialogCheckFirmware::formAfterConstruction()
{
    CheckRig rig;
    QCOMPARE(rig.dialog.windowTitle(), QString("Warning"));
    QCOMPARE(rig.message(), firstQuestion);
    QCOMPARE(rig.button("tbOK")->text(), QString("OK"));
    QCOMPARE(rig.button("tbCancel")->text(), QString("Cancel"));
    QVERIFY(!rig.button("tbOK")->isHidden());
    QVERIFY(!rig.button("tbCancel")->isHidden());
    QVERIFY(rig.bar()->isHidden());
    QCOMPARE(rig.bar()->value(), 0);
    QVERIFY(!rig.dialog.isUpdated());
    QVERIFY(rig.dialog.getFirmwarePath().isEmpty());
}

// This module's identification always reports an imager without firmware, without asking it.
void TestDialogCheckFirmware::checkDeviceFindsNoFirmware()
{
    CheckRig rig;
    QVERIFY(rig.opened);
    QVERIFY(!rig.dialog.checkDevice());
    QCOMPARE(rig.message(), QString("No firmware on device\n Load firmware now?"));
    QVERIFY(rig.module().receivedFrames().isEmpty());
}

// The rows stand on both sides of each boundary. Majors 0 and 1 are usable and clear the last two
// flags, 2 is usable and leaves them set, 3 and 4 are refused with a new message and leave the
// flags as they were.
void TestDialogCheckFirmware::versionRule_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<bool>("flagsCleared");
    QTest::addColumn<QString>("message");
    QTest::newRow("0") << 0 << true << true << firstQuestion;
    QTest::newRow("1") << 1 << true << true << firstQuestion;
    QTest::newRow("2") << 2 << true << false << firstQuestion;
    QTest::newRow("3") << 3 << false << false << "Device needs firmware update \nUpdate now?";
    QTest::newRow("4") << 4 << false << false << "Device needs firmware update \nUpdate now?";
}

void TestDialogCheckFirmware::versionRule()
{
    QFETCH(int, major);
    QFETCH(bool, usable);
    QFETCH(bool, flagsCleared);
    QFETCH(QString, message);
    CheckRig rig;
    QVERIFY(rig.opened);
    // The release changes after the device was opened, so a version remembered from the opening
    // would give the wrong answer. The single 49 in the log shows that the dialog asked the module
    // again.
    rig.module().setFirmwareRelease(uint8_t(major), 5, 1);

    QCOMPARE(rig.dialog.checkFirmwareVersion(), usable);
    QVERIFY(rig.flags[0]);
    QCOMPARE(rig.flags[1], !flagsCleared);
    QCOMPARE(rig.flags[2], !flagsCleared);
    QCOMPARE(rig.message(), message);
    QCOMPARE(describeCommands(rig.module()), QStringList{"49"});
}

void TestDialogCheckFirmware::chooseFirmware_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<uint>("deviceType");
    QTest::addColumn<QString>("chosen");
    // Minors are compared as numbers: 10 beats 2, although "3.2" sorts after "3.10" as text. The
    // 2.9 image drops out because of its major.
    QTest::newRow("highest minor") << QStringList{"fwFrame_3.2.bin", "fwFrame_3.10.bin", "fwFrame_2.9.bin"} << 2u
                                   << "fwFrame_3.10.bin";
    // A missing minor reads as 0, so both names mean 3.0 and the one later in the list wins. The
    // next row swaps them to show that the position decides and not the spelling.
    QTest::newRow("equal minors: the later")
        << QStringList{"fwFrame_3.bin", "fwFrame_3.0.bin"} << 2u << "fwFrame_3.0.bin";
    QTest::newRow("equal minors, other order")
        << QStringList{"fwFrame_3.0.bin", "fwFrame_3.bin"} << 2u << "fwFrame_3.bin";
    QTest::newRow("no minor counts as 0") << QStringList{"fwFrame_3.1.bin", "fwFrame_3.bin"} << 2u << "fwFrame_3.1.bin";
    QTest::newRow("word and ending are case-sensitive")
        << QStringList{"fwframe_3.4.bin", "fwFrame_3.4.BIN"} << 2u << "";
    // Type 1 needs the word Range and type 2 the word Frame. The Frame image loses here in spite
    // of its higher minor, 5 against 1.
    QTest::newRow("range product") << QStringList{"fwFrame_3.5.bin", "fwRange_3.1.bin"} << 1u << "fwRange_3.1.bin";
    QTest::newRow("only major 3") << QStringList{"fwFrame_4.1.bin", "fwFrame_2.3.bin"} << 2u << "";
    QTest::newRow("no underscore") << QStringList{"Frame3.2.bin"} << 2u << "";
    QTest::newRow("unknown type") << QStringList{"fwFrame_3.1.bin"} << 0u << "";
}

void TestDialogCheckFirmware::chooseFirmware()
{
    QFETCH(QStringList, names);
    QFETCH(uint, deviceType);
    QFETCH(QString, chosen);
    // The last argument is the major an image must have, not a lower limit: with 3,
    // fwFrame_4.1.bin is passed over just like fwFrame_2.3.bin. An empty file name means that
    // nothing qualified.
    QCOMPARE(DialogCheckFirmware::chooseFirmware(names, deviceType, 3).fileName, chosen);
}

void TestDialogCheckFirmware::autoUpdateFirmware_data()
{
    QTest::addColumn<QStringList>("entries"); // a name ending in "/" is a folder
    QTest::addColumn<uint>("deviceType");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("debugLine");

    QTest::newRow("highest minor") << QStringList{"fwFrame_3.2.bin", "fwFrame_3.10.bin", "fwFrame_2.9.bin"} << 2u
                                   << true
                                   << "DialogConnect::autoUpdateFirmware major minor: 3 10 "
                                      "../firmware/fwFrame_3.10.bin";
    // With no match the debug line keeps 0 0 and the bare folder. That differs from the "is empty"
    // line, which is written when the folder has no entries or does not exist.
    QTest::newRow("none qualifies") << QStringList{"fwframe_3.4.bin", "fwFrame_3.4.BIN"} << 2u << false
                                    << "DialogConnect::autoUpdateFirmware major minor: 0 0 ../firmware/";
    QTest::newRow("range looks for Range")
        << QStringList{"fwFrame_3.5.bin", "fwRange_3.1.bin"} << 1u << true
        << "DialogConnect::autoUpdateFirmware major minor: 3 1 ../firmware/fwRange_3.1.bin";
    // The name would qualify as an image, but a folder must not be taken for one.
    QTest::newRow("only a folder") << QStringList{"fwFrame_3.1.bin/"} << 2u << false
                                   << "DialogConnect::autoUpdateFirmware major minor: 0 0 ../firmware/";
    QTest::newRow("empty folder") << QStringList{} << 2u << false << "../firmware is empty";
    QTest::newRow("missing folder") << QStringList{"-"} << 2u << false << "../firmware is empty";
}

// The images are empty, so a started download is refused at once and the dialog closes with its error.
void TestDialogCheckFirmware::autoUpdateFirmware()
{
    QFETCH(QStringList, entries);
    QFETCH(uint, deviceType);
    QFETCH(bool, started);
    QFETCH(QString, debugLine);
    CheckRig rig;
    QVERIFY(rig.opened);
    for (const QString& entry : entries) {
        // "-" asks for the firmware folder itself to be removed, which is not the same case as a
        // folder left without files.
        if (entry == "-")
            QVERIFY(rig.directory.removeFirmwareFolder());
        else if (entry.endsWith('/'))
            QVERIFY(QDir().mkpath("../firmware/" + entry));
        else
            rig.addFirmware(entry);
    }
    ModalWatcher watcher;
    DebugLog log;

    // True says only that a download was started. In these rows it still fails, which shows in the
    // window checked at the end.
    QCOMPARE(rig.dialog.autoUpdateFirmware(deviceType), started);
    QVERIFY2(log.contains(debugLine), qPrintable(log.messages().join('\n')));
    // The last word of the debug line doubles as the expected path, so a path in the table must
    // not contain a space. For "... 3 10 ../firmware/fwFrame_3.10.bin" this yields
    // "../firmware/fwFrame_3.10.bin".
    const QString chosen = started ? debugLine.section(' ', -1) : QString();
    QCOMPARE(rig.dialog.getFirmwarePath(), chosen);
    QCOMPARE(rig.context.settings.firmwarePath(), chosen);
    // An empty image ends with 32770, while a refused packet gives 32769 in
    // failedDownloadClosesTheDialog().
    QCOMPARE(watcher.messages(), started ? QStringList{"Firmware update failed: 32770"} : QStringList{});
}

// The one run on the real clock: the download pauses 7 s before its start packet.
void TestDialogCheckFirmware::updateThroughTheDialog()
{
    FullStartPause fullPause;
    CheckRig rig;
    QVERIFY(rig.opened);
    const QByteArray image = tenByteImage();
    rig.addFirmware("fwFrame_3.10.bin", image);
    // The lower version has other contents, so loading it by mistake would also show in the
    // comparison of the images.
    rig.addFirmware("fwFrame_3.2.bin", QByteArray(7, '\x01'));
    // The check has to come before the click: without it the device type is unknown and OK opens
    // the file dialog instead of choosing an image.
    QVERIFY(!rig.dialog.checkDevice());
    rig.dialog.show();
    ModalWatcher watcher;
    QList<int> values;
    QList<bool> updating;
    connect(rig.bar(), &QProgressBar::valueChanged, this, [&](int value) {
        values << value;
        // The flag is noted together with each bar value, because it is cleared by the end and
        // could not be checked for the time of the download afterwards.
        updating << rig.context.settings.isFirmwareUpdating();
    });

    rig.button("tbOK")->click();
    QCOMPARE(rig.message(), QString("Firmware update in progress"));
    QVERIFY(rig.button("tbOK")->isHidden() && rig.button("tbCancel")->isHidden() && !rig.bar()->isHidden());
    // The click returns while the download is still running. The limit of 20 s has to cover the
    // full 7 s pause, the packets and the commands that follow them.
    QTRY_COMPARE_WITH_TIMEOUT(commandsAfterDownload(rig.module()), reopened, 20000);

    QCOMPARE(receivedCommandBytes(rig.module()).mid(0, 6), tenByteDownloadFrames());
    QVERIFY(startPauseMs(rig.module()) >= 7000);
    QCOMPARE(rig.module().firmwareImage(), image);
    // The data takes the bar to 99 at most, and 100 comes as a separate last step. The updating
    // flag is still set at that step, as the next line shows.
    QCOMPARE(values, (QList<int>{39, 79, 99, 100}));
    QCOMPARE(updating, (QList<bool>{true, true, true, true}));
    QCOMPARE(watcher.seen().size(), 1);
    QCOMPARE(watcher.seen().first().title, QString("Success"));
    QCOMPARE(watcher.seen().first().message, QString("Firmware successfully updated."));
    QVERIFY(rig.dialog.isUpdated());
    QVERIFY(!rig.dialog.isVisible());
    QVERIFY(!rig.context.settings.isFirmwareUpdating());
    QCOMPARE(rig.dialog.getFirmwarePath(), QString("../firmware/fwFrame_3.10.bin"));
}

// Without a device check the type is unknown: the user picks the image, starting in "../firmware".
void TestDialogCheckFirmware::typeZeroOpensTheFileDialog()
{
    CheckRig rig;
    QVERIFY(rig.opened);
    // This image would qualify by its name. It lies there to show that the dialog does not choose
    // by itself when the type is unknown.
    rig.addFirmware("fwFrame_3.2.bin", QByteArray(6, '\x01'));
    const QByteArray image = QByteArray::fromHex("a1a2a3a4a5a6");
    const QString own = rig.directory.writeFile("own.bin", image);
    QString startDirectory;
    ModalWatcher watcher([&](QWidget* modal) {
        // The directory is read before chooseFile() acts, since choosing a file elsewhere can move
        // the dialog away from where it started. The watcher also gets the success message, which
        // is not a file dialog and leaves the value alone.
        if (auto* files = qobject_cast<QFileDialog*>(modal))
            startDirectory = files->directory().absolutePath();
        chooseFile(own)(modal);
    });
    rig.dialog.show();

    rig.button("tbOK")->click();
    QTRY_VERIFY_WITH_TIMEOUT(rig.dialog.isUpdated(), 5000);
    QCOMPARE(watcher.seen().size(), 2);
    QCOMPARE(watcher.seen().first().title, QString("Open Configuration"));
    QCOMPARE(startDirectory, rig.directory.firmwarePath());
    QCOMPARE(rig.dialog.getFirmwarePath(), own);
    QCOMPARE(rig.module().firmwareImage(), image);
    QCOMPARE(commandsAfterDownload(rig.module()), reopened);
}

void TestDialogCheckFirmware::failedDownloadClosesTheDialog()
{
    CheckRig rig;
    QVERIFY(rig.opened);
    SimulatedModule::Fault nack = SimulatedModule::Fault::nack();
    // The module refuses one packet and then answers normally, so the commands sent after the
    // failure can still get through.
    nack.times = 1;
    rig.module().setFault(packetCode, nack);
    rig.dialog.show();
    ModalWatcher watcher;

    // The call returns true because the download was started. The refusal arrives later, through
    // the event loop.
    QVERIFY(rig.dialog.loadFirmware(false, rig.directory.writeFile("image.bin", QByteArray(9, '\x02'))));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.dialog.isVisible(), 5000);
    QCOMPARE(watcher.seen().size(), 1);
    QCOMPARE(watcher.seen().first().title, QString("Error"));
    QCOMPARE(watcher.seen().first().message, QString("Firmware update failed: 32769"));
    QVERIFY(!rig.dialog.isUpdated());
    QVERIFY(!rig.context.settings.isFirmwareUpdating());
    // A single 45 shows that the refused packet is not sent again. The closing commands follow as
    // they do after a success.
    QCOMPARE(describeCommands(rig.module()), (QStringList{"44", "45"} + reopened));
}

void TestDialogCheckFirmware::successMessageCanBeSwitchedOff_data()
{
    QTest::addColumn<bool>("calibrating");
    QTest::newRow("alone") << false;
    // The calibration page loads the firmware so inside its run, which keeps the other windows' loads out.
    QTest::newRow("inside a calibration run") << true;
}

void TestDialogCheckFirmware::successMessageCanBeSwitchedOff()
{
    QFETCH(bool, calibrating);
    CheckRig rig;
    QVERIFY(rig.opened);
    rig.context.settings.setCalibrationRunning(calibrating);
    rig.dialog.setShowSuccessMessage(false);
    rig.dialog.show();
    ModalWatcher watcher;
    const QByteArray image(5, '\x03');

    QVERIFY(rig.dialog.loadFirmware(false, rig.directory.writeFile("image.bin", image)));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.dialog.isVisible(), 5000);
    QVERIFY(rig.dialog.isUpdated());
    QCOMPARE(rig.module().firmwareImage(), image);
    // No window at all may open, so isUpdated() is what tells a caller how the load ended.
    QVERIFY(watcher.seen().isEmpty());
    QCOMPARE(commandsAfterDownload(rig.module()), reopened);
}

// An empty path is turned down before the form changes. A file that cannot be opened fails after
// the dialog has switched to its progress view, so the question and the OK button stay gone.
void TestDialogCheckFirmware::loadFirmwareGivenAPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("dialogMessage");
    QTest::newRow("empty path") << QString() << QStringList{} << firstQuestion;
    QTest::newRow("file cannot be opened")
        << "../firmware/gone.bin" << QStringList{"Failed to open the file"} << "Firmware update in progress";
}

void TestDialogCheckFirmware::loadFirmwareGivenAPath()
{
    QFETCH(QString, path);
    QFETCH(QStringList, messages);
    QFETCH(QString, dialogMessage);
    CheckRig rig;
    QVERIFY(rig.opened);
    // A value set beforehand shows that the path is stored even when the load fails, and that an
    // empty path overwrites it too.
    rig.context.settings.setFirmwarePath("before");
    ModalWatcher watcher;

    QVERIFY(!rig.dialog.loadFirmware(false, path));
    QCOMPARE(rig.context.settings.firmwarePath(), path);
    QCOMPARE(watcher.messages(), messages);
    QCOMPARE(rig.message(), dialogMessage);
    QCOMPARE(rig.button("tbOK")->isHidden(), !path.isEmpty());
    QVERIFY(!rig.context.settings.isFirmwareUpdating());
    QVERIFY(rig.module().receivedFrames().isEmpty());
}

void TestDialogCheckFirmware::refusingEndsTheProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("output");
    QTest::newRow("Cancel") << QStringList{"cancel"} << QStringList{};
    // Each line of output is a window's title, a colon and its message. A file dialog has no
    // message, so its line ends after the colon.
    QTest::newRow("no image qualifies, file dialog cancelled")
        << QStringList{"ok"} << QStringList{"Open Configuration: "};
    QTest::newRow("chosen image cannot be opened")
        << QStringList{"ok-unchecked", "../firmware/gone.bin"}
        << QStringList{"Open Configuration: ", "Error: Failed to open the file"};
}

// The dialog ends its whole process, so it runs in a child built for the purpose.
void TestDialogCheckFirmware::refusingEndsTheProgram()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, output);
    WorkingDirectory directory;
    // The lower-case "frame" keeps this file from qualifying, so the folder is not empty and yet
    // the automatic choice finds nothing.
    directory.writeFile("../firmware/fwframe_3.4.bin", "x");
    QProcess child;
    child.setWorkingDirectory(directory.path());
    // Keeps what the child writes to its standard error out of the output compared below.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // The helper is looked up beside the test program by a full path, because the child runs in
    // another working directory.
    child.start(QCoreApplication::applicationDirPath() + "/helper_checkfirmware", arguments);
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // The refusal counts as a regular end of the program: the code is 0 even after an image that
    // could not be opened.
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), output);
}

// Q_OBJECT in a .cpp file needs the .moc include below this line; without it the class has no
// meta-object code and does not link.
QTEST_MAIN(TestDialogCheckFirmware)
#include "tst_dialogcheckfirmware.moc"
