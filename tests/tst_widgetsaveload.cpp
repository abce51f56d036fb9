/*
 * Drives the save/load window against a simulated module and checks four things: the commands on
 * the wire, the settings, the modal windows shown and the files written. SaveLoadRig ties a
 * context, a link, a settings manager and the window together and clears the module's log, so
 * counts in a test start from zero. File dialogs and message boxes block inside a button's click,
 * so a ModalWatcher has to exist before the click to answer and record them. Tests that act in the
 * middle of an update hook the progress bar's valueChanged signal, then wait with QTRY macros,
 * which keep the event loop running until the module and settings reach the expected state.
 */
#include "ApplicationContext.h"
#include "DialogCheckFirmware.h"
#include "FileChoice.h"
#include "FirmwareTestSupport.h"
#include "LinkTestSupport.h"
#include "LivePageUser.h"
#include "ModalWatcher.h"
#include "ModuleFixture.h"
#include "OwnerlessWindows.h"
#include "ReportingDevice.h"
#include "Resources.h"
#include "Screenshot.h"
#include "SettingsManager.h"
#include "StandInTool.h"
#include "WidgetCalibration.h"
#include "WidgetSaveLoad.h"
#include "WidgetUpdateProgress.h"
#include "WidgetView.h"
#include "WireLog.h"
#include "WorkingDirectory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using Product = SimulatedModule::Product;
// Lets Product travel through QTest::addColumn and QFETCH, which store row values as QVariant.
Q_DECLARE_METATYPE(Product)

namespace {

// The command that carries the download's packets; it shows up as "45" in the described command
// lists. Faults are attached to this code so that they hit the download and leave the reopening
// commands alone.
constexpr uint8_t packetCode = 0x45;
// Shared by Load configuration and Update firmware: both open their file dialog under this title,
// so a test tells them apart by what happens next.
const QString fileDialogTitle = "Open Configuration";

// The live page on a context; its view and recording windows go with it.
class LivePage
{
public:
    explicit LivePage(ApplicationContext& context)
    {
        // Two frequencies are entered before the view is built, so index 0 is 10 MHz and index 1
        // is 20 MHz by the time the page reads the settings.
        context.settings.modulation.addFrequency("10 MHz", 10000000);
        context.settings.modulation.addFrequency("20 MHz", 20000000);
        // The list is taken just before the view is constructed; windows that appear after it
        // without an owner are the ones the view made, and nobody else would delete them.
        const QWidgetList before = QApplication::topLevelWidgets();
        page = std::make_unique<WidgetView>(&context, nullptr);
        windows = ownerlessWindowsSince(before);
        page->show();
    }
    ~LivePage()
    {
        // The page goes first. Windows it deletes itself turn their QPointer null, and deleting
        // null does nothing, so the loop frees just what is left and nothing is freed twice.
        page.reset();
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
    }

    WidgetView* widget() const { return page.get(); }
    // Clicks the real button, so the same call starts acquisition when it is stopped and stops it
    // when it runs.
    void pressStartStop() { page->findChild<QToolButton*>("pbGetVideo")->click(); }

private:
    // The page holds a pointer to the context it was built on, so a LivePage has to be destroyed
    // before that context.
    std::unique_ptr<WidgetView> page;
    QList<QPointer<QWidget>> windows;
};

// The window as the main window builds it, on a context connected to a simulated module, working in a
// private directory. The imager is reached through the context's link; the range product through a link of
// its own that reports it, as this system's identification takes every module for the imager.
// The other windows that reach the module can be added beside it, as the main window builds them.
struct SaveLoadRig
{
    // The initialiser picks the link by product, which works because context and reporting are
    // declared before link and so already exist. A constructor cannot end a test through QVERIFY,
    // so the outcome of the opening is kept in opened for tests that need the module to check.
    explicit SaveLoadRig(Product product = Product::Imager)
        : fixture(product), reporting(product), link(product == Product::Imager ? &context.device : &reporting)
    {
        // Index 1 selects the imager's settings and 0 the range product's. It is set before the
        // module is opened, and a test may change it later to make settings and module disagree.
        context.settings.setModuleIndex(product == Product::Imager ? 1 : 0);
        // The link is opened only if the fixture is valid, otherwise opened becomes false without
        // touching the link.
        opened = fixture.isValid() && openFirstModule(*link);
        // Drops the commands of this first opening, so that a test can demand an empty log or
        // compare from frame 0.
        module().clearLog();
        window.show();
    }

