/*
 * Drives the register console page through its real widgets against a simulated imager and checks
 * the bytes on the wire, the answer shown, the settings changed and the effect on acquisition.
 * ConsoleRig opens the simulated device, builds the page and empties the module log, so a test
 * sees only the traffic it causes. LiveRig adds the live page on the same context, which lets a
 * console action collide with an outstanding frame request. Button clicks and Return return only
 * after the command has finished, although the event loop runs meanwhile; timers and probes use
 * that to look inside the wait. Expected dumps are computed from a register pattern that gives
 * each address and page pair its own byte.
 */
#include "ApplicationContext.h"
#include "ControllerCommands.h"
#include "LinkTestSupport.h"
#include "ModuleFixture.h"
#include "Resources.h"
#include "Screenshot.h"
#include "WidgetCommands.h"
#include "WidgetDeveloper3D.h"
#include "WidgetFrame3D.h"
#include "WidgetView.h"
#include "WireLog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The response field turns yellow when an answer is shown and goes back to white later. Tests
// compare the style sheet as an exact string, so spacing and the closing semicolon count.
const char* const yellow = "background-color:rgb(255,255,106);";
const char* const white = "background-color:rgb(255,255,255);";
const QString dumpHeader =
    QStringLiteral("Addr   P0        P1        P2        P3        P4        P5        P6        P7\n");

// Code and payload of every frame the module received, in hex: "4c 1a 02 ff 00 00 00 00 00".
QStringList wireBytes(const SimulatedModule& module)
{
    QStringList frames;
    // Byte 0 of the raw frame is skipped and the next nine are kept: one command code and eight
    // payload bytes. What follows them is judged separately by checksumsValid().
    for (const SimulatedModule::LoggedFrame& frame : module.receivedFrames())
        frames.append(QString::fromLatin1(frame.bytes.mid(1, 9).toHex(' ')));
    return frames;
}

bool checksumsValid(const SimulatedModule& module)
{
    for (const SimulatedModule::LoggedFrame& frame : module.receivedFrames()) {
        if (!frame.checksumValid)
            return false;
    }
    return true;
}

// address * 8 + page runs from 0 to 255 over 32 addresses and 8 pages, and the XOR keeps the
// values distinct, so a swapped or repeated read shows up as a wrong byte. Address 0 page 1 gives
// 0x01 ^ 0xA5 = 0xA4; address 0x1f page 7 gives 0xFF ^ 0xA5 = 0x5A.
uint8_t dumpPattern(int address, int page)
{
    return uint8_t((address * 8 + page) ^ 0xA5);
}

// Builds one line of the dump as the page prints it. Each cell brings its own bar on both sides,
// so neighbours meet in a double bar: "0x00 || 0xA5 || 0xA4 |".
QString dumpRow(int address, const std::function<uint8_t(int page)>& cell)
{
    // Only the two digits are upper-cased; the "0x" prefix is added afterwards and stays lower
    // case.
    const auto hex = [](int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); };
    QString row = "0x" + hex(address) + " |";
    for (int page = 0; page < 8; ++page)
        row += "| 0x" + hex(cell(page)) + " |";
    return row;
}

// The console page on its own, on a context connected to a simulated imager.
struct ConsoleRig
{
    ConsoleRig()
    {
        // The list is fetched before index 0 is opened. The log is cleared last, so traffic from
        // opening the device and building the page is not counted in a test.
        context.device.getDeviceList();
        opened = context.device.openDevice(0);
        page.reset(new WidgetCommands(&context, nullptr));
        module().clearLog();
    }

    ~ConsoleRig()
    {
        // Acquisition is stopped while the page still exists, and the page goes before the context
        // it was given.
        settings.stop();
        page.reset();
    }

    SimulatedModule& module() { return fixture.module(); }
    QLineEdit* line() const { return page->findChild<QLineEdit*>("leCommand"); }
    QToolButton* send() const { return page->findChild<QToolButton*>("pbExecuteCommand"); }
    QToolButton* dump() const { return page->findChild<QToolButton*>("pbDumpAllRegisters"); }
    QLineEdit* response() const { return page->findChild<QLineEdit*>("leResponse"); }
    QPlainTextEdit* dumpArea() const { return page->findChild<QPlainTextEdit*>("peRegisterDump"); }

    // Types a line and presses the send button. The click returns once the command is done, so the
    // text read back is already the answer to this line.
    QString enter(const QString& text)
    {
        line()->setText(text);
        send()->click();
        return response()->text();
    }

    // Fills all 256 registers directly through the device, bypassing the console, then drops those
    // writes from the log so that a following wire comparison starts empty.
    void writeRegisters(const std::function<uint8_t(int address, int page)>& value)
    {
        for (int address = 0; address < 32; ++address) {
            for (int registerPage = 0; registerPage < 8; ++registerPage)
                context.device.writeRegister(uint8_t(address), uint8_t(registerPage), value(address, registerPage));
        }
        module().clearLog();
    }

