/*
 * Runs the main window against a simulated module and checks what goes over the wire, what the
 * window shows and what it writes to disk. Most cases build a MainRig, which first puts a last
 * configuration in place if asked, then finds the device through the connect dialog and opens the
 * window. A case then clicks, triggers actions or closes, and compares the command history, which
 * keeps growing from the first probe on, with what it expects. Cases that need a moment inside a
 * blocking call use timers, a modal watcher or an event filter to look at the state from within
 * it.
 */
#include "ApplicationContext.h"
#include "CalibrationConsole.h"
#include "DialogConnect.h"
#include "InfoDRNUCurve.h"
#include "LinkTestSupport.h"
#include "ModalWatcher.h"
#include "ModuleFixture.h"
#include "Resources.h"
#include "SteppingClock.h"
#include "WidgetCalibration.h"
#include "WidgetCommands.h"
#include "WidgetSaveLoad.h"
#include "WidgetView.h"
#include "WindowMain.h"
#include "WireLog.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include <qwt_plot.h>

#include <functional>
#include <memory>

#include <unistd.h>

namespace {

// The text comes from the Qt resource system, so the cases edit the default configuration itself
// and not a copy kept beside the tests.
QByteArray defaultImagerConfiguration()
{
    QFile file(":/config/Kestrova_TM5570_frame_settings_default.xml");
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Replaces the text of the first child element found after the first key element. With key
// windPosX, child value and value 50, the number inside that block becomes 50 and the rest stays
// byte for byte. Both elements have to exist in the text. The argument is a copy, so calls can be
// chained, each working on the result of the one before.
QByteArray withValue(QByteArray xml, const QByteArray& key, const QByteArray& child, const QByteArray& value)
{
    const QByteArray start = "<" + key + ">";
    const int keyAt = xml.indexOf(start);
    // The offset steps over the opening tag: for "value" it is 5 + 2, the seven characters of the
    // tag with its brackets.
    const int childAt = xml.indexOf("<" + child + ">", keyAt) + child.size() + 2;
    const int endAt = xml.indexOf("</" + child + ">", childAt);
    return xml.replace(childAt, endAt - childAt, value);
}

// Puts what a case needs at the path of the last configuration before the program starts.
using Preparation = std::function<void(const QString& lastPath)>;

// Nothing is written here. The returned function keeps its own copy of the content and writes it
// once MainRig calls it with the path, which is known only after the fixture exists.
Preparation lastFileWith(const QByteArray& content)
{
    return [content](const QString& path) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
    };
}

// The module, the context and the main window, built in the order the program builds them.
struct MainRig
{
    // An empty array means that no file is written at all. A case that wants a file of zero length
    // has to pass lastFileWith(QByteArray()) as a Preparation instead.
    explicit MainRig(const QByteArray& lastConfiguration = QByteArray(), bool cmd = false, bool calibration = false)
        : MainRig(lastConfiguration.isEmpty() ? Preparation() : lastFileWith(lastConfiguration), cmd, calibration)
    {
    }

    // The members declared below without a later assignment, fixture and context among them, are
    // already built when this body runs, so lastPath() can be used at once.
    explicit MainRig(const Preparation& prepare, bool cmd = false, bool calibration = false)
    {
        // The file has to be in place before the window is built, because the window reads the
        // last configuration during its construction.
        if (prepare)
            prepare(lastPath());
        dialog = std::make_unique<DialogConnect>(&context, nullptr);
        // A constructor can't return a result, so the outcome is kept for the case to check.
        // Exactly one device has to be found.
        opened = dialog->findDevices() == 1;
        // Taken before the new window exists, so that the loop below can tell its save/load window
        // from those left by earlier cases.
        const QWidgetList before = QApplication::topLevelWidgets();
        window = std::make_unique<WindowMain>(&context, cmd, calibration, false, nullptr);
        window->show();
        // Earlier main windows leave their save/load windows behind.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "save/load" && !before.contains(widget))
                saveLoad = qobject_cast<WidgetSaveLoad*>(widget);
    }