    SimulatedModule& module() { return fixture.module(); }
    QToolButton* button(const char* name) { return window.findChild<QToolButton*>(name); }
    // Gives all saved settings as bytes, so two snapshots compare the whole configuration at once.
    // The file goes to the fixture's own directory, not to the rig's, because one test requires
    // the latter to stay empty.
    QByteArray snapshot()
    {
        const QString path = fixture.tempPath() + "/snapshot.xml";
        manager.saveConfig(path);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // The live page, built on the settings as they are now: its panels send them as they are built.
    void addLivePage()
    {
        live = std::make_unique<LivePage>(context);
        // The commands sent while the panels were built are removed, so later frame counts hold
        // only what the test causes.
        module().clearLog();
    }
    // The calibration page in bootloader mode, whose erase button reaches the module's flash.
    void addCalibrationPage() { calibrationPage = std::make_unique<WidgetCalibration>(&context, true); }
    // As the main window's Save/Load action: acquisition stops and the window shows; then the button.
    void pressSaveLoad(const char* name)
    {
        // The range product's rows run without a live page, so there may be no video to stop.
        if (live)
            live->widget()->stopVideo();
        window.show();
        button(name)->click();
    }
    // Gives every file dialog the next of chosenFiles and closes any other modal window.
    ModalWatcher::Answer fileChoices()
    {
        // Any modal window takes an entry from the queue, a message box too, so a path must be
        // queued only when a file dialog is the next window to appear. With the queue empty an
        // empty name is passed on.
        return
            [this](QWidget* modal) { chooseFile(chosenFiles.isEmpty() ? QString() : chosenFiles.takeFirst())(modal); };
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The window is built from context, link and manager and so follows them, and the two
    // optional pages come later still so that they are gone before the context they use.
    WorkingDirectory directory;
    ModuleFixture fixture;
    ApplicationContext context;
    ReportingDevice reporting;
    // Points either into context or at reporting and owns nothing.
    ComLib::Communication* link;
    Settings& settings = context.settings;
    SettingsManager manager{&context};
    WidgetSaveLoad window{&context, link, &manager};
    // Stays false unless the constructor managed to open the module.
    bool opened = false;
    std::unique_ptr<LivePage> live;
    std::unique_ptr<WidgetCalibration> calibrationPage;
    QStringList chosenFiles;
};

// The progress window is a separate top-level window, so it is looked up by type among the
// application's windows instead of as a child. The result is null when none exists, which is how a
// test sees that one has gone.
WidgetUpdateProgress* progressWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<WidgetUpdateProgress*>(widget))
            return progress;
    return nullptr;
}

// Needs a living progress window, since its result is used without a null check; tests call it
// while a save/load window exists.
QProgressBar* progressBar()
{
    return progressWindow()->findChild<QProgressBar*>("progressBar");
}

// An image whose every packet differs from its neighbours.
QByteArray patternedImage(int size)
{
    // Byte i is the low eight bits of 7 * i + 1: 1, 8, 15 and so on up to 253 at i = 36, then 260
    // wraps to 4. The pattern repeats only after 256 bytes, so a lost, doubled or swapped packet
    // changes the received image.
    QByteArray image(size, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7 + 1);
    return image;
}

using Control = std::function<void(SaveLoadRig&)>;

// Turns an action on a page into an action on a rig. The page is looked up when the control runs,
// because the rows are built before any rig exists; running it requires addLivePage first.
Control onLivePage(const PageAction& action)
{
    return [action](SaveLoadRig& rig) { action(rig.live->widget()); };
}

// Presses a button of the save/load window; a file dialog it opens is given the file made for it.
Control pressSaveLoad(const char* button, const std::function<QString(SaveLoadRig&)>& file = nullptr)
{
    // The captures are copies, as the lambda is stored in a data row and outlives this call. The
    // file is made when the control runs, since its path lies in the directory of a rig that does
    // not exist earlier.
    return [button, file](SaveLoadRig& rig) {
        // Queued before the press, because the dialog opens and is answered inside the click.
        if (file)
            rig.chosenFiles.append(file(rig));
        rig.pressSaveLoad(button);
    };
}

// A loadable configuration whose integration time, 777, differs from the 700 and 640 used by the
// tests' settings, so a load that took effect during an update would show in the settings and on
// the wire.
QString otherConfiguration(SaveLoadRig& rig)
{
    return rig.directory.writeFile("other.xml", defaultConfigurationWithTime(rig.settings.moduleIndex(), 777));
}

}

// Stands outside the unnamed namespace because the macro specialises a Qt template; it is what
// lets QList<Control> serve as a data column.
Q_DECLARE_METATYPE(Control)

class TestWidgetSaveLoad : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot before the tests and cleanupTestCase after them. A slot ending in
    // _data fills the table for the test of the same name, which then runs once for each row.
    void initTestCase();
    void cleanupTestCase();
    void formAfterConstruction();
    void updateThroughTheWindow();
    void moduleGetsItsSettingsAgain_data();
    void moduleGetsItsSettingsAgain();
    void failedUpdate_data();
    void failedUpdate();
    void progressAndSuccessAreShown();
    void saveAndLoadRoundTrip();
    void failedSaveIsTold_data();
    void failedSaveIsTold();
    void loadDefault_data();
    void loadDefault();
    void cancelledDialogChangesNothing_data();
    void cancelledDialogChangesNothing();
    void unreadableConfigurationShowsNothing_data();
    void unreadableConfigurationShowsNothing();
    void unreadableFirmwareFile();
    void firmwareFileIsSizedBeforeItIsRead_data();
    void firmwareFileIsSizedBeforeItIsRead();
    void secondUpdateIsRefused_data();
    void secondUpdateIsRefused();
    void controlsLeaveTheUpdateAlone_data();
    void controlsLeaveTheUpdateAlone();
    void panelsLockedForTheUpdate_data();
    void panelsLockedForTheUpdate();
    void closingUnlocksFields();
    void destructorWritesDebugLines();
};

void TestWidgetSaveLoad::initTestCase()
{
    initResources();
    // Shortens the download's start pause, which would otherwise cost seconds in each update. The
    // divisor is static and so holds for the whole process.
    ComLib::PortableSleep::setDivisor(startPauseDivisor);
}

void TestWidgetSaveLoad::cleanupTestCase()
{
    // Undoes the setting from initTestCase.
    ComLib::PortableSleep::setDivisor(1);
}