    // Folds the five calibration settings into one string, so a single comparison also catches a
    // keyword that changes a setting it should leave alone.
    QString calibrationSettings() const
    {
        return QStringLiteral("short %1 offset %2 frames %3 preheat %4 temperature %5")
            .arg(int(settings.isShortCalibration()))
            .arg(settings.calibrationOffset())
            .arg(settings.calibrationNumberFrames())
            .arg(int(settings.isCalibrationUsePreheat()))
            .arg(int(settings.isCalibrationControlTemperature()));
    }

    // Declaration order matters: members are destroyed in reverse, so the simulated module
    // outlives the context and the context outlives the page. The settings reference is bound to
    // the context and must follow it.
    ModuleFixture fixture;
    ApplicationContext context;
    Settings& settings = context.settings;
    bool opened = false;
    std::unique_ptr<WidgetCommands> page;
};

// The console beside the live page, whose acquisition loop runs on the same context. Every frame
// answer is late, so a console action started right after a frame request finds it outstanding.
struct LiveRig : ConsoleRig
{
    LiveRig()
    {
        settings.modulation.addFrequency("10 MHz", 10000000);
        settings.modulation.addFrequency("20 MHz", 20000000);
        // The console page already exists at this point and is in the list, so comparing against
        // it finds just the windows that building the live page creates.
        const QWidgetList before = QApplication::topLevelWidgets();
        live.reset(new WidgetView(&context, nullptr));
        // The views' own information windows are theirs to delete.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Of the new top-level widgets only the two view types are collected. The live page
            // itself is also new but belongs to the unique_ptr and must not be deleted twice.
            if (!before.contains(widget) &&
                (qobject_cast<WidgetDeveloper3D*>(widget) || qobject_cast<WidgetFrame3D*>(widget)))
                viewWindows.append(widget);
        }
        // 0x28 is the code of the acquisition loop's frame request. Delaying its answer keeps the
        // request outstanding long enough for an action to start in between.
        module().setFault(0x28, SimulatedModule::Fault::delay(300));
        module().clearLog();
    }

    ~LiveRig()
    {
        settings.stop();
        live.reset();
        // The QPointer is null if the window has already been destroyed, and deleting null does
        // nothing.
        for (const QPointer<QWidget>& window : viewWindows)
            delete window.data();
    }

    // One button toggles acquisition: the first press starts it and the next one stops it.
    void pressStartStop() { live->findChild<QToolButton*>("pbGetVideo")->click(); }
    QStringList wire() { return describeCommands(module()); }

    // Waits until the module has received count further frame requests, measured from the total at
    // the time of the call. It counts requests and not answers, so the last one may still be in
    // flight on return. Gives false if they do not arrive within ten seconds.
    bool streamFrames(int count)
    {
        const int frames = module().receivedCommandCodes().count(0x28);
        return QTest::qWaitFor([&] { return module().receivedCommandCodes().count(0x28) >= frames + count; }, 10000);
    }

    // Runs action once from the event loop, right after the loop has asked for a frame. An action
    // that never returns while acquisition runs is ended by a Stop once the loop has gone on for a while.
    void whileFrameRequestOut(const std::function<void()>& action)
    {
        // A throwaway receiver makes the connection single-use: deleting it disconnects the slot.
        auto* once = new QObject(&scope);
        QObject::connect(
            &settings, &Settings::readyTemperature, once,
            [this, once, action] {
                // Has to come before the action. The action may run the event loop, and another
                // temperature signal arriving there would otherwise start it a second time.
                delete once;
                // The watch is armed first because the action may not return by itself.
                stopWhenStuck();
                action();
                // Set once and not cleared, so one rig serves one action.
                actionDone = true;
            },
            Qt::QueuedConnection);
    }

    // Polls from a timer, which still fires while the action waits in a nested event loop. If six
    // more frame requests go out before the action is done, the loop was evidently not paused and
    // acquisition is stopped to let the action end. The test then fails on its comparisons instead
    // of hanging.
    void stopWhenStuck()
    {
        const int frames = module().receivedCommandCodes().count(0x28);
        auto* watch = new QTimer(&scope);
        QObject::connect(watch, &QTimer::timeout, &scope, [this, watch, frames] {
            if (actionDone) {
                watch->deleteLater();
            } else if (module().receivedCommandCodes().count(0x28) >= frames + 6) {
                watch->deleteLater();
                settings.stop();
            }
        });
        watch->start(20);
    }

    std::unique_ptr<WidgetView> live;
    QList<QPointer<QWidget>> viewWindows;
    bool actionDone = false;
    // Parent and context of the helper timers and connections, so none of them outlives the rig.
    QObject scope;
};

