/*
 * Drives a WidgetView page against a simulated imager and judges it by the commands the module
 * receives, the frame connections, the visible windows and the button text. PageRig connects a
 * context to the module, builds the page and collects the view windows that appear with it; the
 * tests then press the button, inject faults or change settings. Requests run through the event
 * loop, so the tests wait for the command log to grow, and they clear that log before a step whose
 * commands they want to see alone. Many end with a blocking chip-enable command, whose "40 1"
 * marks the point where earlier traffic has ended.
 */
#include "AcquisitionLoop.h"
#include "ApplicationContext.h"
#include "Controller.h"
#include "ControllerIntegrationTime.h"
#include "ControllerModulation.h"
#include "InfoDistance.h"
#include "ModalWatcher.h"
#include "ModuleFixture.h"
#include "Resources.h"
#include "WidgetDeveloper3D.h"
#include "WidgetFrame3D.h"
#include "WidgetView.h"
#include "WireLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QtTest>

#include <memory>

// The fault travels through a test data column, which stores its values in a QVariant and so needs
// a registered type.
Q_DECLARE_METATYPE(SimulatedModule::Fault)

namespace {

// Both strings are matched at run time. If a signature changes in the device or in the views,
// framedViews() finds no connection and reports the view as not framed, although the code still
// compiles.
const char* const frameSignal = SIGNAL(receivedDistanceAmplitude(const uint32_t*, const uint32_t*, uint));
const char* const frameSlot = SLOT(getDistanceAmplitude(const uint32_t*, const uint32_t*, uint));

// A live page on a context connected to a simulated imager, as the main window builds it.
// The page leaves its view windows alive; they go before the context they point into.
struct PageRig
{
    // The valid region and the settings are in place before the page exists, because its
    // construction already sends commands that depend on them.
    explicit PageRig(bool developer = false, uint8_t validLength = 8)
    {
        fixture.module().setValidPixelRegion(validLength, validLength);
        settings.modulation.addFrequency("10 MHz", 10000000);
        settings.modulation.addFrequency("20 MHz", 20000000);
        settings.setDeveloper(developer);
        context.device.getDeviceList();
        opened = context.device.openDevice(0);
        // Drops the commands of opening the device, so that constructionWire holds just those sent
        // by the page's constructor.
        module().clearLog();
        // The page does not hand out its view windows. They are found by comparing the
        // application's top-level widgets before and after construction.
        const QWidgetList before = QApplication::topLevelWidgets();
        page.reset(new WidgetView(&context, nullptr));
        // The views' own information windows are theirs to delete.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!before.contains(widget) && isViewWindow(widget))
                windows.append(widget);
        }
        // Must be read before the next line empties the log. Tests then start with an empty log
        // and can still check the construction commands.
        constructionWire = wire();
        module().clearLog();
    }

    // The page goes first, then the windows, and the context only afterwards as a member. A window
    // that is already gone reads as null through its QPointer, and deleting null does nothing.
    ~PageRig()
    {
        page.reset();
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
    }

    static bool isViewWindow(QWidget* widget)
    {
        return qobject_cast<WidgetDeveloper3D*>(widget) || qobject_cast<WidgetFrame3D*>(widget);
    }

    SimulatedModule& module() { return fixture.module(); }
    QStringList wire() { return describeCommands(module()); }
    QToolButton* button() { return page->findChild<QToolButton*>("pbGetVideo"); }
    QCheckBox* pixelInfo() { return page->findChild<QCheckBox*>("cbPixelInfo"); }
    void press() { button()->click(); }

    // Compares the exact class instead of casting, so a window of a class derived from T is not
    // returned. Gives null when there is no match or the window has been deleted.
    template <typename T> T* window() const
    {
        for (const QPointer<QWidget>& window : windows) {
            if (window && window->metaObject() == &T::staticMetaObject)
                return static_cast<T*>(window.data());
        }
        return nullptr;
    }

    WidgetDeveloper3D* developerView(int gridSize) const
    {
        for (const QPointer<QWidget>& window : windows) {
            // The cast gives null both for a deleted window and for one of another class, so the
            // check below covers both.
            auto* view = qobject_cast<WidgetDeveloper3D*>(window.data());
            if (view && view->gridSize() == gridSize)
                return view;
        }
        return nullptr;
    }