// Checks the texts and the initial state without sending anything, so it does not ask whether the
// module was opened.
void TestWidgetSaveLoad::formAfterConstruction()
{
    SaveLoadRig rig;
    QCOMPARE(rig.window.windowTitle(), QString("Save / Load configuration"));
    QCOMPARE(rig.button("tbSave")->text(), QString("Save configuration"));
    QCOMPARE(
        rig.button("tbSave")->toolTip(),
        QString("<html><head/><body><p>Allows to store the configuration and settings to a file</p></body></html>"));
    QCOMPARE(rig.button("tbLoad")->text(), QString("Load configuration"));
    QCOMPARE(rig.button("tbLoad")->toolTip(),
             QString("<html><head/><body><p>Retrieves a previously saved configuration</p></body></html>"));
    QCOMPARE(rig.button("tbLoadDefault")->text(), QString("Load default configuration"));
    QCOMPARE(rig.button("tbUpdateFirmware")->text(), QString("Update firmware"));
    QVERIFY(rig.button("tbUpdateFirmware")->isEnabled());

    // The progress window is already built along with the save/load window, but stays hidden until
    // an update.
    WidgetUpdateProgress* progress = progressWindow();
    QVERIFY(progress);
    QVERIFY(!progress->isVisible());
    QCOMPARE(progress->windowTitle(), QString("Form"));
    // CustomizeWindowHint switches off the default title bar hints, so the missing close button
    // flag really leaves the window without a close button in the middle of an update.
    QVERIFY(progress->windowFlags().testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!progress->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(progressBar()->value(), 0);
}

// The one run on the real clock: the download pauses 7 s before its start packet.
void TestWidgetSaveLoad::updateThroughTheWindow()
{
    // Brings back the full pause for the length of this test; it has to be in place before the
    // update starts.
    FullStartPause fullPause;
    SaveLoadRig rig;
    QVERIFY(rig.opened);
    // These values return in the expected commands: 900 in "00 0 900", threshold 2500 and factor
    // 300 in "07 2500 300", and frequency index 0 in "05 0".
    rig.settings.intTime.setIntegrationTime(900);
    rig.settings.filter.setEnabled(true);
    rig.settings.filter.setThreshold(2500);
    rig.settings.filter.setFactor(300);
    rig.settings.modulation.setFrequencyIndex(0);
    const QByteArray image = tenByteImage();
    ModalWatcher watcher(chooseFile(rig.directory.writeFile("image.bin", image)));
    QList<int> values;
    QList<bool> updating;
    // Records the bar and the update flag at the same instant, so the two lists can be compared
    // entry by entry.
    connect(progressBar(), &QProgressBar::valueChanged, this, [&](int value) {
        values << value;
        updating << rig.settings.isFirmwareUpdating();
    });

    rig.button("tbUpdateFirmware")->click();
    // The download goes on after the click returns, so the test waits for the commands that follow
    // it. The limit of 20 s leaves room for the 7 s pause.
    QTRY_COMPARE_WITH_TIMEOUT(commandsAfterDownload(rig.module()),
                              (QStringList{"40 1", "49", "00 0 900", "07 2500 300", "05 0"}), 20000);

    // The ten-byte download takes the first six frames; what comes after belongs to the reopening.
    QCOMPARE(receivedCommandBytes(rig.module()).mid(0, 6), tenByteDownloadFrames());
    QVERIFY(startPauseMs(rig.module()) >= 7000);
    QCOMPARE(rig.module().firmwareImage(), image);
    // valueChanged is emitted only on a change, so the bar's starting 0 is not in the list and the
    // final 0 is the reset after 100.
    QCOMPARE(values, (QList<int>{39, 79, 99, 100, 0}));
    // The bar goes back to 0 before the success box, while the update still has the module.
    QCOMPARE(updating, (QList<bool>{true, true, true, true, true}));
    QCOMPARE(watcher.seen().size(), 2);
    QCOMPARE(watcher.seen().at(0).title, fileDialogTitle);
    QCOMPARE(watcher.seen().at(1).title, QString("Success"));
    QCOMPARE(watcher.seen().at(1).message, QString("Firmware successfully updated."));
    QVERIFY(!rig.window.isVisible());
    QVERIFY(!progressWindow()->isVisible());
    QVERIFY(!rig.settings.isFirmwareUpdating());
    QVERIFY(rig.settings.intTime.isAutomaticAvailable());
}

// Each row pairs settings with the commands expected after the download. "40 1" and "49" reopen
// the module, and the remaining three carry integration time, filter and frequency index.
void TestWidgetSaveLoad::moduleGetsItsSettingsAgain_data()
{
    QTest::addColumn<int>("moduleIndex");
    QTest::addColumn<bool>("filterEnabled");
    QTest::addColumn<int>("frequencyIndex");
    QTest::addColumn<QStringList>("wire");

    QTest::newRow("imager, filter on, 10 MHz")
        << 1 << true << 0 << QStringList{"40 1", "49", "00 0 1200", "07 3000 10", "05 0"};
    // The filter stays off: its stored threshold would switch it on.
    QTest::newRow("imager, filter off, 20 MHz")
        << 1 << false << 1 << QStringList{"40 1", "49", "00 0 1200", "07 0 10", "05 1"};
    // Settings of another product are not sent to this module: the list ends after the two
    // reopening commands.
    QTest::newRow("range settings, the module is an imager") << 0 << true << 1 << QStringList{"40 1", "49"};
}

void TestWidgetSaveLoad::moduleGetsItsSettingsAgain()
{
    QFETCH(int, moduleIndex);
    QFETCH(bool, filterEnabled);
    QFETCH(int, frequencyIndex);
    QFETCH(QStringList, wire);
    SaveLoadRig rig;
    QVERIFY(rig.opened);
    // Set after the rig has opened the imager, so in the last row the settings speak of a
    // different product from the one connected.
    rig.settings.setModuleIndex(moduleIndex);
    rig.settings.intTime.setIntegrationTime(1200);
    rig.settings.filter.setEnabled(filterEnabled);
    // Stored in the rows with the filter off too, so those rows prove that the stored 3000 is kept
    // from the wire.
    rig.settings.filter.setThreshold(3000);
    rig.settings.filter.setFactor(10);
    rig.settings.modulation.setFrequencyIndex(frequencyIndex);
    ModalWatcher watcher(chooseFile(rig.directory.writeFile("image.bin", "\x01\x02\x03\x04")));

    rig.button("tbUpdateFirmware")->click();
    QTRY_COMPARE_WITH_TIMEOUT(commandsAfterDownload(rig.module()), wire, 5000);
    QCOMPARE(watcher.messages().last(), QString("Firmware successfully updated."));
    // The automatic mode is available again after the update for the imager's settings, and not
    // for index 0.
    QCOMPARE(rig.settings.intTime.isAutomaticAvailable(), moduleIndex != 0);
}

// Pairs each cause with its message and with the download commands that reach the module before
// the end. The fault kind travels as an int and is cast back in the test.
void TestWidgetSaveLoad::failedUpdate_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("firmwareCommands");

    QTest::newRow("module refuses") << QByteArray(8, '\x33') << int(SimulatedModule::Fault::Nack)
                                    << "Firmware update failed: 32769" << QStringList{"44", "45"};
    QTest::newRow("module falls silent") << QByteArray(8, '\x33') << int(SimulatedModule::Fault::Silence)
                                         << "Firmware update failed: 32768" << QStringList{"44", "45"};
    // An empty image is turned down before anything is sent, so no download command is expected,
    // though the module is still reopened.
    QTest::newRow("empty file") << QByteArray() << int(SimulatedModule::Fault::None) << "Firmware update failed: 32770"
                                << QStringList{};
}