    // Has to give the same path as the window's lastConfigurationPath() for module index 1, which
    // startupWireAndWindow compares.
    QString lastPath() const { return fixture.tempPath() + "/Kestrova_TM5570_frame_settings_last.xml"; }
    // Returns the whole history since the probe, not just what is new, so a case interested in
    // later commands has to cut off the start-up part.
    QStringList wire() { return describeCommands(fixture.module()); }
    QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
    QWidget* currentPage() const { return window->findChild<QStackedWidget*>("stackedView")->currentWidget(); }
    WidgetCalibration* calibrationPage() const { return window->findChild<WidgetCalibration*>("calibration"); }
    // A command line of the console, carried out as the user's Return does.
    void enterCommand(const QString& text) const
    {
        window->findChild<QLineEdit*>("leCommand")->setText(text);
        window->findChild<QToolButton*>("pbExecuteCommand")->click();
    }
    // Also false when the constructor found no save/load window.
    bool saveLoadShown() const { return saveLoad && saveLoad->isVisible(); }
    QToolButton* startButton() const { return window->findChild<QToolButton*>("pbGetVideo"); }
    // Counts entries equal to the whole text, so "28" does not match a longer command that merely
    // contains these digits.
    int count(const QString& command) { return wire().count(command); }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // window goes before the dialog, the dialog before the context and the context before the
    // fixture with its module. destructionDebugLines checks the first three steps.
    ModuleFixture fixture;
    ApplicationContext context;
    std::unique_ptr<DialogConnect> dialog;
    std::unique_ptr<WindowMain> window;
    // Not owned by the rig: this window has no parent and is still there after the main window is
    // gone.
    WidgetSaveLoad* saveLoad = nullptr;
    bool opened = false;
};

// What the module hears from the probe up to the finished main window with the default imager
// configuration (integration time 1600, filter 3000 and 10, 20 MHz).
const QStringList startupWire{
    "49", // probe of the connect dialog
    "40 1",       "49", // identification: chip on, firmware release
    "00 0 1600",  "00 0 1600",  "00 0 1600", // integration time panel: forced change (at the limit), the time
    "55 1",       "00 0 1600", // manual mode and its time
    "07 3000 10", "07 3000 10", // filter panel
    "05 1", // modulation panel
    "00 0 1600", // the imager's manual time
    "00 0 1600",  "05 1", // developer mode: time and modulation again
};

}

// A slot whose name ends in _data supplies the rows for the slot of the same name without that
// ending, which Qt Test then runs once for each row.
class TestWindowMain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startupWireAndWindow();
    void lastConfigurationNotLoaded_data();
    void lastConfigurationNotLoaded();
    void startFramesStopClose();
    void meterModeStreamsIntoImagerView();
    void configurationWrittenBeforeChipOff();
    void actionsFollowFlags_data();
    void actionsFollowFlags();
    void storedModeAndGeometry_data();
    void storedModeAndGeometry();
    void oversizedGeometryFitsTheScreen();
    void valuesFromTheFileAreBounded();
    void closeDuringBlockingCommand();
    void pagesAndTheirActions();
    void consoleKeywordsShowAndHideCalibration_data();
    void consoleKeywordsShowAndHideCalibration();
    void saveLoadStopsAcquisitionFirst();
    void calibrationStopsAcquisitionFirst();
    void productGoesToTheCalibrationPage();
    void destructionDebugLines();
    void styleSheetImagesAreResources();
};

// Qt Test calls this slot by its name, once and before the cases.
void TestWindowMain::initTestCase()
{
    initResources();
}

// An image the style sheet names but the resources lack leaves its control without the picture of its state.
void TestWindowMain::styleSheetImagesAreResources()
{
    QFile file(":/stylesheets/main.qss");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString sheet = QString::fromLatin1(file.readAll());
    QStringList images;
    // Captures only paths that begin with a colon, which are resource paths. From url(:/a.png) it
    // takes :/a.png.
    for (auto match = QRegularExpression(R"(url\((:[^)]+)\))").globalMatch(sheet); match.hasNext();)
        images.append(match.next().captured(1));
    // These two known names prove that the pattern finds something. With an empty list the loop
    // below would pass without looking at a single image.
    QVERIFY(images.contains(":/icons/images/icons/radiobutton_unchecked.png"));
    QVERIFY(images.contains(":/icons/images/icons/combobox_down_disabled.png"));
    // Loading the image catches both a path that is missing and a file that Qt can't decode, and
    // the failure message names the path.
    for (const QString& image : images)
        QVERIFY2(!QImage(image).isNull(), qPrintable(image));
}