    // Which view windows the device's frames reach.
    QList<QWidget*> framedViews()
    {
        // Qt offers no public query for a connection between two given objects, so this breaks the
        // connection and looks at the result. True means that it existed, and it is then made
        // again. Several equal connections would come back as one.
        QList<QWidget*> views;
        for (const QPointer<QWidget>& window : windows) {
            if (window && QObject::disconnect(&context.device, frameSignal, window.data(), frameSlot)) {
                QObject::connect(&context.device, frameSignal, window.data(), frameSlot);
                views.append(window.data());
            }
        }
        return views;
    }

    QList<QWidget*> shownViews() const
    {
        QList<QWidget*> views;
        for (const QPointer<QWidget>& window : windows) {
            if (window && window->isVisible())
                views.append(window.data());
        }
        return views;
    }

    // Waits until the loop has asked for count more frames.
    bool streamFrames(int count)
    {
        // The target is relative to the requests already logged: with 3 in the log and a count of
        // 5, the wait ends at 8. The log must not be cleared during the wait.
        const int frames = module().receivedCommandCodes().count(0x28);
        // The wait processes events, which lets the page's loop go on in the meantime. It gives
        // false after five seconds.
        return QTest::qWaitFor([&] { return module().receivedCommandCodes().count(0x28) >= frames + count; }, 5000);
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // context goes before the module it is connected to, and the settings reference must come
    // after the context it is bound to.
    ModuleFixture fixture;
    ApplicationContext context;
    Settings& settings = context.settings;
    bool opened = false;
    std::unique_ptr<WidgetView> page;
    // QPointer turns null when its window is deleted, which is why the lookups above test each
    // entry before using it.
    QList<QPointer<QWidget>> windows;
    QStringList constructionWire;
};

// Requests that follow one of their own kind: a resend, or a second chain.
QStringList repeatedRequests(const QStringList& commands)
{
    // Each command is compared with the one just before it, so 4A, 28, 28, 28 gives 28 twice,
    // while 4A, 28, 4A gives nothing. An empty list or a single command gives an empty result.
    QStringList repeated;
    for (int i = 1; i < commands.size(); ++i) {
        if (commands.at(i) == commands.at(i - 1))
            repeated.append(commands.at(i));
    }
    return repeated;
}

// Works on a copy, so the fault passed in keeps its own count.
SimulatedModule::Fault once(SimulatedModule::Fault fault)
{
    fault.times = 1;
    return fault;
}

// Longer than the loop waits for an answer before it asks again.
int watchdogPeriod(PageRig& rig)
{
    // The command time-out and the loop's margin add up to the moment of a resend; the extra 100
    // ms put the end of the wait behind it. Silence for this long shows that no resend is coming.
    return rig.context.device.getCommandTimeout() + AcquisitionLoop::watchdogMarginMs + 100;
}

// Ways to interfere with a running loop. disturb() carries them out, and the data rows of
// neverTwoRequestChains pass them as int.
enum Disturbance
{
    PauseAndApply,
    PauseAndApplyNothing,
    Resume,
    Resend,
    LateAnswer,
    StopAndStart,
    PauseOutlastingWatchdog
};

// Waits until the loop has sent a request twice in a row and has gone on for a few frames.
bool resentAndGoneOn(PageRig& rig)
{
    // Callers clear the log first, since an older repeat would end the wait at once. Four frame
    // requests cover the lost one, its resend and two more, as in 28, 28, 4A, 28, 4A, 28.
    return QTest::qWaitFor(
        [&rig] {
            const QStringList commands = rig.wire();
            return !repeatedRequests(commands).isEmpty() && commands.count("28") >= 4;
        },
        5000);
}

// A failed QVERIFY leaves just this function, not the test that called it, so the caller has to
// ask whether the test has failed.
void disturb(PageRig& rig, Disturbance disturbance)
{
    ControllerIntegrationTime integrationTime(&rig.context);
    ControllerModulation modulation(&rig.context);
    Controller controller(&rig.context);
    switch (disturbance) {
    case PauseAndApply:
        integrationTime.requestIntegrationTime(800);
        // Checked without waiting: the setting has to be on the wire by the time the request call
        // returns.
        QVERIFY(rig.wire().contains("00 0 800"));
        break;
    case PauseAndApplyNothing:
        // The device refuses an index beyond 1 without sending it.
        modulation.requestModulationFrequency(2);
        break;
    case Resume: controller.resume(); break;
    case Resend:
        rig.module().setFault(0x28, once(SimulatedModule::Fault::silence()));
        rig.module().clearLog();
        QVERIFY(resentAndGoneOn(rig));
        break;
    case LateAnswer:
        // Answered after the command's time-out, while the request sent again is out.
        rig.module().setFault(0x28, once(SimulatedModule::Fault::delay(rig.context.device.getCommandTimeout() + 300)));
        rig.module().clearLog();
        QVERIFY(resentAndGoneOn(rig));
        break;
    case StopAndStart: {
        // The new temperature request waits for the old one's answer, which is not its own.
        rig.module().setFault(0x4A, once(SimulatedModule::Fault::delay(300)));
        rig.module().clearLog();
        bool pressed = false;
        // The two presses run while the module still holds back its temperature answer for 300 ms,
        // so the new loop starts with the old request unanswered.
        whenReceived(rig.module(), 0x4A, &rig.context.device, [&rig, &pressed] {
            rig.press();
            rig.press();
            pressed = true;
        });
        QTRY_VERIFY(pressed);
        break;
    }
    case PauseOutlastingWatchdog: {
        // The frame answer is lost and the setting's command waits for its time-out and then its own.
        rig.module().setFault(0x28, once(SimulatedModule::Fault::silence()));
        rig.module().setFault(0x00, once(SimulatedModule::Fault::silence()));
        rig.module().clearLog();
        bool applied = false;
        // Applies the setting as soon as the frame request has reached the module, so the pause
        // begins with that request still open. The lambda uses locals of this function and must
        // have run before the function returns.
        whenReceived(rig.module(), 0x28, &rig.context.device, [&integrationTime, &applied] {
            integrationTime.requestIntegrationTime(800);
            applied = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(applied, 5000);
        break;
    }
    }
}

}

// Qt Test runs the private slots in the order of their declaration and calls a test once for each
// row of its _data slot. The tests each build their own PageRig, so none relies on what another
// left behind.
class TestWidgetView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void construction();
    void startFramesStop();
    void reconnectAfterSilence();
    void loopGoesOnAfterOneLostAnswer_data();
    void loopGoesOnAfterOneLostAnswer();
    void neverTwoRequestChains_data();
    void neverTwoRequestChains();
    void reconnectWithoutModule();
    void rangeProductStartsAfterReconnect();
    void developerViewAfterReconnect_data();
    void developerViewAfterReconnect();
    void pixelInfoFollowsDeveloperView();
    void pixelFieldViewGetsInfoAndTemperature();
    void buttonInertWhileLockedOrUpdating_data();
    void buttonInertWhileLockedOrUpdating();
    void configLoadChangesMode();
    void modeChangeWhileRunning();
    void portClosedDuringReconnect();
    void pageDeletedDuringReconnect();
    void systemInfoTitle();
    void debugLines();
};

void TestWidgetView::initTestCase()
{
    // Runs once before the other slots, so the resources are there when the first page is built.
    initResources();
}

void TestWidgetView::construction()
{
    PageRig rig;
    QVERIFY(rig.opened);

    // Panels first (integration time, filter, modulation), then the product's time, then the
    // mode's integration time and modulation through the controllers.
    QCOMPARE(rig.constructionWire,
             (QStringList{"00 0 700", "00 0 701", "00 0 700", "55 1", "00 0 700", "07 1000 200", "07 0 200", "05 1",
                          "00 0 0", "00 0 700", "05 1"}));
    // The page's constructor leaves the module index at 1. rangeProductStartsAfterReconnect
    // therefore has to change it after the page is built.
    QCOMPARE(rig.settings.moduleIndex(), 1);
    QCOMPARE(rig.button()->text(), QString("Start"));
    QVERIFY(!rig.pixelInfo()->isEnabled());
    QVERIFY(rig.page->findChild<QScrollArea*>("scrollArea")->isHidden());
    QCOMPARE(rig.page->findChild<QLabel*>("lTitle")->text(), QString("View"));
    QVERIFY(rig.window<WidgetFrame3D>());
    // There is one developer view for each grid size from 1 to 8, and they exist even though the
    // page is not in developer mode.
    for (int n = 1; n <= 8; ++n)
        QVERIFY2(rig.developerView(n), qPrintable(QString::number(n)));
    // All the views are created up front, but just the active one is connected to the frames, and
    // none is visible before Start.
    QCOMPARE(rig.framedViews(), QList<QWidget*>{rig.window<WidgetFrame3D>()});
    QVERIFY(rig.shownViews().isEmpty());
}

void TestWidgetView::startFramesStop()
{
    PageRig rig;
    QSignalSpy clicked(rig.page.get(), &WidgetView::videoClicked);

    rig.press();
    // The press returns before the first request has reached the module, so the test has to wait
    // for it.
    QTRY_VERIFY(!rig.wire().isEmpty());
    QCOMPARE(rig.wire().first(), QString("4A"));
    QCOMPARE(rig.button()->text(), QString("Stop"));
    QVERIFY(rig.settings.isRunning());
    QCOMPARE(rig.shownViews(), QList<QWidget*>{rig.window<WidgetFrame3D>()});
    QVERIFY(rig.streamFrames(5));

    rig.press();
    QCOMPARE(rig.button()->text(), QString("Start"));
    QVERIFY(!rig.settings.isRunning());
    // A blocking command waits for the request still in flight; nothing follows it.
    rig.context.device.setChipEnable(true);
    // By now the blocking command has returned, so the log is complete and its last entry must be
    // that command. A request sent after Stop would show up behind it.
    const QStringList commands = rig.wire();
    QCOMPARE(commands.last(), QString("40 1"));
    // Takes off the closing "40 1", which is not part of the alternating sequence.
    QVERIFY2(alternatesTemperatureAndFrame(commands.mid(0, commands.size() - 1)), qPrintable(commands.join(", ")));
    QVERIFY(commands.count("28") >= 5);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(0).at(0).toBool(), true);
    QCOMPARE(clicked.at(1).at(0).toBool(), false);
    // Stop ends the requests but leaves the view window open.
    QCOMPARE(rig.shownViews(), QList<QWidget*>{rig.window<WidgetFrame3D>()});
}