// The update ends with its message, the module is reopened and Start works again.
void TestWidgetSaveLoad::failedUpdate()
{
    QFETCH(QByteArray, image);
    QFETCH(int, fault);
    QFETCH(QString, message);
    QFETCH(QStringList, firmwareCommands);
    SaveLoadRig rig;
    QVERIFY(rig.opened);
    rig.addLivePage();
    SimulatedModule::Fault startFault;
    startFault.kind = SimulatedModule::Fault::Kind(fault);
    // Only one packet is hit, so the module answers normally when it is reopened and when Start is
    // pressed.
    startFault.times = 1;
    rig.module().setFault(packetCode, startFault);
    ModalWatcher watcher(chooseFile(rig.directory.writeFile("image.bin", image)));

    rig.button("tbUpdateFirmware")->click();
    // The two windows are the file dialog and the error box.
    QTRY_COMPARE_WITH_TIMEOUT(watcher.seen().size(), 2, 5000);
    QCOMPARE(watcher.seen().last().title, QString("Error"));
    QCOMPARE(watcher.seen().last().message, message);
    // The live page has given the settings its own values; the reopening itself is fixed.
    const int reconfigured = firmwareCommands.size() + 5;
    // Five commands follow the download: two that reopen the module and three with settings. With
    // "44" and "45" sent before, that makes 7 frames, of which the first 7 - 3 = 4 are compared by
    // content; for the empty file it is 5 frames and the first 2.
    QTRY_COMPARE_WITH_TIMEOUT(rig.module().receivedFrames().size(), reconfigured, 5000);
    QCOMPARE(describeCommands(rig.module()).mid(0, reconfigured - 3), (firmwareCommands + QStringList{"40 1", "49"}));
    QVERIFY(!progressWindow()->isVisible());
    QVERIFY(!rig.settings.isFirmwareUpdating());

    // The same button is pressed twice: the first press must bring acquisition up on the reopened
    // module, the second stops it.
    rig.live->pressStartStop();
    QTRY_VERIFY_WITH_TIMEOUT(rig.settings.isRunning(), 5000);
    rig.live->pressStartStop();
    QVERIFY(!rig.settings.isRunning());
}

// Screenshots of the progress window half-way and of the success box, for the record.
void TestWidgetSaveLoad::progressAndSuccessAreShown()
{
    SaveLoadRig rig;
    QVERIFY(rig.opened);
    QStringList shots;
    // An answer of its own instead of chooseFile alone, because the success box has to be
    // photographed while it is still open and then closed so that the run can go on.
    ModalWatcher watcher([&](QWidget* modal) {
        if (qobject_cast<QFileDialog*>(modal)) {
            chooseFile(rig.directory.writeFile("image.bin", QByteArray(400, '\x5A')))(modal);
            return;
        }
        shots << saveScreenshot(QList<QWidget*>{modal}, "firmware_success_box.png");
        modal->close();
    });
    bool progressShown = false;
    connect(progressBar(), &QProgressBar::valueChanged, this, [&](int value) {
        // Takes the first value from 50 up and ignores the rest, including the reset to 0, so one
        // picture is made of the visible window.
        if (value < 50 || progressShown)
            return;
        progressShown = progressWindow()->isVisible();
        shots << saveScreenshot(QList<QWidget*>{progressWindow()}, "firmware_progress_midway.png");
    });

    rig.button("tbUpdateFirmware")->click();
    QTRY_COMPARE_WITH_TIMEOUT(watcher.seen().size(), 2, 10000);
    QVERIFY(progressShown);
    QCOMPARE(watcher.seen().last().title, QString("Success"));
    QCOMPARE(shots.size(), 2);
    qInfo() << "screenshots:" << shots;
}

// Saves through the window, alters the settings, loads the file back and expects the old values. A
// save that works is silent and closes the window; a load that works reports success first.
void TestWidgetSaveLoad::saveAndLoadRoundTrip()
{
    SaveLoadRig rig;
    rig.settings.intTime.setIntegrationTime(1234);
    rig.settings.filter.setThreshold(4321);
    // The characters & < > have a meaning in XML, so the name comes back intact only if it is
    // escaped on saving and unescaped on loading.
    rig.settings.logging.setFileName("run 7 & <co>");
    const QString saved = rig.directory.filePath("saved.xml");
    {
        // Lives in a block of its own so that it is gone before the second watcher is made; each
        // then counts just its own windows.
        ModalWatcher watcher(chooseFile(saved));
        rig.button("tbSave")->click();
        QCOMPARE(watcher.seen().size(), 1);
        QCOMPARE(watcher.seen().first().title, QString("Save Configuration"));
    }
    QVERIFY(QFile::exists(saved));
    QVERIFY(!rig.window.isVisible());

    // All three differ from the saved values, so a load that did nothing cannot pass.
    rig.settings.intTime.setIntegrationTime(100);
    rig.settings.filter.setThreshold(5);
    rig.settings.logging.setFileName("other");
    rig.window.show();
    // Created after the settings were changed by hand, so the one signal counted comes from the
    // load.
    QSignalSpy loaded(&rig.settings, &Settings::configLoaded);
    ModalWatcher watcher(chooseFile(saved));
    rig.button("tbLoad")->click();

    QCOMPARE(loaded.count(), 1);
    QCOMPARE(rig.settings.intTime.integrationTime(), 1234);
    QCOMPARE(rig.settings.filter.threshold(), 4321);
    QCOMPARE(rig.settings.logging.fileName(), QString("run 7 & <co>"));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Saving again must give the chosen file byte for byte, which covers the settings not compared
    // one by one above.
    QCOMPARE(rig.snapshot(), file.readAll());
    QCOMPARE(watcher.seen().size(), 2);
    QCOMPARE(watcher.seen().first().title, fileDialogTitle);
    QCOMPARE(watcher.seen().last().title, QString("Success"));
    QCOMPARE(watcher.seen().last().message, QString("Configuration successfully loaded."));
    QVERIFY(!rig.window.isVisible());
}

// Two paths that cannot be written as a file: one whose parent directory does not exist, and one
// that is itself a directory. The reason is the text expected at the end of the message.
void TestWidgetSaveLoad::failedSaveIsTold_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing directory") << "missing/saved.xml"
                                       << "No such file or directory";
    QTest::newRow("a directory") << "taken"
                                 << "Filename refers to a directory";
}

// A save that wrote nothing once closed the window as if it had worked.
void TestWidgetSaveLoad::failedSaveIsTold()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    SaveLoadRig rig;
    QVERIFY(QDir(rig.directory.path()).mkdir("taken"));
    const QString path = rig.directory.filePath(name);
    ModalWatcher watcher(chooseFile(path));

    rig.button("tbSave")->click();
    // The file dialog is followed by the box that tells of the failure; the window closes after
    // it, as it does after a successful save.
    QCOMPARE(watcher.seen().size(), 2);
    QCOMPARE(watcher.seen().last().title, QString("Configuration"));
    QCOMPARE(watcher.seen().last().message,
             QString("The configuration could not be saved to \"%1\": %2.").arg(path, reason));
    QVERIFY(!rig.window.isVisible());
    // Holds for both rows: the first path does not exist at all and the second is a directory.
    QVERIFY(!QFileInfo(path).isFile());
}

