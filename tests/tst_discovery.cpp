/*
 * Checks how a device object finds, opens and questions modules that a ModuleFixture simulates
 * behind ports. A scan by getDeviceList() probes the ports with the release request and keeps
 * those with an acceptable answer; openDevice() then takes a position in that list, so a scan has
 * to come first. The ports to scan are read from the environment variable KESTROVA_PORTS, which
 * the whole process shares and some tests rewrite. The time out follows the same path: 100 ms for
 * scanning, 1000 ms once a module has been opened.
 */
#include "LinkTestSupport.h"
#include "ModuleFixture.h"
#include "comlib/CommunicationLineaQuadra740.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

// Lets the silent probe test read the error number back out of the QVariant in which QSignalSpy
// records a signal's argument.
Q_DECLARE_METATYPE(ErrorNumber_e)

namespace {

// The scan's probe rests on this request: a module that keeps silent on it drops out of the list.
constexpr uint8_t releaseCode = 0x49;
constexpr uint8_t chipEnableCode = 0x40;

// One port of a scan: its description (empty: a bare bridge path) and its release, or none for a silent module.
struct Port
{
    QString description;
    // Major, build and minor in this order, as setFirmwareRelease() takes them, so {0, 0, 8} has
    // only its minor set.
    QList<int> release;
};

}

// Stands outside the unnamed namespace because the macro specialises a Qt template, which has to
// happen at global scope. With it, QList<Port> can serve as a test column.
Q_DECLARE_METATYPE(Port)

class TestDiscovery : public QObject
{
    Q_OBJECT

private slots:
    // The found column holds positions among the ports, not in the resulting list: with {1}, the
    // second port becomes entry 0 of the list.
    void scanListsAnsweringBridgePorts_data()
    {
        QTest::addColumn<QList<Port>>("ports");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("only the second answers")
            << QList<Port>{{QString(), {}}, {QString(), {1, 3, 2}}} << QList<int>{1};
        // Pins the limit for the release: the ports differ only in the minor, and 7 is left out
        // while 8 is listed.
        QTest::newRow("release 0.0.7 against 0.0.8")
            << QList<Port>{{QString(), {0, 0, 7}}, {QString(), {0, 0, 8}}} << QList<int>{1};
        // Release 1.0.0 is high enough, so it is the description alone that keeps the first port
        // out.
        QTest::newRow("wrong description")
            << QList<Port>{{"CP2102 USB to UART Bridge Controller", {1, 0, 0}}, {QString(), {0, 1, 0}}}
            << QList<int>{1};
        QTest::newRow("both answer") << QList<Port>{{QString(), {0, 8, 3}}, {QString(), {2, 0, 0}}} << QList<int>{0, 1};
        // A reply is not enough to be listed: the second module does answer, but with release
        // 0.0.0.
        QTest::newRow("nobody answers") << QList<Port>{{QString(), {}}, {QString(), {0, 0, 0}}} << QList<int>{};
    }

    void scanListsAnsweringBridgePorts()
    {
        QFETCH(QList<Port>, ports);
        QFETCH(QList<int>, found);
        QList<ModuleFixture::ModuleSpec> moduleSpecs;
        for (const Port& port : ports)
            moduleSpecs.append({SimulatedModule::Product::Imager, port.description});
        ModuleFixture fixture(moduleSpecs);
        QVERIFY(fixture.isValid());
        // The modules get their behaviour before the scan below, since the scan judges a port by
        // the answer it gets at that moment.
        for (int i = 0; i < ports.size(); ++i) {
            const QList<int>& release = ports.at(i).release;
            if (release.isEmpty())
                fixture.module(i).setFault(releaseCode, SimulatedModule::Fault::silence());
            else
                fixture.module(i).setFirmwareRelease(uint8_t(release.at(0)), uint16_t(release.at(1)),
                                                     uint8_t(release.at(2)));
        }
        ComLib::CommunicationLineaQuadra740 device;
        QSignalSpy error(&device, &ComLib::Communication_IF::error);
        QStringList expected;
        for (int index : found)
            expected << fixture.portPath(index) + " - device";
        QCOMPARE(device.getDeviceList(), expected);
        QCOMPARE(device.getCommandTimeout(), 100);
        QVERIFY(!device.isOpen());
        // Ports that are silent or turned down are a normal result of a scan, so the public error
        // signal must stay quiet.
        QCOMPARE(error.size(), 0);
        if (found.isEmpty())
            return;
        // Drops the release requests of the scan from the logs, so that the last comparison sees
        // only what follows the opening.
        for (int i = 0; i < fixture.count(); ++i)
            fixture.module(i).clearLog();
        QVERIFY(device.openDevice(0));
        QCOMPARE(device.setChipEnable(1), ERROR_NONE);
        // Proves that list position 0 led to the right port: for found = {1} the command must
        // arrive at module 1. As the log must hold this one code, opening may not send a command
        // of its own.
        QCOMPARE(fixture.module(found.first()).receivedCommandCodes(), QList<uint8_t>{chipEnableCode});
    }