// The request is sent three times, then the page stops by itself and says so; the next Start reconnects.
void TestWidgetView::reconnectAfterSilence()
{
    // Declared before the rig, so the list outlives the device whose error signal appends to it.
    QList<ErrorNumber_e> errors;
    PageRig rig;
    ModalWatcher modals;
    rig.press();
    QVERIFY(rig.streamFrames(3));

    connect(&rig.context.device, &ComLib::Communication::errorInternal, this,
            [&errors](ErrorNumber_e error) { errors.append(error); });
    // Set without once(), because the silence has to last for the first request and both resends.
    rig.module().setFault(0x28, SimulatedModule::Fault::silence());
    // The limit has to cover three unanswered requests in a row, each with its own time-out.
    QTRY_COMPARE_WITH_TIMEOUT(rig.button()->text(), QString("Start"), 8000);
    QVERIFY(!rig.settings.isRunning());
    QStringList commands = rig.wire();
    // One temperature request that was answered, then the frame request and its two resends. Each
    // of the three ends in one time-out error, which the next check counts.
    QCOMPARE(commands.mid(commands.size() - 4), (QStringList{"4A", "28", "28", "28"}));
    QCOMPARE(errors, (QList<ErrorNumber_e>{ERROR_TIMEOUT, ERROR_TIMEOUT, ERROR_TIMEOUT}));
    QLabel* status = rig.page->findChild<QLabel*>("lStatus");
    QVERIFY(!status->isHidden());
    QCOMPARE(status->text(), QString("The module stopped answering. Press Start to reconnect."));
    QVERIFY(modals.seen().isEmpty());
    // The wait is meant to fail: a further command within a whole watchdog period would mean that
    // the loop still resends after the page has stopped.
    QVERIFY(!rig.module().waitForFrames(commands.size() + 1, watchdogPeriod(rig)));
    rig.module().clearFaults();

    rig.module().clearLog();
    rig.press();
    QCOMPARE(rig.button()->text(), QString("Stop"));
    QVERIFY(status->isHidden());
    commands = rig.wire();
    // The reconnect runs inside the press, so its commands are already logged. An index above 0
    // means that the chip-on command was found and that at least one probe came before it.
    const int chipOn = commands.indexOf("40 1");
    QVERIFY2(chipOn > 0, qPrintable(commands.join(", ")));
    for (const QString& probe : commands.mid(0, chipOn))
        QCOMPARE(probe, QString("49"));
    // After the chip is on, the reopen sends eight commands in a fixed order, the last five of
    // them settings. The loop's own requests therefore begin at chipOn + 8.
    QCOMPARE(commands.mid(chipOn, 8),
             (QStringList{"40 1", "49", "57", "00 0 700", "55 1", "00 0 0", "07 0 200", "05 1"}));
    QVERIFY(rig.streamFrames(3));
    commands = rig.wire();
    QVERIFY2(alternatesTemperatureAndFrame(commands.mid(chipOn + 8)), qPrintable(commands.join(", ")));

    // A successful reopen clears the stored error: the next Start needs no reconnect.
    rig.press();
    // Waits for the request still in flight, so that it cannot land in the log cleared on the next
    // line.
    rig.context.device.setChipEnable(true);
    rig.module().clearLog();
    rig.press();
    QTRY_VERIFY(!rig.wire().isEmpty());
    QCOMPARE(rig.wire().first(), QString("4A"));
    rig.press();
}