void TestWindowMain::startupWireAndWindow()
{
    MainRig rig;
    QVERIFY(rig.opened);
    // The lists are compared entry by entry, so an extra, missing or reordered command fails, and
    // so does a repeat that would leave the module in the same state.
    QCOMPARE(rig.wire(), startupWire);

    QCOMPARE(rig.window->windowTitle(), QString("Kestrova TOF"));
    QCOMPARE(rig.window->contextMenuPolicy(), Qt::NoContextMenu);
    auto* stack = rig.window->findChild<QStackedWidget*>("stackedView");
    QCOMPARE(stack->count(), 3);
    QCOMPARE(stack->currentWidget()->objectName(), QString("view"));
    QVERIFY(qobject_cast<WidgetView*>(stack->currentWidget()));
    QVERIFY(rig.window->findChild<QWidget*>("wStatus")->isHidden());
    QCOMPARE(rig.context.settings.moduleIndex(), 1);
    QCOMPARE(rig.context.settings.firmwareMajor(), 3);
    QCOMPARE(rig.context.settings.modulation.frequencies(), (std::vector<int>{10000000, 20000000}));
    // Position and size come from the default configuration, which also supplies whatever a later
    // case leaves unchanged.
    QCOMPARE(rig.window->geometry(), QRect(10, 34, 420, 450));
    QCOMPARE(rig.window->lastConfigurationPath(), rig.lastPath());
    // The file name follows the module index at the time of the call: 0 gives the range name and 1
    // the frame name. The index is put back for the check that follows.
    rig.context.settings.setModuleIndex(0);
    QCOMPARE(rig.window->lastConfigurationPath(), rig.fixture.tempPath() + "/Kestrova_TL5530_range_settings_last.xml");
    rig.context.settings.setModuleIndex(1);
    // A TMPDIR that names no directory gives "/tmp", never "/".
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // This directory is never created. The path is worked out again at each call, so the change
    // shows without building a new window.
    qputenv("TMPDIR", QFile::encodeName(rig.fixture.tempPath() + "/missing"));
    const QString fallback = rig.window->lastConfigurationPath();
    // Restored before the comparison, because a failing QCOMPARE leaves the function at once and
    // the later cases would inherit the wrong directory.
    qputenv("TMPDIR", tmpdir);
    QCOMPARE(fallback, QString("/tmp/Kestrova_TM5570_frame_settings_last.xml"));
}

void TestWindowMain::lastConfigurationNotLoaded_data()
{
    QTest::addColumn<QString>("kind");
    // An empty reason in either column means that no message is expected at that moment.
    QTest::addColumn<QString>("startReason");
    QTest::addColumn<QString>("closeReason");
    // There is no reason for the close in this row: a regular file with unusable content does not
    // stop the new configuration from being saved over it.
    QTest::newRow("foreign root") << "foreign root"
                                  << "it holds no configuration" << QString();
    QTest::newRow("empty") << "empty"
                           << "it holds no configuration" << QString();
    // The link is refused at both ends, so this row expects two messages, one at the start and one
    // at the close.
    QTest::newRow("symbolic link") << "link"
                                   << "it is a symbolic link"
                                   << "it is a symbolic link";
    QTest::newRow("directory") << "directory"
                               << "it is a directory"
                               << "Filename refers to a directory";
    QTest::newRow("another user's file") << "foreign owner"
                                         << "it belongs to another user" << QString();
    // Nothing lies at the path during the start, so the default is used without a message. The
    // directory appears only just before the close.
    QTest::newRow("a directory by the close") << "directory at close" << QString() << "Filename refers to a directory";
}