// The defaults depend on the module index, so the same button must give a height of 450 for index
// 1 and 470 for index 0.
void TestWidgetSaveLoad::loadDefault_data()
{
    QTest::addColumn<int>("moduleIndex");
    QTest::addColumn<int>("integrationTime");
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<int>("filterFactor");
    QTest::newRow("imager") << 1 << 1600 << 450 << 10;
    QTest::newRow("range product") << 0 << 500 << 470 << 200;
}

void TestWidgetSaveLoad::loadDefault()
{
    QFETCH(int, moduleIndex);
    QFETCH(int, integrationTime);
    QFETCH(int, windowHeight);
    QFETCH(int, filterFactor);
    SaveLoadRig rig;
    rig.settings.setModuleIndex(moduleIndex);
    // The value 1 is neither default, 10 or 200, so the comparison below proves that the defaults
    // were really applied.
    rig.settings.filter.setFactor(1);
    QSignalSpy loaded(&rig.settings, &Settings::configLoaded);
    // Loading the defaults asks nothing and reports nothing; the watcher is there to show that no
    // modal window appeared.
    ModalWatcher watcher;

    rig.button("tbLoadDefault")->click();
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(rig.settings.intTime.integrationTime(), integrationTime);
    QCOMPARE(rig.settings.windows.height(), windowHeight);
    QCOMPARE(rig.settings.filter.factor(), filterFactor);
    QVERIFY(watcher.seen().isEmpty());
    QVERIFY(!rig.window.isVisible());
}

// After a cancelled save the window closes, whereas after a cancelled load or update it stays open
// for another try.
void TestWidgetSaveLoad::cancelledDialogChangesNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("windowStays");
    QTest::newRow("save") << "tbSave"
                          << "Save Configuration" << false;
    QTest::newRow("load") << "tbLoad" << fileDialogTitle << true;
    QTest::newRow("update firmware") << "tbUpdateFirmware" << fileDialogTitle << true;
}

void TestWidgetSaveLoad::cancelledDialogChangesNothing()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(bool, windowStays);
    SaveLoadRig rig;
    QVERIFY(rig.opened);
    const QByteArray before = rig.snapshot();
    QSignalSpy loaded(&rig.settings, &Settings::configLoaded);
    // Without a given answer the watcher just closes the dialog, which amounts to Cancel.
    ModalWatcher watcher;

    rig.button(qPrintable(button))->click();
    QCOMPARE(watcher.seen().size(), 1);
    QCOMPARE(watcher.seen().first().title, title);
    QCOMPARE(rig.window.isVisible(), windowStays);
    // Proves that no file was created. The snapshot taken above does not count, as it is written
    // to the fixture's directory.
    QVERIFY(QDir(rig.directory.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QCOMPARE(rig.snapshot(), before);
    QCOMPARE(loaded.count(), 0);
    QVERIFY(!progressWindow()->isVisible());
    QVERIFY(!rig.settings.isFirmwareUpdating());
    // The log was cleared when the rig was built, so an empty one means that the cancelled button
    // sent nothing.
    QVERIFY(rig.module().receivedFrames().isEmpty());
}

// Three files that yield no configuration: one that does not exist, one that is well-formed XML
// under a different root element, and one without any content.
void TestWidgetSaveLoad::unreadableConfigurationShowsNothing_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing file") << false << QByteArray();
    // Such files once reported "Configuration successfully loaded." for nothing loaded.
    QTest::newRow("foreign root") << true
                                  << QByteArray("<configuration><integration_TOF><value>900</value></integration_TOF>"
                                                "</configuration>\n");
    QTest::newRow("empty file") << true << QByteArray();
}

void TestWidgetSaveLoad::unreadableConfigurationShowsNothing()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    SaveLoadRig rig;
    const QString path = rig.directory.filePath("chosen.xml");
    if (exists) {
        // The block ends the file's life and so flushes and closes it before the window reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QByteArray before = rig.snapshot();
    QSignalSpy loaded(&rig.settings, &Settings::configLoaded);
    ModalWatcher watcher(chooseFile(path));

    rig.button("tbLoad")->click();
    // One window means the file dialog alone: neither a success box nor an error box follows.
    QCOMPARE(watcher.seen().size(), 1);
    QCOMPARE(watcher.seen().first().title, fileDialogTitle);
    QCOMPARE(rig.snapshot(), before);
    QCOMPARE(loaded.count(), 0);
}

// The chosen name is never created. The update gives up when it opens the file, so the error
// appears without a progress window and without a frame sent.
void TestWidgetSaveLoad::unreadableFirmwareFile()
{
    SaveLoadRig rig;
    QVERIFY(rig.opened);
    ModalWatcher watcher(chooseFile(rig.directory.filePath("gone.bin")));

    rig.button("tbUpdateFirmware")->click();
    QCOMPARE(watcher.seen().size(), 2);
    QCOMPARE(watcher.seen().last().title, QString("Error"));
    QCOMPARE(watcher.seen().last().message, QString("Failed to open the file"));
    QVERIFY(!progressWindow()->isVisible());
    QVERIFY(!rig.settings.isFirmwareUpdating());
    QVERIFY(rig.module().receivedFrames().isEmpty());
}