// Whether Controller::resume() spun the event loop (waited for the device) before it returned.
struct ResumeProbe
{
    // Must be created after acquisition has been started, because the first started signal it sees
    // is taken as the resume. That signal posts a zero timer, which can fire only if the event
    // loop runs. If the fields are unlocked before it has fired, resume() came back without
    // waiting.
    explicit ResumeProbe(Settings& settings)
    {
        QObject::connect(&settings, &Settings::started, &scope, [this] {
            // Only the first start posts the timer; later ones are just counted.
            if (resumes++ > 0)
                return;
            QTimer::singleShot(0, &scope, [this] { eventsServed = true; });
        });
        QObject::connect(&settings, &Settings::fieldsLocked, &scope, [this](bool locked) {
            // The measurement is taken once, at the first unlock after the first start. Unlocks
            // before any start, such as the one belonging to the pause, are ignored. Without a
            // resume both measured and returnedAtOnce stay false.
            if (!locked && resumes == 1 && !measured) {
                measured = true;
                returnedAtOnce = !eventsServed;
            }
        });
    }

    int resumes = 0;
    bool eventsServed = false;
    bool measured = false;
    bool returnedAtOnce = false;
    QObject scope;
};

// Tells the two requests the acquisition loop repeats, temperature (4A) and frame (28), from
// commands the console sent. It compares whole strings, so a description carrying arguments does
// not match.
bool isLoopRequest(const QString& command)
{
    return command == "4A" || command == "28";
}

}

// Qt Test runs a slot once for each row of the slot with the same name and the suffix _data. Tests
// build their own context or rig, so registers, log and settings do not carry over from row to
// row.
class TestWidgetCommands : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so the resources are registered before any page is built.
    void initTestCase() { initResources(); }

    void form_data();
    void form();
    void construction();
    void lineHandling_data();
    void lineHandling();
    void tokenRule_data();
    void tokenRule();
    void answerFlashesAndReturnWaits();
    void dumpShowsEveryRegister();
    void dumpCompletesPastUnansweredReads();
    void pausesAcquisition_data();
    void pausesAcquisition();
    void debugLines();
};

// A null text or family and a point size of 0 mean "not checked". A null tool tip is still checked
// and requires an empty one, and bold is checked in each row.
void TestWidgetCommands::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("bold");

    const auto tip = [](const char* text) { return QString("<html><head/><body><p>%1</p></body></html>").arg(text); };
    QTest::newRow("title") << "lTitle"
                           << "QLabel"
                           << "Custom Commands" << QString() << "Arial" << 12 << true;
    QTest::newRow("command line") << "leCommand"
                                  << "QLineEdit" << QString() << tip("Command-line interface") << "Arial" << 0 << false;
    QTest::newRow("send") << "pbExecuteCommand"
                          << "QToolButton"
                          << "Send command" << QString() << "Arial" << 0 << false;
    QTest::newRow("response") << "leResponse"
                              << "QLineEdit" << QString() << tip("Response of the command sent to the KPL") << "Arial"
                              << 0 << false;
    QTest::newRow("response label") << "lResponse"
                                    << "QLabel"
                                    << "Response" << QString() << "Arial" << 0 << false;
    QTest::newRow("system information") << "pbSystemInfo"
                                        << "QToolButton"
                                        << "System information" << QString() << QString() << 0 << false;
    QTest::newRow("test connection") << "pbTestConnection"
                                     << "QToolButton"
                                     << "Test connection"
                                     << tip("Issues a connection test command to test the connection with the KPL")
                                     << "Arial" << 0 << false;
    QTest::newRow("dump") << "pbDumpAllRegisters"
                          << "QToolButton"
                          << "Dump registers" << tip("Makes a dump of all register settings to the window below")
                          << "Arial" << 0 << false;
    QTest::newRow("dump area") << "peRegisterDump"
                               << "QPlainTextEdit" << QString() << QString() << "Arial" << 10 << true;
}

void TestWidgetCommands::form()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(bool, bold);

    // The context has no opened device here: the page's widgets must exist without one.
    ApplicationContext context;
    WidgetCommands page(&context, nullptr);
    QWidget* widget = page.findChild<QWidget*>(name);
    QVERIFY(widget);
    // Compares the exact class name, so a subclass of the expected widget would fail.
    QCOMPARE(QString(widget->metaObject()->className()), className);
    if (!text.isNull())
        QCOMPARE(widget->property("text").toString(), text);
    QCOMPARE(widget->toolTip(), toolTip);
    if (!family.isNull())
        QCOMPARE(widget->font().family(), family);
    if (pointSize > 0)
        QCOMPARE(widget->font().pointSize(), pointSize);
    QCOMPARE(widget->font().bold(), bold);
}