// A last configuration that holds none once left the compiled-in values in place of the defaults, and a
// refused or unwritable one lost the settings with nothing but a debug line. The failed save is told once
// the module is off.
void TestWindowMain::lastConfigurationNotLoaded()
{
    QFETCH(QString, kind);
    QFETCH(QString, startReason);
    QFETCH(QString, closeReason);
    if (kind == "foreign owner" && ::geteuid() != 0)
        QSKIP("needs root to give a file another owner");
    // An earlier close quit an event loop that never ran, which would end every modal box at once: a
    // loop of the application's own clears that.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    QTemporaryDir elsewhere;
    const Preparation prepare = [&](const QString& path) {
        // The content is valid but carries 900 in place of 1600. If a refused file were loaded
        // after all, the wire would show 900 and no longer match startupWire.
        const QByteArray valid = defaultImagerConfiguration().replace("1600", "900");
        if (kind == "foreign root")
            lastFileWith("<configuration><integration_TOF><value>900</value></integration_TOF></configuration>")(path);
        else if (kind == "empty")
            lastFileWith(QByteArray())(path);
        else if (kind == "link") {
            // The target is a valid configuration in another directory, so the link itself is the
            // only ground for refusing it.
            lastFileWith(valid)(elsewhere.filePath("target.xml"));
            QFile::link(elsewhere.filePath("target.xml"), path);
        } else if (kind == "directory")
            QDir().mkpath(path);
        else if (kind == "foreign owner") {
            // Valid content again, so that only the owner set on the next line can be the reason
            // for the refusal.
            lastFileWith(valid)(path);
            ::chown(QFile::encodeName(path).constData(), 65534, 65534);
        }
    };
    // The start-up message comes while the window is built, the close message while it closes.
    MainRig* started = nullptr;
    QStringList atCloseMessage;
    // The watcher has to exist before the rig. The start-up message is modal and would otherwise
    // hold up the constructor with nobody to dismiss it.
    ModalWatcher watcher([&](QWidget* modal) {
        if (started)
            atCloseMessage << started->wire().last() << (started->context.device.isOpen() ? "open" : "closed");
        static_cast<QDialog*>(modal)->reject();
    });
    MainRig rig(prepare);
    // Set only after the constructor has returned. While it is null, the watcher knows that a
    // message belongs to the start and does not touch a rig that is still being built.
    started = &rig;
    QVERIFY(rig.opened);
    // In each row the start has to look exactly like one without any file, on the wire as well as
    // in the geometry.
    QCOMPARE(rig.wire(), startupWire);
    QCOMPARE(rig.window->geometry(), QRect(10, 34, 420, 450));

    if (kind == "directory at close")
        QVERIFY(QDir().mkpath(rig.lastPath()));
    rig.window->close();
    QStringList expected;
    if (!startReason.isEmpty())
        expected << QString("The last configuration \"%1\" was not loaded: %2. The default configuration is used.")
                        .arg(rig.lastPath(), startReason);
    if (!closeReason.isEmpty())
        expected << QString(
                        "The configuration could not be saved to \"%1\": %2. The settings of this session are lost.")
                        .arg(rig.lastPath(), closeReason);
    QCOMPARE(watcher.messages(), expected);
    // By the time the message is up, the chip-off command has to be the last one sent and the port
    // already closed.
    const QStringList offBeforeTheMessage{"40 0", "closed"};
    QCOMPARE(atCloseMessage, closeReason.isEmpty() ? QStringList() : offBeforeTheMessage);
    QCOMPARE(rig.wire().last(), QString("40 0"));
}

void TestWindowMain::startFramesStopClose()
{
    MainRig rig;
    QVERIFY(rig.opened);
    // Marks where the start-up commands end, so that only the live loop is examined below.
    const int startup = rig.wire().size();

    rig.startButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(rig.count("28") >= 5, 10000);
    rig.startButton()->click();
    QCOMPARE(rig.startButton()->text(), QString("Start"));
    // Gives queued events one chance to run between the stop and the close.
    QTest::qWait(0);
    rig.window->close();

    const QStringList loop = rig.wire().mid(startup);
    QCOMPARE(loop.last(), QString("40 0"));
    // Drops the final chip-off command, which the line above has just checked.
    const QStringList frames = loop.mid(0, loop.size() - 1);
    // Five commands "28" were awaited and each follows a "4A", which makes at least ten entries.
    QVERIFY(frames.size() >= 10);
    // Even positions have to hold "4A" and odd ones "28". Two of the same in a row, or a foreign
    // command in between, would fail.
    for (int i = 0; i < frames.size(); ++i)
        QCOMPARE(frames.at(i), QString(i % 2 == 0 ? "4A" : "28"));
    QVERIFY(!rig.context.device.isOpen());
    QVERIFY(!rig.fixture.module().chipEnabled());
}

void TestWindowMain::meterModeStreamsIntoImagerView()
{
    // With is_developer off the window starts in meter mode, the state that the "meter" row of
    // storedModeAndGeometry checks in detail.
    MainRig rig(withValue(defaultImagerConfiguration(), "is_developer", "state", "off"));
    QVERIFY(rig.opened);
    rig.startButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(rig.count("28") >= 50, 10000);
    rig.window->close();
}