// The message is what the user sees; the reason is expected in the debug output, which also names
// the file and the sizes.
void TestWidgetSaveLoad::firmwareFileIsSizedBeforeItIsRead_data()
{
    QTest::addColumn<QString>("existing"); // a file to take as it is; else one of that size is made
    QTest::addColumn<qint64>("size"); // -1: no such file
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("reason");

    const QString refused = "Firmware update failed: 32770";
    QTest::newRow("empty") << QString() << qint64(0) << refused << "is empty";
    // 1 << 24 is 16777216 bytes, the largest size accepted, so this row sits exactly one byte
    // above the limit.
    QTest::newRow("one byte over 16 MiB")
        << QString() << qint64(1 << 24) + 1 << refused << "is too large: 16777217 bytes, at most 16777216";
    // 3000000000 is beyond the 2147483647 a 32-bit int can hold, so the row also shows that the
    // size is carried in a wider type up to the message.
    QTest::newRow("3 GB") << QString() << qint64(3000000000) << refused
                          << "is too large: 3000000000 bytes, at most 16777216";
    QTest::newRow("missing") << QString() << qint64(-1) << "Failed to open the file"
                             << "cannot be opened: No such file or directory";
    // A kernel attribute file gives a page as its size and far fewer bytes when read.
    QFile attribute("/sys/devices/system/cpu/online");
    // The row is added only where this file exists and reports a size; on other systems the test
    // simply has one row fewer.
    if (attribute.open(QIODevice::ReadOnly) && attribute.size() > 0) {
        const int held = attribute.readAll().size();
        // The size of -1 keeps the test from opening this system file for writing and resizing it;
        // it is handed to the update as it is.
        QTest::newRow("read comes short of the size")
            << attribute.fileName() << qint64(-1) << refused
            << QString("cannot be read whole: %1 of %2 bytes").arg(held).arg(attribute.size());
    }
}

// A file the download cannot take is refused from its size, before a byte of it is read: a sparse file
// of gigabytes would otherwise fill the memory and freeze the window first.
void TestWidgetSaveLoad::firmwareFileIsSizedBeforeItIsRead()
{
    QFETCH(QString, existing);
    QFETCH(qint64, size);
    QFETCH(QString, message);
    QFETCH(QString, reason);
    SaveLoadRig rig;
    QVERIFY(rig.opened);
    const QString path = existing.isEmpty() ? rig.directory.filePath("image.bin") : existing;
    if (size >= 0) {
        QFile file(path);
        // Growing an empty file by resize writes no data, so on file systems with sparse files the
        // 3 GB row takes hardly any disk space or time.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
    }
    // Has to exist before the click to catch the line about the refused file.
    DebugLog debugLines;
    ModalWatcher watcher(chooseFile(path));

    rig.button("tbUpdateFirmware")->click();
    QTRY_COMPARE_WITH_TIMEOUT(watcher.seen().size(), 2, 5000);
    QCOMPARE(watcher.seen().last().title, QString("Error"));
    QCOMPARE(watcher.seen().last().message, message);
    QVERIFY2(debugLines.contains("firmware file " + path + " " + reason), qPrintable(debugLines.messages().join('\n')));
    // Refusal comes before the download: no download frame has reached the module.
    QVERIFY(receivedDownloadFrames(rig.module()).isEmpty());
    QVERIFY(!rig.settings.isFirmwareUpdating());
}

// The second request can come from the same window or from the firmware check dialog, which starts
// updates by a path of its own.
void TestWidgetSaveLoad::secondUpdateIsRefused_data()
{
    QTest::addColumn<bool>("throughCheckDialog");
    QTest::newRow("save/load window again") << false;
    QTest::newRow("firmware check dialog") << true;
}

// A second update asked for at about 20 % of the first: the first goes on alone, to its one success box.
void TestWidgetSaveLoad::secondUpdateIsRefused()
{
    QFETCH(bool, throughCheckDialog);
    SaveLoadRig rig;
    QVERIFY(rig.opened);
    const QByteArray image = patternedImage(400);
    const QString secondImage = rig.directory.writeFile("second.bin", QByteArray(40, '\x55'));
    ModalWatcher watcher(chooseFile(rig.directory.writeFile("image.bin", image)));
    // The dialog is given pointers to these flags; declared before it, they outlive it.
    bool flag1 = true;
    bool flag2 = true;
    bool flag3 = true;
    DialogCheckFirmware dialog(&rig.context, &flag1, &flag2, &flag3);
    // -1 means not asked yet; afterwards it holds the bar's value at the moment of the second
    // request.
    int askedAt = -1;
    bool secondStarted = false;
    connect(progressBar(), &QProgressBar::valueChanged, this, [&](int value) {
        // Lets the request through once. askedAt is set before the request is made, so a further
        // signal raised while it runs cannot repeat it.
        if (askedAt >= 0 || value < 20)
            return;
        askedAt = value;
        if (throughCheckDialog) {
            secondStarted = dialog.loadFirmware(false, secondImage);
            return;
        }
        rig.window.show();
        rig.button("tbUpdateFirmware")->click();
        // A second update from this window would open a second file dialog, so more than one modal
        // window seen by now means it was let in.
        secondStarted = watcher.seen().size() > 1;
    });

    rig.button("tbUpdateFirmware")->click();
    QTRY_VERIFY_WITH_TIMEOUT(watcher.messages().contains("Firmware successfully updated."), 20000);
    // 0x40 is the first command of the reopening, so once it has arrived the download is over and
    // its frames can be compared as a whole.
    QTRY_VERIFY_WITH_TIMEOUT(rig.module().receivedCommandCodes().contains(0x40), 5000);
    QCOMPARE(askedAt, 20);
    // The frames must be those of the first image alone; a packet of the second one, or a restart,
    // would break the equality.
    QCOMPARE(receivedDownloadFrames(rig.module()), downloadFrames(image));
    QVERIFY(!secondStarted);
    QCOMPARE(rig.module().firmwareImage(), image);
    QCOMPARE(watcher.seen().size(), 2);
    QCOMPARE(watcher.seen().last().message, QString("Firmware successfully updated."));
    QVERIFY(!rig.settings.isFirmwareUpdating());
}