void TestWidgetCommands::construction()
{
    ConsoleRig rig;
    QVERIFY(rig.opened);
    WidgetCommands& page = *rig.page;
    QCOMPARE(page.objectName(), QString("WidgetCommands"));
    QCOMPARE(page.windowTitle(), QString("Form"));
    // isHidden() reports an explicit hide. isVisible() would be false for all of them, since the
    // page itself has not been shown.
    QVERIFY(page.findChild<QWidget*>("pbTestConnection")->isHidden());
    QVERIFY(page.findChild<QWidget*>("pbSystemInfo")->isHidden());
    QVERIFY(!page.findChild<QWidget*>("pbDumpAllRegisters")->isHidden());
    QVERIFY(rig.response()->isReadOnly());
    QCOMPARE(rig.line()->styleSheet(), QString(white));

    const QStringList tabOrder{"leCommand",    "pbExecuteCommand",   "leResponse",
                               "pbSystemInfo", "pbDumpAllRegisters", "peRegisterDump"};
    QStringList chain;
    QWidget* widget = rig.line();
    // The focus chain is a ring, so the walk starts at the command line and ends when it comes
    // round again. Widgets outside the expected list, such as labels, are passed over. The system
    // information button keeps its place although it is hidden.
    do {
        if (tabOrder.contains(widget->objectName()))
            chain.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != rig.line());
    QCOMPARE(chain, tabOrder);

    // Every stop of acquisition unlocks the settings fields once more, without a word to the module.
    QSignalSpy locked(&rig.settings, &Settings::fieldsLocked);
    // A count of 1 after both calls also shows that start() emits no fieldsLocked itself.
    rig.settings.start();
    rig.settings.stop();
    QCOMPARE(locked.count(), 1);
    QCOMPARE(locked.first().first().toBool(), false);
    QVERIFY(!rig.settings.isRunning());
    QVERIFY(rig.module().receivedFrames().isEmpty());
}

void TestWidgetCommands::lineHandling_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("wire");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("calibrationAction"); // -1 not switched, else the state emitted
    QTest::addColumn<QString>("calibrationSettings");
    QTest::addColumn<bool>("pauses");

    // Offset 7 and 99 frames are set by lineHandling() before the line is entered; the other three
    // values are those of a fresh context.
    const QString unchanged = "short 0 offset 7 frames 99 preheat 1 temperature 1";
    const QStringList none;
    const QString nop = "4e 00 00 00 00 00 00 00 00";
    // Lines that reach the device or match nothing. They leave calibration alone and pause
    // acquisition, even those that fail without sending a frame.
    const auto row = [&](const char* name, const QString& text, const QStringList& wire, const QString& answer) {
        QTest::newRow(name) << text << wire << answer << -1 << unchanged << true;
    };
    // Lines handled without any frame. Only those that emit the calibration switch (action 0 or 1)
    // pause acquisition; the ones that merely change a setting do not.
    const auto keyword = [&](const char* name, const QString& text, const QString& answer, int action,
                             const QString& settings) {
        QTest::newRow(name) << text << none << answer << action << settings << (action >= 0);
    };

    // The registers read here hold 0x12 at 05 page 1, 0x34 at 06 page 1, 0xab at 05 and 0xcd at 06 page 0.
    row("nop", "nop", {nop}, "00 00");
    // Commands are found as substrings and in a fixed order: nop is tried before write, and write
    // before read. "write nop 1 2 3" therefore sends only a nop, and "rewrite 1 2 3" writes.
    row("nope is a nop", "nope", {nop}, "00 00");
    row("nop before write", "write nop 1 2 3", {nop}, "00 00");
    row("write address page value", "write 1a 2 ff", {"4c 1a 02 ff 00 00 00 00 00"}, "1a 02 ff");
    row("write address alone", "write 1a", {"4c 1a 00 00 00 00 00 00 00"}, "1a 00 00");
    // A single w or r counts only as the first character, which is why " r 5" fails further down.
    row("leading w writes", "w 10", {"4c 10 00 00 00 00 00 00 00"}, "10 00 00");
    row("write before read", "rewrite 1 2 3", {"4c 01 02 03 00 00 00 00 00"}, "01 02 03");
    // Each token becomes one byte: 123 keeps its low byte 23, 1ag stops at the g and gives 1a, and
    // -1 wraps to ff.
    row("write keeps two digits", "write 123 1ag -1", {"4c 23 1a ff 00 00 00 00 00"}, "23 1a ff");
    row("capital Write fails", "Write 1a 2 ff", none, "operation failed...");
    // The answer shows the register at the next address first and the requested one second:
    // address 06 page 1 holds 34 and address 05 page 1 holds 12, hence "34 12".
    row("read byte1 then byte0", "read 5 1", {"4d 05 01 00 00 00 00 00 00"}, "34 12");
    row("readout reads page 0", "readout 5", {"4d 05 00 00 00 00 00 00 00"}, "cd ab");
    row("leading r reads", "r 6 1", {"4d 06 01 00 00 00 00 00 00"}, "00 34");
    row("trailing blank after address", "read 5 ", {"4d 05 00 00 00 00 00 00 00"}, "cd ab");
    // Reset also begins with r, so it has to be recognised before the short read form. It sends
    // two frames, chip disable and then chip enable.
    row("reset before r", "reset", {"40 00 00 00 00 00 00 00 00", "40 01 00 00 00 00 00 00 00"}, "reset 1 sec done");
    row("empty text", "", none, "operation failed...");
    row("other text", "hello", none, "operation failed...");
    row("blank before r", " r 5", none, "operation failed...");

    keyword("calibration on", "calibration on", "on", 1, unchanged);
    keyword("calibration off", "calibration off", "off", 0, unchanged);
    // The word "offset" contains "off", so this line switches calibration off and its number is
    // ignored.
    keyword("calibration offset holds calibration off", "calibration offset 5", "off", 0, unchanged);
    keyword("shortCalibration on", "shortCalibration on", "short calibration on", -1,
            "short 1 offset 7 frames 99 preheat 1 temperature 1");
    // The setting is already off, so only the answer text shows that the keyword was recognised.
    // The "on" rows for preheat and temperature control work the same way.
    keyword("shortCalibration off", "shortCalibration off", "short calibration off", -1, unchanged);
    keyword("calibOffset", "calibOffset 25", "25", -1, "short 0 offset 25 frames 99 preheat 1 temperature 1");
    keyword("calibOffset negative", "calibOffset  -12 ", "-12", -1,
            "short 0 offset -12 frames 99 preheat 1 temperature 1");
    // Repeating the keyword does no harm: the number is still found and 3 is stored.
    keyword("calibOffset twice", "calibOffset calibOffset 3", "3", -1,
            "short 0 offset 3 frames 99 preheat 1 temperature 1");
    keyword("calibOffset abc", "calibOffset abc", "0", -1, "short 0 offset 0 frames 99 preheat 1 temperature 1");
    // The settings keyword wins over nop, so nothing is sent. The remaining word spoils the
    // number, and 0 is stored and shown.
    keyword("keyword before device command", "nop calibOffset 5", "0", -1,
            "short 0 offset 0 frames 99 preheat 1 temperature 1");
    keyword("calibNumFrames", "calibNumFrames 40", "40", -1, "short 0 offset 7 frames 40 preheat 1 temperature 1");
    keyword("word before calibNumFrames", "set calibNumFrames 40", "0", -1,
            "short 0 offset 7 frames 0 preheat 1 temperature 1");
    keyword("calibPreheat off", "calibPreheat off", "use preheat off", -1,
            "short 0 offset 7 frames 99 preheat 0 temperature 1");
    keyword("calibPreheat on", "calibPreheat on", "use preheat on", -1, unchanged);
    keyword("calibTempControl off", "calibTempControl off", "calibration temperature control off", -1,
            "short 0 offset 7 frames 99 preheat 1 temperature 0");
    keyword("calibTempControl on", "calibTempControl on", "calibration temperature control on", -1, unchanged);
    // The numeric keyword is tried before the switch: the frame count becomes 0, because
    // "calibPreheat off" is not a number, and preheat stays on.
    keyword("numbers before switches", "calibPreheat off calibNumFrames", "0", -1,
            "short 0 offset 7 frames 0 preheat 1 temperature 1");
}

