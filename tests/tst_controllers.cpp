/*
 * Runs the panel controllers, the device manager and the application context against a simulated
 * module and checks in which order a settings change takes effect. init() builds the module first,
 * then the context that finds and opens it; cleanup() takes them down the other way round. Tests
 * watch two records: RunLog turns signals of Settings into strings, and the module keeps the
 * command codes it received. Comparing both shows whether a command reached the module between the
 * pause and the restart. Two tests also collect debug lines through a message handler to check
 * destructor output.
 */
#include "ApplicationContext.h"
#include "Controller.h"
#include "ControllerFilter.h"
#include "ControllerIntegrationTime.h"
#include "ControllerLog.h"
#include "ControllerModulation.h"
#include "DeviceManager.h"
#include "ModuleFixture.h"
#include "comlib/CommandCode.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Lives at file scope because a Qt message handler is a plain function and cannot capture; a test
// clears it before installing the handler.
QStringList debugLines;

void collectDebug(QtMsgType, const QMessageLogContext&, const QString& message)
{
    debugLines << message;
}

// The run-control signals of Settings in emission order.
class RunLog
{
public:
    explicit RunLog(Settings& settings)
    {
        QObject::connect(&settings, &Settings::paused, &context, [this] { events << "paused"; });
        QObject::connect(&settings, &Settings::started, &context, [this] { events << "started"; });
        QObject::connect(&settings, &Settings::ready, &context, [this] { events << "ready"; });
        QObject::connect(&settings, &Settings::fieldsLocked, &context,
                         [this](bool locked) { events << QString("fieldsLocked(%1)").arg(locked ? "true" : "false"); });
    }

    QStringList events;
    // Declared after events, so it is destroyed first and cuts the connections while the list they
    // write to still exists.
    QObject context;
};

// The three controllers of the settings panels on one context.
struct Controllers
{
    explicit Controllers(ApplicationContext* context) : integrationTime(context), modulation(context), filter(context)
    {
    }

    ControllerIntegrationTime integrationTime;
    ControllerModulation modulation;
    ControllerFilter filter;
};

using Request = std::function<void(Controllers&)>;
using ModuleCheck = std::function<bool(const SimulatedModule&)>;

} // namespace

// A test data column goes through QVariant, so both function types need a metatype; the macro has
// to stand outside the namespace.
Q_DECLARE_METATYPE(Request)
Q_DECLARE_METATYPE(ModuleCheck)

class TestControllers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ModuleFixture> fixture;
    std::unique_ptr<ApplicationContext> context;

    SimulatedModule& module() { return fixture->module(); }

    // What the live page does: temperature, then distance and amplitude, while Settings runs.
    void connectAcquisitionLoop()
    {
        Settings* settings = &context->settings;
        ComLib::Communication* device = &context->device;
        // The four connections form a ring: ready asks for the temperature, its arrival leads to
        // readyTemperature, that asks for a frame, and the frame leads back to ready. Both returns
        // go through calls made for a running state, so a pause breaks the ring.
        connect(settings, &Settings::ready, device, &ComLib::Communication_IF::getTemperature);
        connect(device, &ComLib::Communication_IF::receivedTemperature, settings,
                [settings](int16_t) { settings->readyTemperatureIfRunning(); });
        connect(settings, &Settings::readyTemperature, device, &ComLib::Communication_IF::getDistanceAmplitude);
        connect(device, &ComLib::Communication_IF::receivedDistanceAmplitude, settings,
                [settings](const uint32_t*, const uint32_t*, uint) { settings->readyIfRunning(); });
    }

    static int countOf(const QList<uint8_t>& codes, uint8_t code) { return int(codes.count(code)); }

