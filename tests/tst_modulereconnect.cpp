/*
 * Runs ModuleReconnect::run() against simulated modules and checks the commands sent, the order of
 * its signals and its result. ReconnectRig first scans, opens one module and closes it again,
 * which is the state a lost connection leaves; a test then alters settings or modules and calls
 * run(). The wire log shows probes from the rescan, then the reopening steps and, for the imager,
 * its settings. The last test lets the owner close the port or delete the object while run() is
 * still waiting.
 */
#include "ApplicationContext.h"
#include "ModuleFixture.h"
#include "ModuleReconnect.h"
#include "WireLog.h"

#include <QtTest>

#include <memory>

namespace {

QList<SimulatedModule::Product> imagers(int count)
{
    QList<SimulatedModule::Product> products;
    for (int i = 0; i < count; ++i)
        products.append(SimulatedModule::Product::Imager);
    return products;
}

// A context whose device has scanned the simulated modules and opened one of them, then lost it; the
// reconnect's signals are recorded by name.
struct ReconnectRig
{
    explicit ReconnectRig(int moduleCount = 1, int opened = 0)
        : fixture(imagers(moduleCount)), reconnect(new ModuleReconnect(&context))
    {
        // Index 1 selects the imager here and 0 the range product; the settings are sent again for
        // the imager.
        context.settings.setModuleIndex(1);
        // The scan comes first because openDevice() is given an index into the modules found.
        context.device.getDeviceList();
        context.device.openDevice(uint(opened));
        context.device.closeDevice();
        // Drops the commands of the first opening, so that the logs hold just what the reconnect
        // sends.
        for (int i = 0; i < moduleCount; ++i)
            fixture.module(i).clearLog();
        record(&ModuleReconnect::moduleOpened, "opened");
        record(&ModuleReconnect::firmwareVersionRead, "firmware");
        record(&ModuleReconnect::pixelRegionRead, "region");
        record(&ModuleReconnect::frequencyFixRequested, "frequency");
    }

    template <typename Signal> void record(Signal signal, const char* name)
    {
        // The lambda takes no arguments, so signals with differing parameters all fit. It captures
        // this, so the rig must not move while reconnect exists.
        QObject::connect(reconnect.get(), signal, [this, name] { steps.append(name); });
    }

    // The commands from the chip's switch-on; before it only the scan's probes.
    QStringList reopenWire(int index = 0)
    {
        const QStringList commands = describeCommands(fixture.module(index));
        // For 49, 49, 40 1, 49, 57 chipOn is 2 and both entries before it are 49, so the list from
        // 40 1 on is returned. Any other command before the switch-on, or no switch-on, gives a
        // text that matches no expected list and shows the whole log.
        const int chipOn = commands.indexOf("40 1");
        if (chipOn < 0 || commands.mid(0, chipOn).count("49") != chipOn)
            return QStringList{"unexpected: " + commands.join(", ")};
        return commands.mid(chipOn);
    }

    // The member order matters: the simulated modules outlive the context, and reconnect, which
    // was given a pointer to the context, is destroyed before it.
    ModuleFixture fixture;
    ApplicationContext context;
    Settings& settings = context.settings;
    std::unique_ptr<ModuleReconnect> reconnect;
    QStringList steps;
};

// Sent for the imager and the range product alike; the imager's settings follow them.
const QStringList readSteps{"40 1", "49", "57"};

}

class TestModuleReconnect : public QObject
{
    Q_OBJECT

private slots:
    void imagerGetsItsSettingsAgain_data();
    void imagerGetsItsSettingsAgain();
    void filterOffOnTheWire();
    void rangeProductIsOnlyReopened();
    void noModuleOpensNothing();
    void reopensTheChosenModule_data();
    void reopensTheChosenModule();
    void endsWhenPortClosedOrObjectDeleted_data();
    void endsWhenPortClosedOrObjectDeleted();
};