void TestWidgetCommands::lineHandling()
{
    QFETCH(QString, text);
    QFETCH(QStringList, wire);
    QFETCH(QString, answer);
    QFETCH(int, calibrationAction);
    QFETCH(QString, calibrationSettings);
    QFETCH(bool, pauses);

    ConsoleRig rig;
    QVERIFY(rig.opened);
    rig.context.device.writeRegister(0x05, 1, 0x12);
    rig.context.device.writeRegister(0x06, 1, 0x34);
    rig.context.device.writeRegister(0x05, 0, 0xab);
    rig.context.device.writeRegister(0x06, 0, 0xcd);
    // The four register writes are dropped from the log, so the wire comparison holds only what
    // the entered line caused.
    rig.module().clearLog();
    rig.settings.setCalibrationOffset(7);
    rig.settings.setCalibrationNumberFrames(99);
    // Both spies are attached after the setup and before the line is entered, so their counts
    // belong to this line alone.
    QSignalSpy calibration(rig.page.get(), qOverload<bool>(&WidgetCommands::enableCalibration));
    QSignalSpy unlocked(&rig.settings, &Settings::fieldsLocked);

    QCOMPARE(rig.enter(text), answer);

    QCOMPARE(wireBytes(rig.module()), wire);
    QVERIFY(checksumsValid(rig.module()));
    QCOMPARE(calibration.count(), calibrationAction < 0 ? 0 : 1);
    if (calibrationAction >= 0)
        QCOMPARE(calibration.first().first().toBool(), calibrationAction == 1);
    QCOMPARE(rig.calibrationSettings(), calibrationSettings);
    // Checked straight after the answer, before the event loop has had a chance to turn the field
    // white again.
    QCOMPARE(rig.response()->styleSheet(), QString(yellow));
    // The button is disabled and its signals are blocked while a command runs; both must be undone
    // on each path, including the failing ones.
    QVERIFY(rig.send()->isEnabled());
    QVERIFY(!rig.send()->signalsBlocked());
    // What pauses acquisition unlocks the fields; the settings keywords leave the loop alone.
    QCOMPARE(unlocked.count(), pauses ? 1 : 0);

    if (text == "reset") {
        const QList<SimulatedModule::LoggedFrame> frames = rig.module().receivedFrames();
        // The wire comparison above has already established that there are exactly two frames. The
        // gap between them is how long the chip stayed disabled, and it must be at least one full
        // second.
        const qint64 chipOff = frames.at(1).msecs - frames.at(0).msecs;
        QVERIFY2(chipOff > 999, qPrintable(QString::number(chipOff)));
        QVERIFY(rig.module().chipEnabled());
    }
}