// The configuration file must exist by the time the module hears the chip-off command, and a
// Start pressed while that command waits must not reach the module.
void TestWindowMain::configurationWrittenBeforeChipOff()
{
    MainRig rig;
    QVERIFY(rig.opened);
    QVERIFY(!QFile::exists(rig.lastPath()));
    // Holding back the answer to the chip-off command for 300 ms keeps close() waiting long enough
    // for the 5 ms timer to look around meanwhile.
    rig.fixture.module().setFault(0x40, SimulatedModule::Fault::delay(300));
    bool fileAtChipOff = false;
    bool chipOffSeen = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        // This case runs no event loop of its own, so the timer can fire only while close() waits.
        // The flag limits the check and the click to the first time the command is seen.
        if (!chipOffSeen && rig.wire().contains("40 0")) {
            chipOffSeen = true;
            fileAtChipOff = QFile::exists(rig.lastPath());
            rig.startButton()->click();
        }
    });
    watch.start(5);
    // Moves the window away from its default x of 10, so the 30 found in the file can only come
    // from this session.
    rig.window->move(30, 40);
    rig.window->close();

    QVERIFY(chipOffSeen);
    QVERIFY(fileAtChipOff);
    // Still the last command, so the Start pressed during the wait sent nothing.
    QCOMPARE(rig.wire().last(), QString("40 0"));
    QVERIFY(!rig.context.settings.isRunning());
    QFile file(rig.lastPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    QVERIFY(xml.contains("<windPosX>\n        <value>30</value>"));
    QVERIFY(xml.contains("<windWidth>\n        <value>420</value>"));
    // Lines end with a plain line feed, which the multi-line searches above depend on too.
    QVERIFY(!xml.contains('\r'));
    // Only the file of the current module index is written, not the one for the range product.
    QVERIFY(!QFile::exists(rig.fixture.tempPath() + "/Kestrova_TL5530_range_settings_last.xml"));
}

void TestWindowMain::actionsFollowFlags_data()
{
    QTest::addColumn<bool>("cmd");
    QTest::addColumn<bool>("calibration");
    QTest::newRow("no words") << false << false;
    QTest::newRow("cmd") << true << false;
    QTest::newRow("cmd calibration") << true << true;
}

void TestWindowMain::actionsFollowFlags()
{
    QFETCH(bool, cmd);
    QFETCH(bool, calibration);
    MainRig rig(QByteArray(), cmd, calibration);

    QCOMPARE(rig.action("actionCommand")->isVisible(), cmd);
    QCOMPARE(rig.action("actionCalibration")->isVisible(), calibration);
    QVERIFY(rig.action("actionView")->isVisible());
    QVERIFY(!rig.action("actionSystemInfo")->isVisible());
    const QList<QAction*> bar = rig.window->findChild<QToolBar*>("mainToolBar")->actions();
    QStringList names;
    for (QAction* action : bar)
        names.append(action->objectName());
    // The tool bar holds the same six actions in the same order for each row. The flags change
    // only which of them are visible.
    QCOMPARE(names,
             (QStringList{"actionView", "actionCommand", "actionCalibration", "actionLog", "actionSaveLoad",
                          "actionSystemInfo"}));
}

void TestWindowMain::storedModeAndGeometry_data()
{
    QTest::addColumn<QByteArray>("developer");
    QTest::addColumn<QByteArray>("posX");
    QTest::addColumn<QByteArray>("width");
    QTest::addColumn<bool>("toolBar");
    // Tells whether the window ends up at exactly 50, 34 with a size of 400 by 450.
    QTest::addColumn<bool>("applied");

    QTest::newRow("developer") << QByteArray("on") << QByteArray("50") << QByteArray("400") << true << true;
    QTest::newRow("meter") << QByteArray("off") << QByteArray("50") << QByteArray("400") << false << true;
    QTest::newRow("negative x") << QByteArray("on") << QByteArray("-1") << QByteArray("400") << true << false;
    QTest::newRow("width 0") << QByteArray("on") << QByteArray("50") << QByteArray("0") << true << false;
}

void TestWindowMain::storedModeAndGeometry()
{
    QFETCH(QByteArray, developer);
    QFETCH(QByteArray, posX);
    QFETCH(QByteArray, width);
    QFETCH(bool, toolBar);
    QFETCH(bool, applied);
    QByteArray xml = withValue(defaultImagerConfiguration(), "is_developer", "state", developer);
    xml = withValue(xml, "windPosX", "value", posX);
    xml = withValue(xml, "windWidth", "value", width);
    MainRig rig(xml);

    QCOMPARE(rig.context.settings.isDeveloper(), toolBar);
    QCOMPARE(rig.window->findChild<QToolBar*>("mainToolBar")->isVisible(), toolBar);
    QCOMPARE(rig.action("actionLog")->isVisible(), toolBar);
    QCOMPARE(rig.action("actionSaveLoad")->isVisible(), toolBar);
    // The y of 34 and the height of 450 are those of the default file, which this case does not
    // edit.
    QCOMPARE(rig.window->geometry() == QRect(50, 34, 400, 450), applied);
}