void TestModuleReconnect::imagerGetsItsSettingsAgain_data()
{
    QTest::addColumn<bool>("developer");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("filterOn");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("frequencyIndex");
    QTest::addColumn<QStringList>("sent");

    // 55 1 goes with manual time and 55 0 with automatic. The second 00 command carries 700 when
    // developer mode and manual time are both set, otherwise 0. With the filter off, 07 carries 0
    // in place of the stored 3000.
    QTest::newRow("meter mode, filter off")
        << false << false << false << 3000 << 1 << QStringList{"00 0 700", "55 1", "00 0 0", "07 0 200", "05 1"};
    QTest::newRow("developer, manual time, filter on")
        << true << false << true << 3000 << 1 << QStringList{"00 0 700", "55 1", "00 0 700", "07 3000 200", "05 1"};
    QTest::newRow("automatic time") << true << true << true << 1000 << 1
                                    << QStringList{"00 0 700", "55 0", "00 0 0", "07 1000 200", "05 1"};
    // The value is capped at 65535; cutting 70000 to 16 bits would send 4464.
    QTest::newRow("threshold beyond 16 bits")
        << false << false << true << 70000 << 1 << QStringList{"00 0 700", "55 1", "00 0 0", "07 65535 200", "05 1"};
    QTest::newRow("10 MHz stored") << false << false << true << 1000 << 0
                                   << QStringList{"00 0 700", "55 1", "00 0 0", "07 1000 200", "05 0"};
}

void TestModuleReconnect::imagerGetsItsSettingsAgain()
{
    QFETCH(bool, developer);
    QFETCH(bool, automatic);
    QFETCH(bool, filterOn);
    QFETCH(int, threshold);
    QFETCH(int, frequencyIndex);
    QFETCH(QStringList, sent);
    ReconnectRig rig;
    // Set while the port is closed, so it takes run() to bring these values to the module.
    rig.settings.setDeveloper(developer);
    rig.settings.intTime.setAutomatic(automatic);
    rig.settings.filter.setEnabled(filterOn);
    rig.settings.filter.setThreshold(threshold);
    rig.settings.modulation.setFrequencyIndex(frequencyIndex);

    QVERIFY(rig.reconnect->run());

    QCOMPARE(rig.reopenWire(), readSteps + sent);
    QCOMPARE(rig.steps, (QStringList{"opened", "firmware", "region", "frequency"}));
    QVERIFY(rig.context.device.isOpen());
    QCOMPARE(rig.settings.firmwareVersion(), QString("FW 3.0.12"));
    QVERIFY(rig.settings.intTime.isAutomaticAvailable());
}

// The module filters exactly as the panel shows it: off means threshold 0, whatever is stored.
void TestModuleReconnect::filterOffOnTheWire()
{
    ReconnectRig rig;
    rig.settings.filter.setEnabled(false);
    rig.settings.filter.setThreshold(3000);
    rig.settings.filter.setFactor(10);

    QVERIFY(rig.reconnect->run());

    QByteArray filterFrame;
    for (const SimulatedModule::LoggedFrame& frame : rig.fixture.module().receivedFrames()) {
        if (uint8_t(frame.bytes.at(1)) == 0x07)
            filterFrame = frame.bytes;
    }
    // The threshold goes out as 00 00, but the factor 10 is still sent, as 0a 00: switching the
    // filter off replaces the threshold alone.
    QCOMPARE(filterFrame.toHex(' '), QByteArray("f5 07 00 00 0a 00 00 00 00 00 4e 79 f2 93"));
    QCOMPARE(rig.fixture.module().filterThreshold(), uint16_t(0));
}

// The device link always reports the imager, so the range product is set on the settings.
void TestModuleReconnect::rangeProductIsOnlyReopened()
{
    ReconnectRig rig;
    rig.settings.setModuleIndex(0);

    // False does not mean that opening failed: the device is open afterwards, but no imager
    // settings were sent.
    QVERIFY(!rig.reconnect->run());

    QCOMPARE(rig.reopenWire(), readSteps);
    QCOMPARE(rig.steps, (QStringList{"opened", "firmware", "region"}));
    QVERIFY(rig.context.device.isOpen());
}