// Each row gives the text, the largest number of bytes to store and the buffer afterwards. An ee
// is a byte the parser did not touch, so a caller has to preset the bytes it may not receive.
void TestWidgetCommands::tokenRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("bytes"); // four bytes, filled with ee before the call

    QTest::newRow("digits up to another character") << "w 1ag" << 1 << QByteArray::fromHex("1aeeeeee");
    QTest::newRow("three digits keep two") << "w 123" << 1 << QByteArray::fromHex("23eeeeee");
    QTest::newRow("twenty digits keep two") << "w 1234567890abcdef0123" << 1 << QByteArray::fromHex("23eeeeee");
    QTest::newRow("minus one") << "w -1" << 1 << QByteArray::fromHex("ffeeeeee");
    // The sign applies to the prefixed number: -0x10 is -16, which is f0 as a byte.
    QTest::newRow("minus with prefix") << "w -0x10" << 1 << QByteArray::fromHex("f0eeeeee");
    QTest::newRow("no digit") << "w zz" << 1 << QByteArray::fromHex("00eeeeee");
    QTest::newRow("prefix alone") << "w 0x" << 1 << QByteArray::fromHex("00eeeeee");
    QTest::newRow("two signs") << "w +-1" << 1 << QByteArray::fromHex("00eeeeee");
    QTest::newRow("prefixes and plus") << "w 0x1F 0X2e +7" << 3 << QByteArray::fromHex("1f2e07ee");
    QTest::newRow("runs of blanks") << "w   5    6" << 2 << QByteArray::fromHex("0506eeee");
    // Nothing follows the last blank, so the second byte is left untouched and not set to 0.
    QTest::newRow("trailing blank") << "w 5 " << 2 << QByteArray::fromHex("05eeeeee");
    QTest::newRow("count limits") << "w 1 2 3 4" << 3 << QByteArray::fromHex("010203ee");
    // The first word is always skipped. Without a blank there is no token after it and nothing is
    // written.
    QTest::newRow("no blank") << "w5" << 2 << QByteArray::fromHex("eeeeeeee");
    QTest::newRow("count 0") << "w 5" << 0 << QByteArray::fromHex("eeeeeeee");
    // A tab does not separate tokens: "w\t5" is the skipped first word, and "6\t7" is one token
    // that ends at the tab and gives 06.
    QTest::newRow("only blanks separate") << "w\t5 6\t7" << 2 << QByteArray::fromHex("06eeeeee");
    QTest::newRow("white space before a token's sign and digits")
        << "w \t5 \v\r-1" << 2 << QByteArray::fromHex("05ffeeee");
    // Only the low byte is kept, so 0x100 becomes 00.
    QTest::newRow("value wraps") << "w ff 100" << 2 << QByteArray::fromHex("ff00eeee");
}

void TestWidgetCommands::tokenRule()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QByteArray, bytes);

    // No row asks for more than three bytes, so the fourth one also reveals a write beyond count.
    uint8_t parsed[4] = {0xee, 0xee, 0xee, 0xee};
    ControllerCommands::parseHexBytes(text, parsed, count);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(parsed), 4).toHex(), bytes.toHex());
}

void TestWidgetCommands::answerFlashesAndReturnWaits()
{
    ConsoleRig rig;
    rig.module().setFault(0x4E, SimulatedModule::Fault::delay(200));
    rig.line()->setText("nop");
    bool lockedWhileWaiting = false;
    // The zero timer can fire only inside the wait for the delayed answer, within the first key
    // click below. It records that the button is locked and presses Return again, which must have
    // no effect.
    QTimer::singleShot(0, rig.page.get(), [&rig, &lockedWhileWaiting] {
        lockedWhileWaiting = !rig.send()->isEnabled() && rig.send()->signalsBlocked();
        QTest::keyClick(rig.line(), Qt::Key_Return);
    });

    QTest::keyClick(rig.line(), Qt::Key_Return);

    QVERIFY(lockedWhileWaiting);
    QCOMPARE(rig.response()->text(), QString("00 00"));
    // One frame for two presses of Return: the second one was ignored and not queued.
    QCOMPARE(wireBytes(rig.module()).size(), 1);
    QCOMPARE(rig.response()->styleSheet(), QString(yellow));
    QTRY_COMPARE(rig.response()->styleSheet(), QString(white));

    // Return sends again once the answer is shown.
    rig.module().clearFaults();
    rig.line()->setText("read 0 0");
    QTest::keyClick(rig.line(), Qt::Key_Return);
    QCOMPARE(wireBytes(rig.module()).size(), 2);
}