void TestWidgetView::loopGoesOnAfterOneLostAnswer_data()
{
    // The code names the command whose answer is spoilt. It is also the one request that the test
    // expects to find repeated.
    QTest::addColumn<int>("code");
    QTest::addColumn<SimulatedModule::Fault>("fault");
    QTest::newRow("bad checksum") << 0x28 << SimulatedModule::Fault::badChecksum();
    QTest::newRow("truncated") << 0x28 << SimulatedModule::Fault::truncated();
    // Noise that begins like a frame swallows the answer behind it.
    QTest::newRow("noise before") << 0x4A << SimulatedModule::Fault::leadingNoise(QByteArray::fromHex("fa05ff00"), 0);
    QTest::newRow("unknown type") << 0x4A << SimulatedModule::Fault::wrongType(4);
    QTest::newRow("NACK to the temperature") << 0x4A << SimulatedModule::Fault::nack();
    QTest::newRow("NACK to the frame") << 0x28 << SimulatedModule::Fault::nack();
}

// The request is sent once more and the loop goes on as before.
void TestWidgetView::loopGoesOnAfterOneLostAnswer()
{
    QFETCH(int, code);
    QFETCH(SimulatedModule::Fault, fault);
    PageRig rig;
    rig.press();
    QVERIFY(rig.streamFrames(2));

    rig.module().setFault(uint8_t(code), once(fault));
    rig.module().clearLog();
    QVERIFY(rig.streamFrames(4));
    QCOMPARE(rig.button()->text(), QString("Stop"));
    QVERIFY(rig.settings.isRunning());
    rig.press();
    rig.context.device.setChipEnable(true);

    const QStringList commands = rig.wire();
    // Formats the code as the log does: 0x4A becomes "4a" and then "4A". Comparing with a list of
    // one entry demands exactly one resend, neither none nor two.
    QCOMPARE(repeatedRequests(commands.mid(0, commands.size() - 1)), QStringList{QString::number(code, 16).toUpper()});
    QVERIFY(rig.page->findChild<QLabel*>("lStatus")->isHidden());
}