// A row names the product, the controls to try, a file that must exist afterwards if one is given,
// and the command expected when the controls are used after the update.
void TestWidgetSaveLoad::controlsLeaveTheUpdateAlone_data()
{
    QTest::addColumn<Product>("product");
    // Tried one after the other at about 20 % of the download, each from the event loop as a user's click:
    // one that waits for the module runs the next inside its wait.
    QTest::addColumn<QList<Control>>("controls");
    QTest::addColumn<QString>("written");
    // Empty: the controls are tried during the download; else they are tried after the update and send this.
    QTest::addColumn<QString>("afterUpdateSends");
    const auto savedFile = [](SaveLoadRig& rig) { return rig.directory.filePath("saved.xml"); };
    // Needs the calibration page, which the test adds for the imager only.
    const Control erase = [](SaveLoadRig& rig) { rig.calibrationPage->findChild<QToolButton*>("tbErase")->click(); };
    const Control typeTime = onLivePage(typeIntegrationTime("777"));
    // The two last columns default to empty, which means no file is expected and the controls are
    // tried during the download.
    const auto row = [](const char* name, Product product, const QList<Control>& controls,
                        const QString& written = QString(), const QString& afterUpdateSends = QString()) {
        QTest::newRow(name) << product << controls << written << afterUpdateSends;
    };
    row("imager, integration time typed", Product::Imager, {typeTime});
    row("imager, automatic clicked", Product::Imager, {onLivePage(clickField("rbAutomatic"))});
    row("imager, manual clicked", Product::Imager, {onLivePage(clickField("rbManual"))});
    row("imager, modulation chosen", Product::Imager, {onLivePage(keyUpOn("cbModeFrequency"))});
    row("imager, filter switched off", Product::Imager, {onLivePage(clickField("cbTemporalFilter"))});
    row("imager, filter factor stepped", Product::Imager, {onLivePage(keyUpOn("sbFactor"))});
    row("imager, threshold stepped", Product::Imager, {onLivePage(keyUpOn("sbThreshold"))});
    row("imager, Load configuration", Product::Imager, {pressSaveLoad("tbLoad", otherConfiguration)});
    row("imager, Load default configuration", Product::Imager, {pressSaveLoad("tbLoadDefault")});
    // Two controls in a row: the typed time must not be held back and sent when the second one,
    // which replaces the settings, is pressed.
    row("imager, integration time typed, then Load default pressed", Product::Imager,
        {typeTime, pressSaveLoad("tbLoadDefault")});
    row("imager, Full chip erase", Product::Imager, {erase});
    // Saving does not talk to the module, so it is the one control here that still does its work
    // during the update.
    row("imager, Save configuration still saves", Product::Imager, {pressSaveLoad("tbSave", savedFile)}, "saved.xml");
    // For the range product no live page is built, so its rows use the save/load window's own
    // buttons.
    row("range product, Load configuration", Product::Range, {pressSaveLoad("tbLoad", otherConfiguration)});
    row("range product, Load default configuration", Product::Range, {pressSaveLoad("tbLoadDefault")});
    row("imager, integration time typed after the update", Product::Imager, {typeTime}, QString(), "00 0 777");
}

// While a firmware update runs no other window sends to the module, now or later: a control tried during
// the download leaves only the download's packets on the wire, after the end packet the module gets the
// update's own reopening with the settings from before, and the image arrives whole. After the update the
// controls send again, and the page shows what the module got.
void TestWidgetSaveLoad::controlsLeaveTheUpdateAlone()
{
    QFETCH(Product, product);
    QFETCH(QList<Control>, controls);
    QFETCH(QString, written);
    QFETCH(QString, afterUpdateSends);
    // The empty column decides the mode of the whole run.
    const bool duringUpdate = afterUpdateSends.isEmpty();
    const bool imager = product == Product::Imager;
    // Shows whether an external program was launched: at the end wasStarted must be false, also
    // after the erase button was clicked.
    StandInTool tool;
    tool.setMode("exit0");
    SaveLoadRig rig(product);
    QVERIFY(rig.opened);
    (imager ? imagerUserSettings : rangeUserSettings)(rig.settings);
    if (imager) {
        rig.addLivePage();
        rig.addCalibrationPage();
    }
    // Taken after the live page was built, since building it puts values of its own into the
    // settings.
    const QStringList before = moduleSettings(rig.settings);
    const QByteArray image = patternedImage(400);
    rig.chosenFiles << rig.directory.writeFile("image.bin", image);
    ModalWatcher watcher(rig.fileChoices());
    // Maps a frame count to a label for the printed log. Being non-empty also tells the progress
    // handler that the controls are already scheduled.
    QMap<int, QString> marks;
    int triedAt = -1;
    int controlsDone = 0;
    connect(progressBar(), &QProgressBar::valueChanged, this, [&](int value) {
        if (!duringUpdate || !marks.isEmpty() || value < 20)
            return;
        // The number of frames received so far equals the index of the next one, so the label
        // lands in front of the frame that follows.
        marks.insert(rig.module().receivedFrames().size(), "progress 20 %");
        // The controls are queued as zero timers and so run from the event loop instead of inside
        // the progress signal. The index i is captured by value because the loop has ended by the
        // time they run.
        for (int i = 0; i < controls.size(); ++i)
            QTimer::singleShot(0, &rig.window, [&, i] {
                const int at = rig.module().receivedFrames().size();
                // Keeps the position of the first control tried; later ones leave it as it is.
                triedAt = triedAt < 0 ? at : triedAt;
                marks[at] += QString(marks.contains(at) ? ", " : "") + QString("control %1 tried").arg(i + 1);
                controls.at(i)(rig);
                // Counted after the control returns, so one that waits for the module is not taken
                // as done while it is still waiting.
                ++controlsDone;
            });
    });

    rig.button("tbUpdateFirmware")->click();
    // All three conditions are needed: the success message appears while the update still holds
    // the module, and a queued control may finish later than the update.
    QTRY_VERIFY_WITH_TIMEOUT(watcher.messages().contains("Firmware successfully updated.") &&
                                 !rig.settings.isFirmwareUpdating() &&
                                 (!duringUpdate || controlsDone == controls.size()),
                             20000);
    const QStringList commands = describeCommands(rig.module());
    // The end packet is command 0x45 with the single data byte 2. Its index splits the log: up to
    // it lies the download, after it the reopening.
    const int end = receivedCommandBytes(rig.module()).indexOf(expectedCommandFrame(packetCode, QByteArray(1, '\2')));
    marks[end + 1] += "after the end packet";
    qInfo().noquote() << "module frame log:\n" + frameLog(rig.module(), marks).join('\n');
    if (imager)
        qInfo() << "the page shows" << rig.live->widget()->findChild<QSpinBox*>("sbIntegrationTime3D")->value()
                << "us, the settings hold" << rig.settings.intTime.integrationTime() << "us";
    QCOMPARE(receivedDownloadFrames(rig.module()), downloadFrames(image));
    QCOMPARE(rig.module().firmwareImage(), image);
    if (duringUpdate) {
        // Proves that the controls were tried after the first frame and before the end packet,
        // without which the checks below would say nothing.
        QVERIFY(triedAt > 0 && triedAt < end);
        // Cuts out the commands from the first try up to and including the end packet. For
        // instance, with triedAt 20 and end 100 that is mid(20, 81). Once the "45" packets are
        // removed nothing may be left.
        QStringList foreign(commands.mid(triedAt, end + 1 - triedAt));
        foreign.removeAll("45");
        QCOMPARE(foreign, QStringList());
    }
    // The values are those from before the update. The range product's threshold goes out as 0,
    // and a 777 or a default value here would betray a control that got through late.
    const QStringList reopened = imager ? QStringList{"40 1", "49", "00 0 700", "07 1000 300", "05 1"}
                                        : QStringList{"40 1", "49", "00 0 640", "07 0 300", "05 0"};
    // Compares the whole rest of the log, so a command sent after the reopening fails the test as
    // well.
    QCOMPARE(QStringList(commands.mid(end + 1)), reopened);
    QCOMPARE(moduleSettings(rig.settings), before);
    if (!written.isEmpty())
        QVERIFY(QFileInfo::exists(rig.directory.filePath(written)));
    QVERIFY(!tool.wasStarted());
    if (duringUpdate)
        return;

    // Clears the download and the reopening away, so that the command looked for below can only
    // come from the controls used now.
    rig.module().clearLog();
    for (const Control& control : controls)
        control(rig);
    QTRY_VERIFY2(describeCommands(rig.module()).contains(afterUpdateSends),
                 qPrintable(describeCommands(rig.module()).join(", ")));
    // Page, wire and settings must agree: a shown 777 gives "00 0 777" and equals the stored
    // integration time.
    const int shown = rig.live->widget()->findChild<QSpinBox*>("sbIntegrationTime3D")->value();
    QCOMPARE(QString("00 0 %1").arg(shown), afterUpdateSends);
    QCOMPARE(rig.settings.intTime.integrationTime(), shown);
}