// A stored size far beyond the screen made the first paint ask for gigabytes: the program crashed at
// every start until the file was deleted.
void TestWindowMain::oversizedGeometryFitsTheScreen()
{
    QByteArray xml = withValue(defaultImagerConfiguration(), "windWidth", "value", "100000");
    xml = withValue(xml, "windHeight", "value", "100000");
    MainRig rig(xml);
    QVERIFY(rig.opened);
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The position is kept and only the size is cut down to the available area of the screen.
    QCOMPARE(rig.window->geometry(), QRect(10, 34, available.width(), available.height()));

    rig.window->close();
    // The close has to write the reduced width back, so the next start no longer meets the 100000.
    QFile file(rig.lastPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(
        file.readAll().contains("<windWidth>\n        <value>" + QByteArray::number(available.width()) + "</value>"));
}

// A negative threshold once wrapped to 0xFFFF on its way to the module, and distances near the int
// range overflowed their conversion to device units.
void TestWindowMain::valuesFromTheFileAreBounded()
{
    QByteArray xml = withValue(defaultImagerConfiguration(), "filter_threshold", "value", "-5");
    // Both distances still fit a 32-bit int, whose limits are -2147483648 and 2147483647. Reading
    // them therefore succeeds, and it is the later arithmetic that needs the bounds.
    xml = withValue(xml, "minDistance", "value", "-2147483000");
    xml = withValue(xml, "maxDistance", "value", "2147483000");
    MainRig rig(xml);
    QVERIFY(rig.opened);
    // The pattern is anchored at the start, so only the filter command itself is picked. Both
    // start-up sends have to carry 0 where the default has 3000.
    QCOMPARE(rig.wire().filter(QRegularExpression("^07 ")), (QStringList{"07 0 10", "07 0 10"}));
    QCOMPARE(rig.window->findChild<QSpinBox*>("sbThreshold")->value(), 0);
    const Settings& settings = rig.context.settings;
    QCOMPARE(settings.filter.threshold(), 0);
    // The developer view's minimum box stops at -99999 and stores what it shows.
    QCOMPARE(settings.dist.minDistance(), -99999);
    QCOMPARE(settings.dist.maxDistance(), 999999);
}

// A close that arrives while a settings change waits for its answer: once that command returns,
// nothing more may reach the closed port.
void TestWindowMain::closeDuringBlockingCommand()
{
    MainRig rig;
    QVERIFY(rig.opened);
    rig.startButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(rig.count("28") >= 2, 10000);
    // The new integration time goes out as command 00, whose answer now takes 400 ms. The close at
    // 100 ms therefore falls into the wait.
    rig.fixture.module().setFault(0x00, SimulatedModule::Fault::delay(400));
    // Has to be scheduled before setValue(), which does not return until the command is done. The
    // close is then delivered from inside that wait.
    QTimer::singleShot(100, rig.window.get(), [&rig] { rig.window->close(); });
    QSignalSpy errors(&rig.context.device, &ComLib::Communication::errorInternal);
    rig.window->findChild<QSpinBox*>("sbIntegrationTime3D")->setValue(1200);

    QTRY_VERIFY(!rig.window->isVisible());
    const QStringList commands = rig.wire();
    QCOMPARE(commands.last(), QString("40 0"));
    QVERIFY(commands.contains("00 0 1200"));
    QVERIFY(!rig.context.device.isOpen());
    // Three times the delay of the answer, so that a timer or a queued step left over from the
    // live loop has time to show itself as another command or an error.
    QTest::qWait(1200);
    QCOMPARE(rig.wire(), commands);
    QCOMPARE(errors.count(), 0);
}

// The console is page 1 and the calibration page page 2, whatever the flags; the save/load window is a
// window of its own.
void TestWindowMain::pagesAndTheirActions()
{
    MainRig rig(QByteArray(), true, true);
    QVERIFY(rig.opened);
    auto* stack = rig.window->findChild<QStackedWidget*>("stackedView");
    QVERIFY(qobject_cast<WidgetCommands*>(stack->widget(1)));
    QCOMPARE(stack->widget(1)->objectName(), QString("commands"));
    QVERIFY(qobject_cast<WidgetCalibration*>(stack->widget(2)));
    QCOMPARE(stack->widget(2)->objectName(), QString("calibration"));
    rig.action("actionCommand")->trigger();
    QCOMPARE(rig.currentPage()->objectName(), QString("commands"));
    rig.action("actionCalibration")->trigger();
    QCOMPARE(rig.currentPage()->objectName(), QString("calibration"));
    rig.action("actionView")->trigger();
    QCOMPARE(rig.currentPage()->objectName(), QString("view"));
    QVERIFY(rig.saveLoad);
    QVERIFY(!rig.saveLoadShown());
    rig.action("actionSaveLoad")->trigger();
    QVERIFY(rig.saveLoadShown());
    QVERIFY(rig.saveLoad->isWindow());
    // Without a parent it is not deleted together with the main window, which is why MainRig has
    // to look for it among the top-level widgets.
    QVERIFY(!rig.saveLoad->parent());
    QCOMPARE(rig.currentPage()->objectName(), QString("view"));
    rig.window->close();
}

void TestWindowMain::consoleKeywordsShowAndHideCalibration_data()
{
    QTest::addColumn<bool>("calibration");
    QTest::newRow("cmd") << false;
    QTest::newRow("cmd calibration") << true;
}

void TestWindowMain::consoleKeywordsShowAndHideCalibration()
{
    QFETCH(bool, calibration);
    MainRig rig(QByteArray(), true, calibration);
    QVERIFY(rig.opened);
    QVERIFY(rig.action("actionCommand")->isVisible());
    QCOMPARE(rig.action("actionCalibration")->isVisible(), calibration);
    rig.action("actionCommand")->trigger();
    // The first command turns the action to the opposite of its starting state and the second one
    // turns it back, so both rows go through both keywords.
    rig.enterCommand(calibration ? "calibration off" : "calibration on");
    QCOMPARE(rig.action("actionCalibration")->isVisible(), !calibration);
    rig.enterCommand(calibration ? "calibration on" : "calibration off");
    QCOMPARE(rig.action("actionCalibration")->isVisible(), calibration);
    // The response field shows the state set last. In the "cmd calibration" row the sequence is
    // off, then on, so it reads "on".
    QCOMPARE(rig.window->findChild<QLineEdit*>("leResponse")->text(), QString(calibration ? "on" : "off"));
}

// Runs an action when the watched widget is shown.
class ShowWatch : public QObject
{
public:
    // The filter is installed on a widget that may outlive the watch. Qt drops a filter when the
    // filter object is destroyed, so a watch on the stack can simply go out of scope.
    ShowWatch(QWidget* widget, std::function<void()> action) : action(std::move(action))
    {
        widget->installEventFilter(this);
    }
    // Runs before the widget handles the event itself, and returning false passes the event on
    // unchanged.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            action();
        return false;
    }

private:
    std::function<void()> action;
};