void TestWidgetView::neverTwoRequestChains_data()
{
    // The column holds an int because the enum is not registered as a metatype; the test casts it
    // back.
    QTest::addColumn<int>("disturbance");
    QTest::newRow("pause and apply") << int(PauseAndApply);
    QTest::newRow("pause and apply that sends nothing") << int(PauseAndApplyNothing);
    QTest::newRow("resume") << int(Resume);
    QTest::newRow("resend") << int(Resend);
    QTest::newRow("late answer") << int(LateAnswer);
    QTest::newRow("stop and start with an answer out") << int(StopAndStart);
    QTest::newRow("pause outlasting the watchdog") << int(PauseOutlastingWatchdog);
}

// After each disturbance: a resume finds the request out and returns without waiting for it, the wire
// keeps alternating, and nothing is sent after Stop.
void TestWidgetView::neverTwoRequestChains()
{
    QFETCH(int, disturbance);
    PageRig rig;
    rig.press();
    QVERIFY(rig.streamFrames(2));

    disturb(rig, Disturbance(disturbance));
    // The checks inside disturb() end just that function, so the test has to stop here itself
    // after a failure.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(rig.settings.isRunning());

    Controller controller(&rig.context);
    // Counts the answers that come in during the resume. One would show that the call had waited
    // for the open request.
    QSignalSpy answers(&rig.context.device, &ComLib::Communication::receivedAnswer);
    controller.resume();
    QCOMPARE(answers.count(), 0);

    // Some disturbances cause a resend on purpose. Clearing the log keeps that repeat out of the
    // check below.
    rig.module().clearLog();
    QVERIFY(rig.streamFrames(5));
    rig.press();
    rig.context.device.setChipEnable(true);
    const QStringList commands = rig.wire();
    QCOMPARE(commands.last(), QString("40 1"));
    QVERIFY2(repeatedRequests(commands.mid(0, commands.size() - 1)).isEmpty(), qPrintable(commands.join(", ")));
    QVERIFY(!rig.module().waitForFrames(commands.size() + 1, watchdogPeriod(rig)));
}