// One run that succeeds and two that fail in different ways, since the fields have to be unlocked
// on each of these paths.
void TestWidgetSaveLoad::panelsLockedForTheUpdate_data()
{
    QTest::addColumn<bool>("packetRefused");
    QTest::addColumn<bool>("moduleLost");
    QTest::addColumn<QString>("message");
    QTest::newRow("success") << false << false << "Firmware successfully updated.";
    QTest::newRow("refused packet") << true << false << "Firmware update failed: 32769";
    QTest::newRow("module lost mid-download") << false << true << "Firmware update failed: 32771";
}

// The live page's fields that send to the module are disabled from the start of an update until its end,
// read at 20 % of the download and at the message that ends it, and enabled again once the message is
// closed, however the update ended.
void TestWidgetSaveLoad::panelsLockedForTheUpdate()
{
    QFETCH(bool, packetRefused);
    QFETCH(bool, moduleLost);
    QFETCH(QString, message);
    SaveLoadRig rig;
    QVERIFY(rig.opened);
    imagerUserSettings(rig.settings);
    rig.addLivePage();
    QWidget* page = rig.live->widget();
    // The starting state: the fields that send are enabled, so finding none enabled later is the
    // work of the update.
    QCOMPARE(enabledFields(page), sendingFields);
    if (packetRefused) {
        // The data packet at about 30 %.
        SimulatedModule::Fault nack = SimulatedModule::Fault::nack();
        // The refusal has to fall after the 20 % mark, or the update would end before the reading
        // in the middle is taken.
        nack.after = 30;
        nack.times = 1;
        rig.module().setFault(packetCode, nack);
    }
    rig.chosenFiles << rig.directory.writeFile("image.bin", patternedImage(400));
    QStringList during; // the enabled fields at each reading
    const ModalWatcher::Answer choose = rig.fileChoices();
    ModalWatcher watcher([&](QWidget* modal) {
        // The file dialog is left out, because the update has not begun at that point. The message
        // box is read before it is closed, as closing it ends the lock.
        if (!qobject_cast<QFileDialog*>(modal))
            during << enabledFields(page).join(", ");
        choose(modal);
    });
    connect(progressBar(), &QProgressBar::valueChanged, this, [&](int value) {
        // One reading is enough. The list counts as filled even when the entry is an empty string,
        // so the guard works when no field is enabled.
        if (value < 20 || !during.isEmpty())
            return;
        during << enabledFields(page).join(", ");
        // The module is stopped after the reading, so the loss happens in the middle of the
        // download.
        if (moduleLost)
            rig.module().stop();
    });

    rig.button("tbUpdateFirmware")->click();
    QTRY_VERIFY_WITH_TIMEOUT(watcher.seen().size() == 2 && !rig.settings.isFirmwareUpdating(), 20000);
    QCOMPARE(watcher.seen().last().message, message);
    // Two empty strings stand for two readings, one at 20 % and one at the message, both without
    // an enabled field.
    QCOMPARE(during, (QStringList{"", ""}));
    QCOMPARE(enabledFields(page), sendingFields);
}

// Closing the window announces fieldsLocked(false) once, even though no update took place.
void TestWidgetSaveLoad::closingUnlocksFields()
{
    SaveLoadRig rig;
    QSignalSpy locked(&rig.settings, &Settings::fieldsLocked);
    rig.window.close();
    QCOMPARE(locked.count(), 1);
    QCOMPARE(locked.first().first().toBool(), false);
    QVERIFY(!rig.window.isVisible());
}

void TestWidgetSaveLoad::destructorWritesDebugLines()
{
    // Built without the rig, because the window has to be deleted at a chosen moment and the rig
    // would own its window until the end.
    ApplicationContext context;
    SettingsManager manager(&context);
    auto* window = new WidgetSaveLoad(&context, &manager);
    // Becomes null by itself when the progress window is deleted, which shows that it goes
    // together with the save/load window.
    QPointer<WidgetUpdateProgress> progress = progressWindow();
    // Started after construction, so the log holds just the lines written while the window is
    // destroyed.
    DebugLog log;
    delete window;
    QVERIFY(progress.isNull());
    const QStringList lines = log.messages();
    const int destroying = lines.indexOf("-----WidgetSaveLoad destroying");
    QVERIFY(destroying >= 0);
    // The four lines must follow one another without a gap: the window's own two, then those of
    // the update controller and of its base as the members are taken down.
    QCOMPARE(lines.mid(destroying, 4),
             (QStringList{"-----WidgetSaveLoad destroying", "-----WidgetSaveLoad destroyed",
                          "***ControllerUpdate destroyed", "***Controller destroyed"}));
}

// Supplies main with a QApplication. The moc output is included below because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestWidgetSaveLoad)
#include "tst_widgetsaveload.moc"
