/*
 * Tests the dialog that searches for modules, opens one of them and loads a bootloader through an
 * external tool. findDevices() returns the number found: a single module is opened at once, while
 * several are left to the combo box and the Connect button. Simulated modules take the place of
 * the hardware and StandInTool that of the programming tool, whose mode decides how it ends.
 * Messages are modal, so a ModalWatcher is set up before the calls that show them and its record
 * is compared afterwards.
 */
#include "ApplicationContext.h"
#include "DialogConnect.h"
#include "LinkTestSupport.h"
#include "ModalWatcher.h"
#include "ModuleFixture.h"
#include "Resources.h"
#include "StandInTool.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// Both are the same product, so their entries in the combo box differ only in the port path.
const QList<SimulatedModule::Product> twoImagers{SimulatedModule::Product::Imager, SimulatedModule::Product::Imager};

}

class TestDialogConnect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formAfterConstruction();
    void noModuleShowsMessage();
    void oneModuleOpensAtOnce();
    void severalModulesAreOffered();
    void failedOpenKeepsDialogOpen();
    void bootloaderTool_data();
    void bootloaderTool();
    void bootloaderToolMissing();
    void cancelledFileChoiceEndsSilently();
    void chosenFileIsStoredAndLoaded();
    void destructorWritesDebugLines();
};

void TestDialogConnect::initTestCase()
{
    initResources();
}

void TestDialogConnect::formAfterConstruction()
{
    ApplicationContext context;
    DialogConnect dialog(&context);
    QCOMPARE(dialog.objectName(), QString("DialogConnect"));
    QCOMPARE(dialog.size(), QSize(240, 180));
    QCOMPARE(dialog.findChild<QLabel*>("lMessage")->text(), QString("Please select the device to connect"));
    QCOMPARE(dialog.findChild<QToolButton*>("tbConnect")->text(), QString("Connect"));
    QVERIFY(dialog.findChild<QLabel*>("lError")->text().isEmpty());
}

void TestDialogConnect::noModuleShowsMessage()
{
    // The empty list asks for no module at all. A fixture built without arguments would provide
    // one, as oneModuleOpensAtOnce() relies on.
    ModuleFixture fixture(QList<SimulatedModule::Product>{});
    ApplicationContext context;
    DialogConnect dialog(&context);
    ModalWatcher watcher;

    QCOMPARE(dialog.findDevices(), 0);
    QCOMPARE(watcher.seen().size(), 1);
    QCOMPARE(watcher.seen().first().title, QString("Failed"));
    QCOMPARE(watcher.seen().first().message, QString("No device found!"));
    QCOMPARE(dialog.findChild<QComboBox*>("cbDevices")->count(), 0);
    QVERIFY(!context.device.isOpen());
}

void TestDialogConnect::oneModuleOpensAtOnce()
{
    ModuleFixture fixture;
    QVERIFY(fixture.isValid());
    ApplicationContext context;
    DialogConnect dialog(&context);
    ModalWatcher watcher;

    QCOMPARE(dialog.findDevices(), 1);
    // The dialog was neither shown nor run with exec(). findDevices() accepts it by itself, so a
    // caller must look at the result before showing it.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QVERIFY(context.device.isOpen());
    QVERIFY(watcher.seen().isEmpty());
    QCOMPARE(dialog.findChild<QComboBox*>("cbDevices")->count(), 1);
}