    void silentProbeReportsOnlyInternally()
    {
        ModuleFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.module().setFault(releaseCode, SimulatedModule::Fault::silence());
        ComLib::CommunicationLineaQuadra740 device;
        QSignalSpy internal(&device, &ComLib::Communication::errorInternal);
        QSignalSpy error(&device, &ComLib::Communication_IF::error);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(device.getDeviceList().isEmpty());
        // The lower bound leaves 5 ms of tolerance below the scan's 100 ms time out. The upper
        // bound stays below the 1000 ms of an open module, so a probe waiting with the long time
        // out fails here.
        QVERIFY(clock.elapsed() >= 95 && clock.elapsed() < 900);
        // Exactly one report also means that the silent port is not probed a second time.
        QCOMPARE(internal.size(), 1);
        QCOMPARE(internal.at(0).at(0).value<ErrorNumber_e>(), ERROR_TIMEOUT);
        QCOMPARE(error.size(), 0);
    }

    void openDeviceRefusesPositionsOutsideTheList()
    {
        ModuleFixture fixture;
        QVERIFY(fixture.isValid());
        ComLib::CommunicationLineaQuadra740 device;
        // Nothing has been scanned yet, so the list is empty and even position 0 is refused.
        QVERIFY(!device.openDevice(0));
        QCOMPARE(device.getDeviceList().size(), 1);
        // With one entry, 1 is the first position past the end. The next call tries the largest
        // uint, which would wrap to 0 if a bounds check added one to it.
        QVERIFY(!device.openDevice(1));
        QVERIFY(!device.openDevice(uint(-1)));
        QVERIFY(!device.isOpen());
        QCOMPARE(device.getLinkState(), 0);
        QVERIFY(device.openDevice(0));
        // Opening the same position again while it is open succeeds and leaves the link state at
        // 1.
        QVERIFY(device.openDevice(0));
        QCOMPARE(device.getLinkState(), 1);
    }

    // The module opened last is found again by its port, wherever a new scan lists it.
    void chosenModuleIsFoundAgainByItsPort()
    {
        ModuleFixture fixture(
            QList<SimulatedModule::Product>{SimulatedModule::Product::Imager, SimulatedModule::Product::Imager});
        QVERIFY(fixture.isValid());
        ComLib::CommunicationLineaQuadra740 device;
        QCOMPARE(device.getDeviceList().size(), 2);
        // Before a module has been opened there is no port to find again, and the index is 0.
        QCOMPARE(device.chosenDeviceIndex(), 0u);
        QVERIFY(device.openDevice(1));
        QCOMPARE(device.chosenDeviceIndex(), 1u);
        device.closeDevice();

        // Only the second port is scanned now, so the remembered module moves from position 1 to
        // 0.
        qputenv("KESTROVA_PORTS", fixture.portPath(1).toUtf8());
        QCOMPARE(device.getDeviceList().size(), 1);
        QCOMPARE(device.chosenDeviceIndex(), 0u);
        qputenv("KESTROVA_PORTS", (fixture.portPath(0) + ";" + fixture.portPath(1)).toUtf8());
        device.getDeviceList();
        // This tells remembering from the default: the index returns to 1 without another
        // openDevice().
        QCOMPARE(device.chosenDeviceIndex(), 1u);
        qputenv("KESTROVA_PORTS", fixture.portPath(0).toUtf8());
        device.getDeviceList();
        // The remembered port is missing from this scan, and the index falls back to 0.
        QCOMPARE(device.chosenDeviceIndex(), 0u);
    }

    void timeOutFollowsTheLinkState()
    {
        ModuleFixture fixture;
        QVERIFY(fixture.isValid());
        ComLib::CommunicationLineaQuadra740 device;
        QCOMPARE(device.getCommandTimeout(), 100);
        QVERIFY(openFirstModule(device));
        QCOMPARE(device.getCommandTimeout(), 1000);
        device.closeDevice();
        // Closing does not restore the short time out; only the next scan does.
        QCOMPARE(device.getCommandTimeout(), 1000);
        QVERIFY(openFirstModule(device));
        // Scanning while a module is open closes it, as the link state below confirms, and goes
        // back to 100 ms.
        QCOMPARE(device.getDeviceList().size(), 1);
        QCOMPARE(device.getCommandTimeout(), 100);
        QVERIFY(!device.isOpen());
        QCOMPARE(device.getLinkState(), 0);
    }