void TestWidgetCommands::dumpShowsEveryRegister()
{
    ConsoleRig rig;
    rig.page->resize(603, 840);
    rig.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
    rig.writeRegisters(dumpPattern);
    // Confirms the pattern before the dump: 0x1f * 8 + 7 = 255, and 255 ^ 0xA5 = 0x5a. There is no
    // register after address 1f, so the first byte reads 00.
    QCOMPARE(rig.enter("read 1f 7"), QString("00 5a"));
    rig.module().clearLog();
    // Leftover text makes it visible if the dump appends instead of replacing.
    rig.dumpArea()->setPlainText("an earlier dump");

    rig.dump()->click();

    QStringList expectedWire;
    QString rows;
    // The expected order is all eight pages of one address before the next address, one read per
    // register.
    for (int address = 0; address < 32; ++address) {
        for (int page = 0; page < 8; ++page)
            expectedWire.append(QString::asprintf("4d %02x %02x 00 00 00 00 00 00", address, page));
        rows += dumpRow(address, [address](int page) { return dumpPattern(address, page); }) + '\n';
    }
    QCOMPARE(wireBytes(rig.module()), expectedWire);
    // The first and last rows are checked against literals, so an error in dumpRow() or
    // dumpPattern() cannot hide by appearing on both sides of the comparison.
    QVERIFY(rows.startsWith("0x00 || 0xA5 || 0xA4 || 0xA7 || 0xA6 || 0xA1 || 0xA0 || 0xA3 || 0xA2 |\n"));
    QVERIFY(rows.endsWith("\n0x1F || 0x5D || 0x5C || 0x5F || 0x5E || 0x59 || 0x58 || 0x5B || 0x5A |\n"));
    // Each string is a paragraph of its own: the header's line feed leaves an empty line.
    QCOMPARE(rig.dumpArea()->toPlainText(), dumpHeader + '\n' + rows);
    // Waits until the flash is over, so the screenshot shows the page at rest.
    QTRY_COMPARE(rig.response()->styleSheet(), QString(white));
    const QString shot = saveScreenshot({rig.page.get()}, "console_dump.png");
    if (!shot.isEmpty())
        qInfo("screenshot: %s", qPrintable(shot));

    // A second dump replaces the first, once.
    rig.dump()->click();
    QCOMPARE(rig.dumpArea()->toPlainText(), dumpHeader + '\n' + rows);
    // The log was not cleared between the two dumps, so it holds 2 * 256 reads.
    QCOMPARE(rig.module().receivedFrames().size(), 512);
}

void TestWidgetCommands::dumpCompletesPastUnansweredReads()
{
    ConsoleRig rig;
    rig.writeRegisters(dumpPattern);
    // Makes 5a the register byte of the last answer before the fault is set; the unanswered reads
    // below are expected to show it.
    QCOMPARE(rig.enter("read 1f 7"), QString("00 5a"));
    SimulatedModule::Fault unanswered = SimulatedModule::Fault::silence();
    // Limits the fault to the first three reads, which are address 0 pages 0 to 2.
    unanswered.times = 3;
    rig.module().setFault(0x4D, unanswered);
    rig.module().clearLog();

    rig.dump()->click();

    // One frame per register: an unanswered read is neither repeated nor allowed to end the dump.
    QCOMPARE(rig.module().receivedFrames().size(), 256);
    const QStringList lines = rig.dumpArea()->toPlainText().split('\n');
    // Header, empty line, 32 rows and the empty paragraph after the last line feed make 35. The
    // row of an address is therefore at index 2 + address.
    QCOMPARE(lines.size(), 35);
    QCOMPARE(lines.at(0) + '\n', dumpHeader);
    // A read left unanswered shows the register byte of the last answer.
    QCOMPARE(lines.at(2), QString("0x00 || 0x5A || 0x5A || 0x5A || 0xA6 || 0xA1 || 0xA0 || 0xA3 || 0xA2 |"));
    for (int address = 1; address < 32; ++address)
        QCOMPARE(lines.at(2 + address), dumpRow(address, [address](int page) { return dumpPattern(address, page); }));

    // After the missing answers, requests and replies must still pair up. Address 4 page 2 gives
    // 0x22 ^ 0xA5 = 87 and address 3 page 2 gives 0x1a ^ 0xA5 = bf, so the answer is "87 bf".
    QCOMPARE(rig.enter("read 3 2"), QString::asprintf("%02x %02x", dumpPattern(4, 2), dumpPattern(3, 2)));
    QCOMPARE(rig.enter("write 3 2 7"), QString("03 02 07"));
    QCOMPARE(rig.module().registerValue(3, 2), uint8_t(7));
}