void TestDialogConnect::severalModulesAreOffered()
{
    ModuleFixture fixture(twoImagers);
    QVERIFY(fixture.isValid());
    ApplicationContext context;
    DialogConnect dialog(&context);

    QCOMPARE(dialog.findDevices(), 2);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!context.device.isOpen());
    auto* devices = dialog.findChild<QComboBox*>("cbDevices");
    QCOMPARE(devices->count(), 2);
    // The entries follow the order of the fixture's modules. The tests rely on this when they take
    // combo box index 1 to mean module(1).
    for (int i = 0; i < 2; ++i)
        QCOMPARE(devices->itemText(i), fixture.portPath(i) + " - " + ComLib::Communication::deviceTypeName(2));

    dialog.show();
    devices->setCurrentIndex(1);
    // The search has already talked to the modules. With the logs emptied here, a frame in the log
    // of module 0 could only come from connecting to the wrong one.
    fixture.module(0).clearLog();
    fixture.module(1).clearLog();
    dialog.findChild<QToolButton*>("tbConnect")->click();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QVERIFY(context.device.isOpen());
    // Switching the chip on is a probe: the state changes only in the module behind the open
    // device, which proves that the selected entry was opened and not just some module.
    QCOMPARE(context.device.setChipEnable(1), ERROR_NONE);
    QVERIFY(fixture.module(1).chipEnabled());
    QVERIFY(!fixture.module(0).chipEnabled());
    QVERIFY(fixture.module(0).receivedFrames().isEmpty());
}

void TestDialogConnect::failedOpenKeepsDialogOpen()
{
    ModuleFixture fixture(twoImagers);
    QVERIFY(fixture.isValid());
    ApplicationContext context;
    DialogConnect dialog(&context);
    QCOMPARE(dialog.findDevices(), 2);
    dialog.show();

    // The module stops after the search, so it is still offered in the list but can no longer be
    // opened.
    fixture.module(1).stop();
    dialog.findChild<QComboBox*>("cbDevices")->setCurrentIndex(1);
    dialog.findChild<QToolButton*>("tbConnect")->click();
    QCOMPARE(dialog.findChild<QLabel*>("lError")->text(), QString("Failed to open"));
    QVERIFY(dialog.isVisible());
    QVERIFY(!context.device.isOpen());

    // A failed attempt must not use up the dialog: the other entry can be selected and opened
    // without a new search.
    dialog.findChild<QComboBox*>("cbDevices")->setCurrentIndex(0);
    dialog.findChild<QToolButton*>("tbConnect")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(context.device.isOpen());
}

void TestDialogConnect::bootloaderTool_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("output");

    QTest::newRow("exit 0") << "exit0" << true << "Successful"
                            << "Bootloader is loaded successfully"
                            << "ST-LINK: programmed and verified";
    // A tool that ends with an error or by a signal has not loaded the bootloader.
    QTest::newRow("exit 1") << "exit1" << false << "Failed"
                            << "Bootloader is not loaded"
                            << "ST-LINK: no target";
    QTest::newRow("crash") << "crash" << false << "Failed"
                           << "Bootloader is not loaded"
                           << "ST-LINK: connecting";
    // Success is judged by how the tool ends and not by what it prints, so silence with a regular
    // end counts as loaded.
    QTest::newRow("ends without output") << "silent" << true << "Successful"
                                         << "Bootloader is loaded successfully"
                                         << "";
    // A tool that does not end gets a message of its own, which tells a timeout from a tool that
    // reported an error.
    QTest::newRow("hangs") << "hang" << false << "Failed"
                           << "Starting bootloader timeout .. "
                           << "ST-LINK: connecting";
}

void TestDialogConnect::bootloaderTool()
{
    QFETCH(QString, mode);
    QFETCH(bool, loaded);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, output);

    StandInTool tool;
    tool.setMode(mode);
    ApplicationContext context;
    // With a path already stored the dialog does not ask for a file, so the result message is the
    // only window.
    context.settings.setBootloaderPath(tool.imagePath());
    DialogConnect dialog(&context);
    // The limits must be set before the load starts. The "hangs" row depends on one of them
    // running out, since its tool does not end by itself.
    dialog.setToolLimits({30000, 1000, 1500});
    ModalWatcher watcher;
    DebugLog log;

    QCOMPARE(dialog.loadBootloader(), loaded);
    // The order is part of the check: the image path has to follow -P directly, as it is the value
    // of that option.
    QCOMPARE(tool.arguments(), (QStringList{"-P", tool.imagePath(), "-V", "-Rst"}));
    QCOMPARE(watcher.seen().size(), 1);
    QCOMPARE(watcher.seen().first().title, title);
    QCOMPARE(watcher.seen().first().message, message);
    // This matters most for the "hangs" row: the dialog must not leave the tool running when it
    // gives up.
    QVERIFY(!tool.isRunning());
    // An empty text is contained in any line, so searching for it would prove nothing. Otherwise
    // part of a line is enough, as the dialog may log the tool's output with other text around it.
    if (!output.isEmpty()) {
        const QStringList lines = log.messages();
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(output); }),
                 qPrintable(lines.join('\n')));
    }
    // The stored path outlives a failed load, so the next attempt can use the same image.
    QCOMPARE(context.settings.bootloaderPath(), tool.imagePath());
}