void TestWidgetView::reconnectWithoutModule()
{
    PageRig rig;
    QSignalSpy clicked(rig.page.get(), &WidgetView::videoClicked);
    // With the device closed the press has to reconnect, and with the module stopped that attempt
    // must fail.
    rig.context.device.closeDevice();
    rig.module().stop();

    rig.press();

    QCOMPARE(rig.button()->text(), QString("Start"));
    QVERIFY(!rig.settings.isRunning());
    QVERIFY(rig.shownViews().isEmpty());
    // The recording window's capture button follows this, so it cannot stay on Stop.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toBool(), false);
}

// The device link always reports the imager, so the range product is set on the settings.
void TestWidgetView::rangeProductStartsAfterReconnect()
{
    QList<ErrorNumber_e> errors;
    PageRig rig;
    rig.settings.setModuleIndex(0);
    connect(&rig.context.device, &ComLib::Communication::errorInternal, this,
            [&errors](ErrorNumber_e error) { errors.append(error); });
    SimulatedModule::Fault lostOnce = SimulatedModule::Fault::silence();
    lostOnce.times = 1;
    rig.module().setFault(0x4A, lostOnce);
    rig.press();
    // The stored time-out error is what makes a later Start reconnect. The press after this wait
    // stops the loop but leaves the error in place.
    QTRY_VERIFY_WITH_TIMEOUT(errors.contains(ERROR_TIMEOUT), 3000);
    rig.press();

    // The reconnect reopens and powers the module but does not start.
    QSignalSpy clicked(rig.page.get(), &WidgetView::videoClicked);
    rig.module().clearLog();
    rig.press();
    QStringList commands = rig.wire();
    // Unlike the imager's reconnect in reconnectAfterSilence, the sequence ends after "57": no
    // settings follow and no loop starts.
    QCOMPARE(commands.mid(commands.indexOf("40 1")), (QStringList{"40 1", "49", "57"}));
    QCOMPARE(rig.button()->text(), QString("Start"));
    QVERIFY(!rig.settings.isRunning());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toBool(), false);

    // With the error cleared by the reopen, the next press starts.
    rig.module().clearLog();
    rig.press();
    QVERIFY(rig.settings.isRunning());
    QTRY_VERIFY(!rig.wire().isEmpty());
    QCOMPARE(rig.wire().first(), QString("4A"));
    rig.press();
}

void TestWidgetView::developerViewAfterReconnect_data()
{
    // The first column is the region length that the simulated module reports, the second the grid
    // size of the view that must become active.
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("gridSize");
    QTest::newRow("4 by 4") << 4 << 4;
    QTest::newRow("1 by 1") << 1 << 1;
    QTest::newRow("8 by 8") << 8 << 8;
}

void TestWidgetView::developerViewAfterReconnect()
{
    QFETCH(int, reported);
    QFETCH(int, gridSize);
    PageRig rig(true, uint8_t(reported));
    // Before the module has reported its region the 8 by 8 view is active.
    QCOMPARE(rig.framedViews(), QList<QWidget*>{rig.developerView(8)});
    QVERIFY(!rig.page->findChild<QScrollArea*>("scrollArea")->isHidden());

    // Closing the device forces the next press through a reconnect, which reads the region. Until
    // then the rig stays on the 8 by 8 view, whatever the module would report.
    rig.context.device.closeDevice();
    rig.press();

    QCOMPARE(rig.settings.validPixelLength(), uint8_t(reported));
    QCOMPARE(rig.framedViews(), QList<QWidget*>{rig.developerView(gridSize)});
    QCOMPARE(rig.shownViews(), QList<QWidget*>{rig.developerView(gridSize)});
    QVERIFY(rig.streamFrames(3));
    rig.press();
}

void TestWidgetView::pixelInfoFollowsDeveloperView()
{
    PageRig rig(true);
    QVERIFY(!rig.pixelInfo()->isEnabled());
    // The switch is disabled until a reconnect has told the page the module's region, here 8 by 8.
    rig.context.device.closeDevice();
    rig.press();
    QVERIFY(rig.pixelInfo()->isEnabled());

    rig.pixelInfo()->setChecked(true);
    QVERIFY(rig.settings.isPixelInfoShown());

    // Closing the 8 by 8 view's information panel unchecks the switch.
    emit rig.developerView(8)->checkInfoDistance(false);
    QVERIFY(!rig.pixelInfo()->isChecked());
    QVERIFY(!rig.settings.isPixelInfoShown());
    rig.press();
}