void TestWindowMain::saveLoadStopsAcquisitionFirst()
{
    MainRig rig;
    QVERIFY(rig.opened);
    rig.startButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(rig.count("28") >= 2, 10000);
    QVERIFY(rig.saveLoad);
    QStringList whenShown;
    // The state is recorded at the moment of showing. Looking only after trigger() returned could
    // not tell whether the loop stopped before or after the window appeared.
    ShowWatch watch(rig.saveLoad, [&] {
        whenShown << (rig.context.settings.isRunning() ? "running" : "stopped") << rig.startButton()->text();
    });
    rig.window->move(40, 50);
    rig.action("actionSaveLoad")->trigger();
    // Exactly one pair also means that the window was shown once.
    QCOMPARE(whenShown, (QStringList{"stopped", "Start"}));
    QVERIFY(rig.saveLoadShown());
    // The main window is still open here, so it was the action that stored the new position and
    // not the close.
    QCOMPARE(rig.context.settings.windows.mainWindow.x, 40);
    rig.window->close();
}

// The page's first console line comes when the live loop has already stopped; the run here ends at
// the integration-time limit.
void TestWindowMain::calibrationStopsAcquisitionFirst()
{
    MainRig rig(QByteArray(), true, true);
    QVERIFY(rig.opened);
    WidgetCalibration* page = rig.calibrationPage();
    // Replaces the controller's clock before the run is started.
    page->calibrationController().setClock(std::make_unique<SteppingClock>(1000));
    // Raises the lower limit to 1600, the integration time of the default configuration, so the
    // run ends with the "too low" message.
    rig.context.settings.setIntTimeFrameMin(1600);
    CalibrationConsole console(page->calibrationController());
    // Starts as true, so the check below also fails if the awaited line is never printed.
    bool runningAtConnect = true;
    console.onLine("Connect device", [&] { runningAtConnect = rig.context.settings.isRunning(); });
    rig.startButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(rig.count("28") >= 2, 10000);
    rig.action("actionCalibration")->trigger();

    page->findChild<QToolButton*>("pbCalibration")->click();
    QVERIFY(!runningAtConnect);
    QVERIFY(console.printed.last().startsWith("Integration time "));
    QVERIFY(console.printed.last().endsWith(" too low, please check housing"));
    QCOMPARE(rig.startButton()->text(), QString("Start"));
    QVERIFY(!rig.context.settings.isRunning());
    rig.window->close();
}