private slots:
    void init()
    {
        fixture = std::make_unique<ModuleFixture>(SimulatedModule::Product::Imager);
        QVERIFY(fixture->isValid());
        context = std::make_unique<ApplicationContext>();
        QVERIFY(!context->device.getDeviceList().isEmpty());
        QVERIFY(context->device.openDevice(0));
        // Whatever opening the device has logged is dropped, so indexes and counts in the tests
        // start at 0.
        module().clearLog();
    }

    void cleanup()
    {
        context.reset();
        fixture.reset();
    }

    void applyOrder_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<Request>("request");
        QTest::addColumn<int>("command");
        // The check reads the value back from the module, not from Settings, so a row passes only
        // if the command arrived with the right content.
        QTest::addColumn<ModuleCheck>("moduleCheck");

        const Request integrationTime = [](Controllers& c) { c.integrationTime.requestIntegrationTime(800); };
        const Request integrationManual = [](Controllers& c) { c.integrationTime.requestIntegrationAuto(false); };
        const Request modulation = [](Controllers& c) { c.modulation.requestModulationFrequency(0); };
        const Request filter = [](Controllers& c) { c.filter.requestFilter(1234, 300); };
        const ModuleCheck time800 = [](const SimulatedModule& m) { return m.integrationTime3d() == 800; };
        const ModuleCheck automatic = [](const SimulatedModule& m) { return m.integrationMode() == 0; };
        const ModuleCheck index0 = [](const SimulatedModule& m) { return m.modulationFrequencyIndex() == 0; };
        const ModuleCheck filterSet = [](const SimulatedModule& m) {
            return m.filterThreshold() == 1234 && m.filterFactor() == 300;
        };

        for (bool running : {false, true}) {
            const char* state = running ? "running" : "stopped";
            QTest::addRow("integration time, %s", state) << running << integrationTime << 0x00 << time800;
            QTest::addRow("integration mode, %s", state) << running << integrationManual << 0x55 << automatic;
            QTest::addRow("modulation, %s", state) << running << modulation << 0x05 << index0;
            QTest::addRow("filter, %s", state) << running << filter << 0x07 << filterSet;
        }
    }

    // Pause, the command on the wire, resume, then the fields unlocked.
    void applyOrder()
    {
        QFETCH(bool, running);
        QFETCH(Request, request);
        QFETCH(int, command);
        QFETCH(ModuleCheck, moduleCheck);

        Controllers controllers(context.get());
        Settings& settings = context->settings;
        if (running) {
            connectAcquisitionLoop();
            settings.start();
            QVERIFY(module().waitForFrames(4));
        }
        const int framesBefore = module().receivedFrames().size();

        RunLog log(settings);
        // Read at the moment of the restart: a look at the log after the request could not tell
        // whether the command came before or after started.
        bool commandOnWireAtRestart = false;
        connect(&settings, &Settings::started, &log.context,
                [&] { commandOnWireAtRestart = module().receivedCommandCodes().contains(uint8_t(command)); });
        // Returns with the change applied and acquisition resumed, which is why the log is
        // compared below without waiting.
        request(controllers);

        const QStringList expected = running ? QStringList{"paused", "started", "ready", "fieldsLocked(false)"}
                                             : QStringList{"fieldsLocked(false)"};
        QCOMPARE(log.events, expected);
        QCOMPARE(settings.isRunning(), running);
        // The pause of a controller must not pass for a stop by the user, so this flag has to
        // survive it.
        QCOMPARE(settings.isStartedByUser(), running);
        QVERIFY(moduleCheck(module()));

        const QList<uint8_t> codes = module().receivedCommandCodes();
        QCOMPARE(countOf(codes, uint8_t(command)), 1);
        // The index counts the loop's own frames too. With 4 frames before the request, 4 means
        // the command came next and 5 that one data request was still under way.
        const int at = codes.indexOf(uint8_t(command));
        if (!running) {
            QCOMPARE(codes.size(), 1);
            return;
        }
        QVERIFY(commandOnWireAtRestart);
        // At most the one request that was out when the pause came, none issued after it.
        QVERIFY2(at - framesBefore <= 1, "a data request was sent after the pause");
        // The loop restarts with the temperature, then the frame.
        QVERIFY(module().waitForFrames(at + 3));
        // Starts behind the command itself: with the command at 5, the wait for 8 frames
        // guarantees that entries 6 and 7 exist.
        const QList<uint8_t> after = module().receivedCommandCodes().mid(at + 1, 2);
        QCOMPARE(after, (QList<uint8_t>{ComLib::COMMAND_GET_TEMPERATURE, ComLib::COMMAND_GET_DISTANCE_AMPLITUDE}));
        settings.stop();
    }

    // Run with the loop stopped: a request that puts nothing on the wire cannot wait for the
    // frame request that is out, so while running it would restart the loop beside it.
    void refusedIndexStillResumes()
    {
        ControllerModulation modulation(context.get());
        RunLog log(context->settings);
        // Index 2 leads to no command, yet the request must still end in a resume, or the fields
        // would stay locked.
        modulation.requestModulationFrequency(2);
        QCOMPARE(log.events, QStringList{"fieldsLocked(false)"});
        QVERIFY(module().receivedCommandCodes().isEmpty());
    }

    void repeatedRequestsApplyOnceEach()
    {
        ControllerFilter filter(context.get());
        filter.requestFilter(100, 10);
        filter.requestFilter(200, 20);
        // A connection left over from the first request would send its filter again with the
        // second and push the count above 2.
        QCOMPARE(countOf(module().receivedCommandCodes(), ComLib::COMMAND_SET_FILTER), 2);
        QCOMPARE(module().filterThreshold(), uint16_t(200));
        QCOMPARE(module().filterFactor(), uint16_t(20));
    }

    void compensationRecordsTheSwitch()
    {
        ControllerFilter filter(context.get());
        context->settings.setCompensation(false);
        RunLog log(context->settings);
        filter.requestCompensation(true);
        QVERIFY(context->settings.isCompensation());
        QCOMPARE(log.events, QStringList{"fieldsLocked(false)"});
    }

    // A second change made while the first one waits for the module restarts the loop only once.
    void nestedRequestRestartsOnce()
    {
        Controllers controllers(context.get());
        connectAcquisitionLoop();
        context->settings.start();
        QVERIFY(module().waitForFrames(2));
        // Holds back the answer to the filter command, which leaves time for the 50 ms timer to
        // start the modulation request inside the wait.
        module().setFault(ComLib::COMMAND_SET_FILTER, SimulatedModule::Fault::delay(300));
        RunLog log(context->settings);
        QTimer::singleShot(50, &log.context, [&] { controllers.modulation.requestModulationFrequency(0); });
        controllers.filter.requestFilter(500, 50);
        // The inner request finishes first and merely unlocks the fields; acquisition starts again
        // when the outer one, as the last holder of the pause, resumes.
        QCOMPARE(log.events, (QStringList{"paused", "fieldsLocked(false)", "started", "ready", "fieldsLocked(false)"}));
        QCOMPARE(module().modulationFrequencyIndex(), uint8_t(0));
        QCOMPARE(module().filterThreshold(), uint16_t(500));
        context->settings.stop();
    }

    void nestedRequestOnTheSameController()
    {
        Controller controller(context.get());
        Settings& settings = context->settings;
        settings.start();
        RunLog log(settings);
        bool nestedDone = false;
        // Runs as the handler of the inner pause. It drops its own connection first, so that a
        // later videoPaused cannot call it again.
        const auto nested = [&] {
            controller.disconnect(&log.context);
            controller.resume();
            nestedDone = true;
        };
        // The handler swaps itself for nested, asks for a second pause while the first is still
        // held, then resumes: two pauses and two resumes, of which the last restarts acquisition.
        connect(&controller, &Controller::videoPaused, &log.context, [&] {
            controller.disconnect(&log.context);
            connect(&controller, &Controller::videoPaused, &log.context, nested);
            controller.requestPause();
            controller.resume();
        });
        controller.requestPause();
        QVERIFY(nestedDone);
        QCOMPARE(log.events, (QStringList{"paused", "fieldsLocked(false)", "started", "ready", "fieldsLocked(false)"}));
        QVERIFY(settings.isRunning());
    }

    void pauseConnectionIsOnlyForOneRequest()
    {
        Controller controller(context.get());
        Settings& settings = context->settings;
        QSignalSpy videoPaused(&controller, &Controller::videoPaused);
        settings.start();
        controller.requestPause();
        QCOMPARE(videoPaused.count(), 1);
        // This pause is not asked for by the controller, so videoPaused must stay at 1; a
        // connection kept from requestPause() would make it 2.
        settings.pause();
        QCOMPARE(videoPaused.count(), 1);
        controller.resume();
        QVERIFY(settings.isRunning());
    }

    void logControllerHandsOverThePause()
    {
        ControllerLog controllerLog(context.get());
        QSignalSpy ready(&controllerLog, &ControllerLog::loggingReady);
        context->settings.start();
        controllerLog.requestLogging();
        // Logging is announced during the call itself, and acquisition stays paused until the
        // caller resumes.
        QCOMPARE(ready.count(), 1);
        QVERIFY(!context->settings.isRunning());
        controllerLog.resume();
        QVERIFY(context->settings.isRunning());
        controllerLog.requestLogging();
        QCOMPARE(ready.count(), 2);
        controllerLog.resume();
    }

    void deviceManagerSwitchesTheChip()
    {
        DeviceManager manager(context.get());
        manager.start();
        QVERIFY(module().chipEnabled());
        manager.stop();
        QVERIFY(!module().chipEnabled());
        QCOMPARE(module().receivedCommandCodes(),
                 (QList<uint8_t>{ComLib::COMMAND_SET_CHIP_ENABLE, ComLib::COMMAND_SET_CHIP_ENABLE}));
        // The port is closed: a further command fails without reaching the module.
        QVERIFY(context->device.setChipEnable(1) != ERROR_NONE);
        QCOMPARE(module().receivedCommandCodes().size(), 2);
    }

    void contextDestructorLine()
    {
        debugLines.clear();
        // Installed for the reset alone and taken off before the check, since a failing QVERIFY
        // returns at once and would leave it in place.
        qInstallMessageHandler(collectDebug);
        context.reset();
        qInstallMessageHandler(nullptr);
        QVERIFY(debugLines.contains("***ApplicationContext destroyed"));
    }

    void destructorLines()
    {
        debugLines.clear();
        qInstallMessageHandler(collectDebug);
        // A derived destructor runs before that of its base, so the plain Controller gives one
        // line and each of the four others two: nine in all.
        delete new Controller(context.get());
        delete new ControllerIntegrationTime(context.get());
        delete new ControllerModulation(context.get());
        delete new ControllerFilter(context.get());
        delete new ControllerLog(context.get());
        qInstallMessageHandler(nullptr);
        QCOMPARE(debugLines,
                 (QStringList{"***Controller destroyed", "***ControllerIntegrationTime destroyed",
                              "***Controller destroyed", "***ControllerModulation destroyed", "***Controller destroyed",
                              "***ControllerFilter destroyed", "***Controller destroyed", "***ControllerLog destroyed",
                              "***Controller destroyed"}));
    }
};

QTEST_GUILESS_MAIN(TestControllers)
#include "tst_controllers.moc"
