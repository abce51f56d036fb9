/*
 * Runs firmware downloads over the device link against a simulated module and checks both ends. A
 * test opens an OpenLink, hooks Events to its device, and calls updateFirmware(), which handles
 * the prepare command before it returns; the packets follow from the event loop, so the tests wait
 * for the reported events. They then compare those events, the link state and update step, and the
 * commands the module logged. Faults set on the module beforehand, or from within a progress
 * signal, choose the point at which a download breaks.
 */
#include "LinkTestSupport.h"
#include "ModuleFixture.h"
#include "comlib/CommandCode.h"
#include "comlib/CommunicationLineaQuadra740.h"
#include "comlib/PortableSleep.h"

#include <QtTest>

// Needed for the ErrorNumber_e column that addColumn and QFETCH use below; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(ErrorNumber_e)

namespace {

constexpr uint8_t prepareCode = 0x44;
constexpr uint8_t packetCode = 0x45;
constexpr uint8_t chipEnableCode = 0x40;
// Shortens the device's sleeps: the 7000 ms pause after the prepare command becomes 70 ms.
constexpr unsigned int sleepDivisor = 100;

// Progress values as "p<value>" and errors as "e<number>", in the order the device reported them.
struct Events
{
    QStringList list;
    QList<int> linkStates;

    // Both lambdas hold this object's address, so an Events must stay where it was built and not
    // be copied. The link state is sampled inside the progress signal, which shows the state
    // during the download rather than after it.
    explicit Events(ComLib::Communication& device)
    {
        QObject::connect(&device, &ComLib::Communication_IF::firmwareUpdateProgress, &device, [this, &device](uint p) {
            list << QString("p%1").arg(p);
            linkStates << device.getLinkState();
        });
        QObject::connect(&device, &ComLib::Communication_IF::error, &device,
                         [this](ErrorNumber_e e) { list << QString("e%1").arg(int(e)); });
    }
};

// Ten bytes split into packets of 4, 4 and 2, so the last one needs padding.
QByteArray tenByteImage()
{
    return QByteArray::fromHex("00112233445566778899");
}

// The hex holds the payload only; expectedCommandFrame() adds the command code and the framing.
QByteArray packet(const char* hex)
{
    return expectedCommandFrame(packetCode, QByteArray::fromHex(hex));
}

}

class TestFirmwareDownload : public QObject
{
    Q_OBJECT

private slots:
    // Has to run before the first download, or that one would sleep for the full pause.
    void initTestCase() { ComLib::PortableSleep::setDivisor(sleepDivisor); }