void TestWidgetCommands::pausesAcquisition_data()
{
    QTest::addColumn<QString>("action"); // a console line, or "dump"
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("pauses");

    // The answer column stays empty for the dump because its result goes to the dump area; the
    // frames are counted instead.
    QStringList dumpReads;
    for (int read = 0; read < 256; ++read)
        dumpReads.append("4D");
    QTest::newRow("dump") << "dump" << QString() << dumpReads << true;
    QTest::newRow("read") << "read 5 1"
                          << "00 00" << QStringList{"4D"} << true;
    QTest::newRow("nop") << "nop"
                         << "00 00" << QStringList{"4E"} << true;
    QTest::newRow("shortCalibration on") << "shortCalibration on"
                                         << "short calibration on" << QStringList() << false;
    QTest::newRow("calibration on") << "calibration on"
                                    << "on" << QStringList() << true;
    // A line that matches nothing still pauses and resumes the loop, without adding a command to
    // the wire.
    QTest::newRow("line that sends nothing") << "hello"
                                             << "operation failed..." << QStringList() << true;
}

void TestWidgetCommands::pausesAcquisition()
{
    QFETCH(QString, action);
    QFETCH(QString, answer);
    QFETCH(QStringList, commands);
    QFETCH(bool, pauses);

    LiveRig rig;
    QVERIFY(rig.opened);
    QSignalSpy calibration(rig.page.get(), qOverload<bool>(&WidgetCommands::enableCalibration));
    rig.pressStartStop();
    QVERIFY(rig.streamFrames(2));

    // Spy and probe are attached once acquisition is running, so the initial start is not mistaken
    // for a resume.
    QSignalSpy paused(&rig.settings, &Settings::paused);
    ResumeProbe probe(rig.settings);
    // This only arms the action. It runs while the next line waits, so the lambda's references to
    // local variables stay valid.
    rig.whileFrameRequestOut([&] {
        if (action == "dump")
            rig.dump()->click();
        else
            rig.enter(action);
    });
    QTRY_VERIFY_WITH_TIMEOUT(rig.actionDone, 15000);

    QCOMPARE(paused.count(), pauses ? 1 : 0);
    QCOMPARE(probe.measured, pauses);
    if (action == "dump")
        QCOMPARE(rig.dumpArea()->toPlainText().count('\n'), 34);
    else
        QCOMPARE(rig.response()->text(), answer);
    QCOMPARE(calibration.count(), action == "calibration on" ? 1 : 0);
    // A pausing action must resume without waiting for the device. For the others nothing was
    // measured, so false is expected.
    QCOMPARE(probe.returnedAtOnce, pauses);

    // The loop must go on by itself after the action, with no further press of the button.
    QVERIFY(rig.streamFrames(3));
    QVERIFY(rig.settings.isRunning());
    rig.pressStartStop();
    // A blocking command waits for the request still in flight; nothing follows it.
    rig.context.device.setChipEnable(true);
    const QStringList wire = rig.wire();
    QCOMPARE(wire.last(), QString("40 1"));
    // The chip enable command only marks the end of the log and is cut off before the loop is
    // examined.
    const QStringList loop = wire.mid(0, wire.size() - 1);
    QStringList console;
    for (const QString& command : loop) {
        if (!isLoopRequest(command))
            console.append(command);
    }
    QCOMPARE(console, commands);
    // With no console commands the first slice is empty and the second covers the whole log.
    // Otherwise the commands must form one unbroken block: a loop request in between would leave a
    // console command in the second slice, and the alternation check would fail. Each side is
    // checked on its own, because the pause may cut the loop at either request.
    const int at = commands.isEmpty() ? 0 : loop.indexOf(commands.first());
    QVERIFY2(alternatesTemperatureAndFrame(loop.mid(0, at)), qPrintable(loop.join(", ")));
    QVERIFY2(alternatesTemperatureAndFrame(loop.mid(at + commands.size())), qPrintable(loop.join(", ")));
}

void TestWidgetCommands::debugLines()
{
    ApplicationContext context;
    auto* page = new WidgetCommands(&context, nullptr);
    // Created after the page, so construction messages are not captured, and before the delete,
    // whose messages are. The page is a raw pointer to allow exactly this order.
    DebugLog log;
    delete page;
    // The controllers report after the page's own last line, so they have to live until its
    // destructor body has finished.
    QCOMPARE(log.messages(),
             (QStringList{"-----WidgetCommands destroying", "-----WidgetCommands destroyed", "***Controller destroyed",
                          "***ControllerCommands destroyed", "***Controller destroyed"}));
}

QTEST_MAIN(TestWidgetCommands)
#include "tst_widgetcommands.moc"