void TestWidgetView::pixelFieldViewGetsInfoAndTemperature()
{
    PageRig rig(true, 4);
    // The value is in hundredths of a degree: 2350 is shown as 23.5, which the label is checked
    // for at the end.
    rig.module().setTemperature(2350);
    rig.context.device.closeDevice();
    rig.press();
    QVERIFY(rig.streamFrames(2));

    rig.pixelInfo()->setChecked(true);
    // The loop asks for the temperature between frames, so two more frames give the panel that is
    // now visible a value to show.
    QVERIFY(rig.streamFrames(2));

    // Only the 4 by 4 view shows its panel, and it is the one that receives the temperatures.
    QList<InfoDistance*> shown;
    // The rig's window list leaves out the information panels, so they are looked up among all
    // top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* panel = qobject_cast<InfoDistance*>(widget);
        if (panel && panel->isVisible())
            shown.append(panel);
    }
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first()->findChild<QLabel*>("lTemperature")->text().contains("23.5"));
    rig.press();
}

void TestWidgetView::buttonInertWhileLockedOrUpdating_data()
{
    QTest::addColumn<bool>("calibration");
    QTest::addColumn<bool>("started");
    QTest::newRow("firmware update, stopped") << false << false;
    QTest::newRow("firmware update, started") << false << true;
    QTest::newRow("calibration, stopped") << true << false;
    QTest::newRow("calibration, started") << true << true;
}

// During a firmware update or a calibration the button neither starts nor stops: the live loop's requests
// would keep the update's or the run's own commands from coming through.
void TestWidgetView::buttonInertWhileLockedOrUpdating()
{
    QFETCH(bool, calibration);
    QFETCH(bool, started);
    PageRig rig;
    // Locked fields disable the button itself. The busy states below are tested with a real click,
    // which would have no effect on a disabled button and so would prove nothing there.
    rig.settings.setFieldsLocked(true);
    QVERIFY(!rig.button()->isEnabled());
    rig.settings.setFieldsLocked(false);
    QVERIFY(rig.button()->isEnabled());
    if (started) {
        rig.press();
        QVERIFY(rig.streamFrames(2));
    }
    const auto setBusy = [&rig, calibration](bool busy) {
        if (calibration)
            rig.settings.setCalibrationRunning(busy);
        else
            rig.settings.setFirmwareUpdating(busy);
    };

    setBusy(true);
    rig.module().clearLog();
    rig.press();
    // The click must change nothing, so the state and the text are compared with those from before
    // the busy period.
    QCOMPARE(rig.settings.isRunning(), started);
    QCOMPARE(rig.button()->text(), QString(started ? "Stop" : "Start"));
    if (started) {
        // Besides its state, a running loop must keep its traffic: requests go on after the
        // ignored press.
        QVERIFY(rig.streamFrames(2));
    } else {
        // A blocking command goes out after anything the press would have sent.
        rig.context.device.setChipEnable(true);
        QCOMPARE(rig.wire(), QStringList{"40 1"});
    }

    setBusy(false);
    if (started) {
        rig.press();
        rig.context.device.setChipEnable(true);
    }
}

void TestWidgetView::configLoadChangesMode()
{
    PageRig rig(true);
    QSignalSpy mode(rig.page.get(), &WidgetView::changeModuleMode);
    rig.settings.setDeveloper(false);

    rig.settings.notifyConfigLoaded();

    // The signal may be sent more than once while the configuration is applied; what counts is the
    // last value.
    QVERIFY(mode.count() >= 1);
    QCOMPARE(mode.last().first().toBool(), false);
    QVERIFY(rig.page->findChild<QScrollArea*>("scrollArea")->isHidden());
    // The same two commands close the construction sequence: the mode's integration time and
    // modulation are applied again after a mode change.
    QCOMPARE(rig.wire().mid(rig.wire().size() - 2), (QStringList{"00 0 700", "05 1"}));
    QCOMPARE(rig.framedViews(), QList<QWidget*>{rig.window<WidgetFrame3D>()});
    QVERIFY(!rig.pixelInfo()->isEnabled());
}

void TestWidgetView::modeChangeWhileRunning()
{
    PageRig rig(true);
    rig.press();
    QCOMPARE(rig.shownViews(), QList<QWidget*>{rig.developerView(8)});
    QVERIFY(rig.streamFrames(2));

    rig.settings.setDeveloper(false);
    // Changing the setting is followed by this notification, on which the page switches its mode.
    rig.settings.notifyConfigLoaded();

    QVERIFY(rig.settings.isRunning());
    QWidget* frameView = rig.window<WidgetFrame3D>();
    // The comparison is with a list of one window, so the 8 by 8 view must have been hidden as
    // well as the frame view shown.
    QCOMPARE(rig.shownViews(), QList<QWidget*>{frameView});
    QCOMPARE(rig.framedViews(), QList<QWidget*>{frameView});
    QVERIFY(rig.streamFrames(3));
    rig.press();
}