    void silentReleaseGivesZerosAfterTheTimeOut()
    {
        ModuleFixture fixture;
        QVERIFY(fixture.isValid());
        ComLib::CommunicationLineaQuadra740 device;
        QVERIFY(openFirstModule(device));
        // Set only after the opening, because a module silent on this request would not get into
        // the list.
        fixture.module().setFault(releaseCode, SimulatedModule::Fault::silence());
        // The 9s differ from the expected zeros, which shows that the call itself writes all three
        // values.
        uint major = 9;
        uint build = 9;
        uint minor = 9;
        QElapsedTimer clock;
        clock.start();
        // The call reports ERROR_NONE in spite of the time out, so a caller can recognise the
        // silence only by the zeros.
        QCOMPARE(device.getFirmwareRelease(major, build, minor), ERROR_NONE);
        QVERIFY(clock.elapsed() >= 990);
        QCOMPARE(QList<uint>() << major << build << minor, QList<uint>() << 0 << 0 << 0);
    }

    void releaseIsHandedOutAsMajorBuildMinor()
    {
        ModuleFixture fixture;
        QVERIFY(fixture.isValid());
        // Three different figures expose swapped arguments, and 517 (2 x 256 + 5) is lost if the
        // build is cut to one byte.
        fixture.module().setFirmwareRelease(3, 517, 12);
        ComLib::CommunicationLineaQuadra740 device;
        QVERIFY(openFirstModule(device));
        DebugLog log;
        uint major = 0;
        uint build = 0;
        uint minor = 0;
        QCOMPARE(device.getFirmwareRelease(major, build, minor), ERROR_NONE);
        QCOMPARE(QList<uint>() << major << build << minor, QList<uint>() << 3 << 517 << 12);
        QVERIFY(log.contains("received firmware release"));
    }

    void openedModuleIsTakenForAnImager()
    {
        ModuleFixture fixture(SimulatedModule::Product::Imager);
        QVERIFY(fixture.isValid());
        ComLib::CommunicationLineaQuadra740 device;
        QCOMPARE(device.getDeviceName(), QStringLiteral("unknown  device"));
        QVERIFY(openFirstModule(device));
        uint type = 0;
        bool noFirmware = false;
        QCOMPARE(device.getIdentification(type, noFirmware), ERROR_NONE);
        QCOMPARE(type, uint(ComLib::DEVICE_TYPE_FRAME));
        QVERIFY(noFirmware);
        uint detail = 0;
        // The byte handed in comes back as the detail: 0x5C in, 0x5C out.
        QCOMPARE(device.getIdentificationDetails(type, noFirmware, detail, uint8_t(0x5C)), ERROR_NONE);
        QCOMPARE(detail, 0x5Cu);
        QCOMPARE(device.getDeviceName(), QStringLiteral("device"));
        // Recognisable start values, as the call succeeds but must leave both arguments untouched.
        uint16_t chipId = 0x1111;
        uint16_t waferId = 0x2222;
        QCOMPARE(device.getChipInformation(chipId, waferId), ERROR_NONE);
        QCOMPARE(chipId, uint16_t(0x1111));
        QCOMPARE(waferId, uint16_t(0x2222));

        uint pixels = 0;
        connect(&device, qOverload<const uint16_t*, uint>(&ComLib::Communication_IF::receivedDcs), this,
                [&pixels](const uint16_t*, uint numPixel) { pixels = numPixel; });
        QCOMPARE(fixture.module().dcsSampleBytes(), 2);
        device.getDcs();
        // The samples arrive through a signal after getDcs() has returned, so the check keeps the
        // event loop running until the count is 64 or 2 s have passed.
        QTRY_COMPARE_WITH_TIMEOUT(pixels, 64u, 2000);
    }

    void deviceTypeNames_data()
    {
        // Types 1 and 2 share one name, so the text cannot tell a range module from an imager. The
        // two spaces in the name of type 0 are part of the expected text.
        QTest::addColumn<uint>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown") << 0u << "unknown  device";
        QTest::newRow("range") << 1u << "device";
        QTest::newRow("imager") << 2u << "device";
        QTest::newRow("invalid") << 3u << "invalid device";
    }

    void deviceTypeNames()
    {
        QFETCH(uint, type);
        QFETCH(QString, name);
        QCOMPARE(ComLib::Communication::deviceTypeName(type), name);
    }

    void missingPortIsNoModule()
    {
        ModuleFixture fixture;
        QVERIFY(fixture.isValid());
        // The absent path comes first, so the test also shows that the scan goes on to the next
        // port after one it cannot open.
        qputenv("KESTROVA_PORTS",
                (QDir(fixture.tempPath()).filePath("absent") + ";" + fixture.portsVariable()).toUtf8());
        ComLib::CommunicationLineaQuadra740 device;
        QSignalSpy error(&device, &ComLib::Communication_IF::error);
        QCOMPARE(device.getDeviceList(), QStringList{fixture.portPath() + " - device"});
        QCOMPARE(error.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDiscovery)
#include "tst_discovery.moc"