    void tenByteImageIsSentInThreePackets()
    {
        OpenLink link;
        QVERIFY(link.opened);
        Events events(link.device);
        QCOMPARE(link.device.updateFirmware(tenByteImage()), ERROR_NONE);
        // Step 2 right after the return shows that the download is still under way; it is back at
        // 0 once p100 has been reported.
        QCOMPARE(link.device.getUpdateStep(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(events.list, (QStringList{"p39", "p79", "p99", "p100"}), 5000);
        QCOMPARE(events.linkStates, (QList<int>{2, 2, 2, 2}));
        QCOMPARE(link.device.getLinkState(), 1);
        QCOMPARE(link.device.getUpdateStep(), 0);
        // The first payload byte tells the packets apart: 00 starts with the guard code and the
        // size (0a000000 is 10, low byte first), 01 carries a three-byte offset and four data
        // bytes, 02 ends. The third data packet has offset 8, the bytes 88 99 and two zeros as
        // filling.
        QCOMPARE(receivedCommandBytes(link.module()),
                 (QList<QByteArray>{expectedCommandFrame(prepareCode), packet("00c3a55a0a000000"),
                                    packet("0100000000112233"), packet("0104000044556677"), packet("0108000088990000"),
                                    packet("02")}));
        QCOMPARE(link.module().firmwareImage(), tenByteImage());
        const QList<SimulatedModule::LoggedFrame> frames = link.module().receivedFrames();
        // Frame 0 is the prepare command and frame 1 the start packet, so their distance is the
        // pause.
        QVERIFY(frames.at(1).msecs - frames.at(0).msecs >= 7000 / sleepDivisor);
    }

    void guardCodeIsTheModulesOwn() { QCOMPARE(ComLib::flashGuardCode, SimulatedModule::defaultGuardCode); }

    void timeOutAfterSecondDataPacket()
    {
        OpenLink link;
        QVERIFY(link.opened);
        Events events(link.device);
        connect(&link.device, &ComLib::Communication_IF::firmwareUpdateProgress, this, [&link](uint progress) {
            if (progress == 79)
                link.module().setFault(packetCode, SimulatedModule::Fault::silence());
        });
        QCOMPARE(link.device.updateFirmware(tenByteImage()), ERROR_NONE);
        // The error is reported after p0, so once it is in the list the list is complete.
        QTRY_VERIFY_WITH_TIMEOUT(events.list.contains("e32768"), 5000);
        // The second packet is on the wire when its progress is reported, so the module may still answer it
        // and fall silent at the third.
        QStringList expected{"p39", "p79", "p0", "e32768"};
        if (events.list.contains("p99"))
            expected.insert(2, "p99");
        QCOMPARE(events.list, expected);
        QCOMPARE(link.device.getLinkState(), 1);
        QCOMPARE(link.device.getUpdateStep(), 0);
    }

    void nackOfStartPacketEndsTheDownload()
    {
        OpenLink link;
        QVERIFY(link.opened);
        SimulatedModule::Fault nack = SimulatedModule::Fault::nack();
        // One refusal only, which hits the start packet; later commands are answered normally
        // again.
        nack.times = 1;
        link.module().setFault(packetCode, nack);
        Events events(link.device);
        QCOMPARE(link.device.updateFirmware(tenByteImage()), ERROR_NONE);
        QTRY_COMPARE_WITH_TIMEOUT(events.list, (QStringList{"p0", "e32769"}), 5000);
        QCOMPARE(link.device.getLinkState(), 1);
        QCOMPARE(link.device.getUpdateStep(), 0);
        // With the log emptied, a packet left over from the ended download would show up beside
        // the chip enable command.
        link.module().clearLog();
        QCOMPARE(link.device.setChipEnable(1), ERROR_NONE);
        QCOMPARE(link.module().receivedCommandCodes(), QList<uint8_t>{chipEnableCode});
        QCOMPARE(events.list.size(), 2);
    }

    // The module unplugged while the first data packet waits for its acknowledgement, then a module
    // plugged in on the same port: the old image's packets must not go on to it.
    void portErrorEndsTheDownload()
    {
        OpenLink link;
        QVERIFY(link.opened);
        SimulatedModule::Fault firstDataUnanswered = SimulatedModule::Fault::silence();
        // Lets the module answer the start packet and stay silent from the first data packet on.
        firstDataUnanswered.after = 1;
        link.module().setFault(packetCode, firstDataUnanswered);
        Events events(link.device);
        // Read while the module still runs, because the restart below must use the same path.
        const QString port = link.module().portPath();
        connect(&link.device, &ComLib::Communication_IF::firmwareUpdateProgress, this, [&link](uint progress) {
            if (progress == 39)
                link.module().stop();
        });
        QCOMPARE(link.device.updateFirmware(tenByteImage()), ERROR_NONE);
        QTRY_COMPARE_WITH_TIMEOUT(events.list, (QStringList{"p39", "p0", "e32771"}), 5000);
        QCOMPARE(link.device.getLinkState(), 1);
        QCOMPARE(link.device.getUpdateStep(), 0);

        link.module().clearFaults();
        QVERIFY(link.module().start(port));
        QVERIFY(openFirstModule(link.device));
        link.module().clearLog();
        // Sent twice so that a leftover packet released by the first acknowledgement would appear
        // between the two codes.
        QCOMPARE(link.device.setChipEnable(1), ERROR_NONE);
        QCOMPARE(link.device.setChipEnable(1), ERROR_NONE);
        QCOMPARE(link.module().receivedCommandCodes(), (QList<uint8_t>{chipEnableCode, chipEnableCode}));
        QCOMPARE(events.list.size(), 3);
    }

    // A failing prepare is known before updateFirmware() returns, so the events are compared
    // without waiting.
    void failedPrepareIsReturned()
    {
        OpenLink link;
        QVERIFY(link.opened);
        link.module().setFault(prepareCode, SimulatedModule::Fault::silence());
        Events events(link.device);
        QCOMPARE(link.device.updateFirmware(tenByteImage()), ERROR_TIMEOUT);
        QCOMPARE(events.list, (QStringList{"p0", "e32768"}));
        QCOMPARE(link.device.getLinkState(), 1);
    }

    // The acknowledgement of a prepare sent on its own must not set off any packets; only
    // updateFirmware() starts a download.
    void ackWithoutDownloadSendsNothing()
    {
        OpenLink link;
        QVERIFY(link.opened);
        Events events(link.device);
        QCOMPARE(link.device.setChipEnable(1), ERROR_NONE);
        QCOMPARE(link.device.sendUpdatePrepare(), ERROR_NONE);
        QCOMPARE(link.module().receivedCommandCodes(), (QList<uint8_t>{chipEnableCode, prepareCode}));
        QVERIFY(events.list.isEmpty());
    }

    // Offsets have three bytes. In an image of 16 MiB the last packet starts at 0xFFFFFC, which
    // fits; one byte more would need a packet at 0x1000000, which does not.
    void imagesTheOffsetCannotAddressAreRefused_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<ErrorNumber_e>("result");
        QTest::newRow("empty") << 0 << ERROR_INVALID_ARGUMENT;
        QTest::newRow("16 MiB and one byte") << (1 << 24) + 1 << ERROR_INVALID_ARGUMENT;
        QTest::newRow("16 MiB") << (1 << 24) << ERROR_NACK;
    }

    // The module refuses every prepare here, so an accepted image ends at once with the refusal.
    void imagesTheOffsetCannotAddressAreRefused()
    {
        QFETCH(int, size);
        QFETCH(ErrorNumber_e, result);
        OpenLink link;
        QVERIFY(link.opened);
        link.module().setFault(prepareCode, SimulatedModule::Fault::nack());
        Events events(link.device);
        QCOMPARE(link.device.updateFirmware(QByteArray(size, '\x5A')), result);
        QCOMPARE(events.list, (QStringList{"p0", QString("e%1").arg(int(result))}));
        QCOMPARE(link.device.getLinkState(), 1);
        // A refused size never reaches the wire, while an accepted one gets as far as the prepare
        // command.
        QCOMPARE(link.module().receivedCommandCodes(),
                 result == ERROR_INVALID_ARGUMENT ? QList<uint8_t>{} : QList<uint8_t>{prepareCode});
    }
};

QTEST_GUILESS_MAIN(TestFirmwareDownload)
#include "tst_firmwaredownload.moc"