// The page learns the product at every firmware version update: the imager's Show Curve draws a curve
// for each of its 64 pixels, the range product's only its 20 MHz curve of the tables read back here.
void TestWindowMain::productGoesToTheCalibrationPage()
{
    MainRig rig(QByteArray(), true, true);
    QVERIFY(rig.opened);
    WidgetCalibration* page = rig.calibrationPage();
    rig.fixture.module().setCalibrationImage(QByteArray(1676, 3));
    // The tables are read once and stay the same for both products, so a different number of
    // curves can only come from the product the page was told.
    QVERIFY(page->calibrationController().readCalibrationFromDevice(ComLib::DEVICE_TYPE_FRAME));
    // Clicks the button, counts the curves in the window that opens and closes it, so the next
    // call can't find the old one. The result is -1 if no curve window is visible.
    const auto drawnCurves = [page] {
        page->findChild<QToolButton*>("tbShowDRNUCurve")->click();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* curves = qobject_cast<InfoDRNUCurve*>(window))
                if (curves->isVisible()) {
                    // Only plot curves are counted, so a grid, marker or legend in the same plot
                    // does not change the number.
                    const int drawn = curves->findChild<QwtPlot*>()->itemList(QwtPlotItem::Rtti_PlotCurve).size();
                    curves->close();
                    return drawn;
                }
        return -1;
    };
    Settings& settings = rig.context.settings;
    settings.setModuleIndex(0);
    // The index alone does not reach the page. The version is set after it, with the same numbers
    // both times, because this update is what passes the product on.
    settings.setFirmwareVersion(3, 12, 0);
    QCOMPARE(drawnCurves(), 1);
    settings.setModuleIndex(1);
    settings.setFirmwareVersion(3, 12, 0);
    QCOMPARE(drawnCurves(), 64);
    rig.window->close();
}

void TestWindowMain::destructionDebugLines()
{
    // Stands outside the inner block, so it still collects messages while the rig is being
    // destroyed at the end of that block.
    DebugLog log;
    {
        MainRig rig;
        QVERIFY(rig.opened);
        rig.window->close();
    }
    const QStringList lines = log.messages();
    const int destroying = lines.indexOf("WindowMain destroying");
    QVERIFY(destroying >= 0);
    // The search begins at the line of the main window, so an earlier line with the same text
    // would not count.
    QVERIFY(lines.indexOf("-----WidgetView destroying", destroying) > destroying);
    // The console and the calibration page go right after the live page; the save/load window stays.
    const QStringList order{"-----WidgetView destroyed",        "-----WidgetCommands destroying",
                            "-----WidgetCommands destroyed",    "-----WidgetCalibration destroying",
                            "-----WidgetCalibration destroyed", "WindowMain destroyed"};
    // Each expected line has to come strictly after the one before it, while other debug lines may
    // stand in between.
    int previous = destroying;
    for (const QString& line : order) {
        QVERIFY2(lines.indexOf(line, previous) > previous, qPrintable(line));
        previous = lines.indexOf(line, previous);
    }
    QVERIFY(!lines.contains("-----WidgetSaveLoad destroying"));
    // These two checks follow the reverse order of the MainRig members: window, dialog, context.
    QVERIFY(lines.indexOf("-----DialogConnect destroyed") > lines.indexOf("WindowMain destroyed"));
    QVERIFY(lines.indexOf("***ApplicationContext destroyed") > lines.indexOf("-----DialogConnect destroyed"));
}

// The moc output is included below because a class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestWindowMain)
#include "tst_windowmain.moc"