void TestModuleReconnect::noModuleOpensNothing()
{
    ReconnectRig rig;
    rig.fixture.module().stop();

    // The rescan gets no answer, so run() ends before its first signal.
    QVERIFY(!rig.reconnect->run());

    QVERIFY(rig.steps.isEmpty());
    QVERIFY(!rig.context.device.isOpen());
}

void TestModuleReconnect::reopensTheChosenModule_data()
{
    QTest::addColumn<bool>("chosenGone");
    QTest::addColumn<int>("reopened");
    QTest::newRow("the second, chosen") << false << 1;
    QTest::newRow("the first, when the chosen one is gone") << true << 0;
}

void TestModuleReconnect::reopensTheChosenModule()
{
    QFETCH(bool, chosenGone);
    QFETCH(int, reopened);
    // The second module was the one opened, so a reconnect that simply took the first one found
    // would fail the first row.
    ReconnectRig rig(2, 1);
    if (chosenGone)
        rig.fixture.module(1).stop();

    QVERIFY(rig.reconnect->run());

    QCOMPARE(rig.reopenWire(reopened).mid(0, 4), readSteps + QStringList{"00 0 700"});
    const QStringList other = describeCommands(rig.fixture.module(1 - reopened));
    // The module that is not reopened may be probed by the rescan, but gets nothing else.
    QCOMPARE(other.count("49"), other.size());
}

void TestModuleReconnect::endsWhenPortClosedOrObjectDeleted_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<int>("slowCommand");
    QTest::addColumn<QStringList>("wire");
    QTest::newRow("port closed at chip on") << false << 0x40 << QStringList{"40 1"};
    QTest::newRow("object deleted at chip on") << true << 0x40 << QStringList{"40 1"};
    // The release read writes what it read back when its wait ends, after the object has gone.
    QTest::newRow("object deleted at firmware release") << true << 0x49 << QStringList{"40 1", "49"};
}

// The owner closes the port, or goes, while the module is slow to answer a step.
void TestModuleReconnect::endsWhenPortClosedOrObjectDeleted()
{
    QFETCH(bool, deleted);
    QFETCH(int, slowCommand);
    ReconnectRig rig;
    SimulatedModule& module = rig.fixture.module();
    // The rescan probes with the release command too: the slow answer is the one after them.
    const int earlier = int(module.receivedCommandCodes().count(uint8_t(slowCommand))) + (slowCommand == 0x49 ? 1 : 0);
    // The silence starts after this many commands of that code. With 0x49 and a log without any,
    // earlier is 1: the rescan probe is answered and the release read is not.
    SimulatedModule::Fault slow = SimulatedModule::Fault::silence();
    slow.after = earlier;
    module.setFault(uint8_t(slowCommand), slow);
    const auto ownerGoes = [&rig, deleted] {
        if (deleted)
            rig.reconnect.reset();
        else
            rig.context.device.closeDevice();
    };
    // Fires on the very command that stays unanswered, hence earlier + 1, so the owner acts while
    // run() is waiting.
    whenReceived(module, uint8_t(slowCommand), &rig.context.device, ownerGoes, earlier + 1);

    // The unique_ptr may be reset inside run(), so this pointer must not be used after the call.
    ModuleReconnect* reconnect = rig.reconnect.get();
    QVERIFY(!reconnect->run());

    QTEST(rig.reopenWire(), "wire");
    // Nothing may follow the first signal, even when the firmware read was already under way.
    QCOMPARE(rig.steps, QStringList{"opened"});
    QCOMPARE(rig.reconnect == nullptr, deleted);
}

QTEST_GUILESS_MAIN(TestModuleReconnect)

#include "tst_modulereconnect.moc"