void TestWidgetView::portClosedDuringReconnect()
{
    PageRig rig;
    QSignalSpy clicked(rig.page.get(), &WidgetView::videoClicked);
    rig.context.device.closeDevice();
    // The window closes while the page waits for the chip to switch on.
    rig.module().setFault(0x40, SimulatedModule::Fault::silence());
    // The device is closed from inside the press, while that call still waits for the chip-on
    // answer. The page has to cope with the loss when the wait ends.
    whenReceived(rig.module(), 0x40, &rig.context.device, [&rig] { rig.context.device.closeDevice(); });

    rig.press();

    const QStringList commands = rig.wire();
    // Chip-on must stay the last command: nothing may be sent to the closed port afterwards.
    QCOMPARE(commands.last(), QString("40 1"));
    QCOMPARE(rig.button()->text(), QString("Start"));
    QVERIFY(!rig.settings.isRunning());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toBool(), false);
}

void TestWidgetView::pageDeletedDuringReconnect()
{
    PageRig rig;
    rig.context.device.closeDevice();
    rig.module().setFault(0x40, SimulatedModule::Fault::silence());
    // Keeps the plain pointer for the call below. The lambda empties rig.page while that call is
    // still running, so the pointer must not be used after it.
    WidgetView* page = rig.page.get();
    whenReceived(rig.module(), 0x40, &rig.context.device, [&rig] { rig.page.reset(); });

    // Calls the slot by name instead of clicking. The button is a child of the page and is deleted
    // with it while the slot is still waiting.
    QMetaObject::invokeMethod(page, "on_pbGetVideo_clicked");

    // An empty pointer also proves that the callback ran, so the page really was deleted in the
    // middle of the reconnect.
    QVERIFY(!rig.page);
    QCOMPARE(rig.wire().last(), QString("40 1"));
    QVERIFY(!rig.settings.isRunning());
    // Deleting the page stops the reconnect from going further but leaves the device open, since
    // that belongs to the context.
    QVERIFY(rig.context.device.isOpen());
}

void TestWidgetView::systemInfoTitle()
{
    PageRig rig;
    rig.settings.setWaferId(16);
    rig.settings.setChipId(1077);
    QLabel* title = rig.page->findChild<QLabel*>("lTitle");

    rig.page->showSystemInfo(true);
    QCOMPARE(title->text(),
             "Info:    " + rig.settings.guiVersion() + "    " + rig.settings.firmwareVersion() +
                 "    WID 16    CID 1077");
    rig.page->showSystemInfo(false);
    QCOMPARE(title->text(), QString("View"));
}

namespace {

// Global because a Qt message handler is a plain function and cannot carry any state of the test.
QStringList debugLog;

void collectDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg)
        debugLog.append(message);
}

}

void TestWidgetView::debugLines()
{
    PageRig rig(false);
    // Removes the rig's first page before the handler is installed, so the log holds the messages
    // of just one page's life.
    rig.page.reset();
    debugLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectDebug);
    rig.page.reset(new WidgetView(&rig.context, nullptr));
    rig.page.reset();
    // Puts the former handler back before the checks, so that their output goes its normal way
    // again.
    qInstallMessageHandler(previous);

    // These texts are compared character by character, so their spelling has to match the messages
    // in the code, odd as it may look.
    const QStringList expected{"WidgetView contructor",
                               "-----WidgetView destroying",
                               "-----WidgetView destroyed",
                               "***ControllerFilter destroyed",
                               "***ControllerModulation destroyed",
                               "***ControllerIntegrationTime destroyed",
                               "-----WidgetSettingsIntegrationTime destroying",
                               "-----WidgetSettingsIntegrationTime destroyed",
                               "-----WidgetSettingsFilter destroying",
                               "-----WidgetSettingsFilter destroyed",
                               "-----WidgetSettingsModulation destroying",
                               "-----WidgetSettingsModulation destroyed"};
    int position = -1;
    for (const QString& line : expected) {
        // The search starts behind the last match, so other messages may lie between the expected
        // ones but their order is fixed. A missing line gives -1, which is not above the position
        // and fails, even for the first line, where the position is -1 too.
        const int found = debugLog.indexOf(line, position + 1);
        QVERIFY2(found > position, qPrintable(line + " | " + debugLog.join(" | ")));
        position = found;
    }
}

// Creates the QApplication that widgets need and runs the tests. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestWidgetView)

#include "tst_widgetview.moc"