void TestDialogConnect::bootloaderToolMissing()
{
    StandInTool tool;
    tool.setMode("missing");
    ApplicationContext context;
    // A stored path keeps the file dialog away, so the one window seen is the message about the
    // tool that could not be started.
    context.settings.setBootloaderPath("/tmp/bootloader.hex");
    DialogConnect dialog(&context);
    ModalWatcher watcher;

    QVERIFY(!dialog.loadBootloader());
    QCOMPARE(watcher.seen().size(), 1);
    QCOMPARE(watcher.seen().first().title, QString("Failed"));
    QCOMPARE(watcher.seen().first().message, QString("Cannot start bootloading process!!!"));
    QVERIFY(!tool.wasStarted());
}

void TestDialogConnect::cancelledFileChoiceEndsSilently()
{
    StandInTool tool;
    tool.setMode("exit0");
    ApplicationContext context;
    // No path is stored in this context, so loadBootloader() has to ask for a file. The watcher
    // has no handler of its own here and the choice ends as cancelled, with no error message after
    // it.
    DialogConnect dialog(&context);
    ModalWatcher watcher;

    QVERIFY(!dialog.loadBootloader());
    QCOMPARE(watcher.seen().size(), 1);
    QCOMPARE(watcher.seen().first().title, QString("Open Bootloader"));
    QVERIFY(!tool.wasStarted());
    QVERIFY(context.settings.bootloaderPath().isEmpty());
}

void TestDialogConnect::chosenFileIsStoredAndLoaded()
{
    StandInTool tool;
    tool.setMode("exit0");
    QDir().mkpath(QFileInfo(tool.imagePath()).path());
    QFile image(tool.imagePath());
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.close();
    ApplicationContext context;
    DialogConnect dialog(&context);
    ModalWatcher watcher([&tool](QWidget* modal) {
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            // "fileNameEdit" is the object name of the line edit inside Qt's own file dialog; a
            // native dialog would have no such child and the pointer would be null.
            files->findChild<QLineEdit*>("fileNameEdit")->setText(tool.imagePath());
            // done() is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(files)->done(QDialog::Accepted);
        } else {
            // The success message comes through the same handler and has to be closed too, or
            // loadBootloader() would not return.
            qobject_cast<QDialog*>(modal)->reject();
        }
    });

    QVERIFY(dialog.loadBootloader());
    QCOMPARE(context.settings.bootloaderPath(), tool.imagePath());
    QCOMPARE(tool.arguments(), (QStringList{"-P", tool.imagePath(), "-V", "-Rst"}));
    QCOMPARE(watcher.messages().last(), QString("Bootloader is loaded successfully"));
}

void TestDialogConnect::destructorWritesDebugLines()
{
    // The log is created outside the inner block, so it is still collecting when the dialog is
    // destroyed at the end of that block.
    DebugLog log;
    {
        ApplicationContext context;
        DialogConnect dialog(&context);
    }
    const QStringList lines = log.messages();
    const int destroying = lines.indexOf("-----DialogConnect destroying");
    // Without this check a log lacking the first line could pass: indexOf() would give -1, and -1
    // + 1 matches a second line at index 0.
    QVERIFY(destroying >= 0);
    QCOMPARE(lines.indexOf("-----DialogConnect destroyed"), destroying + 1);
}

QTEST_MAIN(TestDialogConnect)
#include "tst_dialogconnect.moc"
