/*
 * Checks how a serial connection cuts received bytes into typed frames and completes outgoing
 * ones. Some tests feed processRxBuffer directly with hand-cut chunks, which needs no port; others
 * open a simulated module by its index in the port list, send a request and wait for the answer.
 * Frames handed on by receivedData are collected by a shared recorder and compared with the
 * expected types or payloads. Fault settings on the module make it answer with split, noisy or
 * damaged bytes.
 */
#include "LinkTestSupport.h"
#include "ModuleFixture.h"
#include "comlib/SerialConnection.h"
#include "comlib/SerialPortList.h"

#include <QtTest>

Q_DECLARE_METATYPE(SimulatedModule::Fault)

namespace {

// The two lists grow together, so the same index in both belongs to one frame.
struct Received
{
    QList<QByteArray> payloads;
    QList<uint8_t> types;
};

// The handler keeps a reference to received, so that object must outlive any further delivery.
void record(ComLib::SerialConnection& connection, Received& received)
{
    QObject::connect(&connection, &ComLib::SerialConnection::receivedData, &connection,
                     [&received](const QByteArray* array, uint8_t type) {
                         // Stores the bytes by value, so the record does not depend on the pointer
                         // after the handler returns.
                         received.payloads.append(*array);
                         received.types.append(type);
                     });
}

QByteArray answer(uint8_t type, const QByteArray& payload)
{
    return SimulatedModule::answerFrame(type, payload);
}

// Sends a request without parameters: the code sits at index 1 and the other 13 bytes stay zero.
void sendCode(ComLib::SerialConnection& connection, uint8_t code)
{
    uint8_t frame[14] = {};
    frame[1] = code;
    connection.sendData(frame);
}

const QString bridge = QStringLiteral("Silicon Labs CP210x USB to UART Bridge");
// The simulated module answers this code with a frame of type 252 and the next one with type 254.
constexpr uint8_t temperatureCode = 0x4A;
constexpr uint8_t releaseCode = 0x49;

}

class TestSerialConnection : public QObject
{
    Q_OBJECT

private slots:
    void environmentEntriesBecomePorts()
    {
        // Four pieces give three ports: the empty piece between the two semicolons is skipped, and
        // a path without "=" gets the bridge description.
        qputenv("KESTROVA_PORTS", "/tmp/a;/tmp/b=Other Bridge;;/tmp/c=" + bridge.toUtf8());
        const QList<ComLib::SerialPortList::Entry> ports = ComLib::SerialPortList::availablePorts();
        // Cleared before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the variable set for later tests.
        qunsetenv("KESTROVA_PORTS");
        // The machine's own ports may come first in the list, so the check looks at the last three
        // entries.
        const QList<ComLib::SerialPortList::Entry> tail = ports.mid(ports.size() - 3);
        QCOMPARE(tail.at(0), qMakePair(QStringLiteral("/tmp/a"), bridge));
        QCOMPARE(tail.at(1), qMakePair(QStringLiteral("/tmp/b"), QStringLiteral("Other Bridge")));
        QCOMPARE(tail.at(2), qMakePair(QStringLiteral("/tmp/c"), bridge));
    }

    void onlyExactBridgeDescriptionIsListed_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("listed");
        QTest::newRow("bare path") << QString() << true;
        QTest::newRow("exact") << bridge << true;
        QTest::newRow("lower case") << bridge.toLower() << false;
        QTest::newRow("trailing blank") << bridge + " " << false;
        QTest::newRow("other bridge") << "FT232R USB UART" << false;
    }

    void onlyExactBridgeDescriptionIsListed()
    {
        QFETCH(QString, description);
        QFETCH(bool, listed);
        // The first module is the control: it must be listed in each row, so a missing second port
        // cannot be put down to an empty list.
        ModuleFixture fixture(QList<ModuleFixture::ModuleSpec>{{SimulatedModule::Product::Imager, QString()},
                                                               {SimulatedModule::Product::Imager, description}});
        QVERIFY(fixture.isValid());
        ComLib::SerialConnection connection;
        const QStringList ports = connection.getAvailablePorts();
        QVERIFY(ports.contains(fixture.portPath(0)));
        QCOMPARE(ports.contains(fixture.portPath(1)), listed);
    }

    // Frame assembly, fed chunk by chunk; counts are the frames handed on after each chunk.
    void assemblesFrames_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QList<QByteArray>>("payloads");
        // The frame is 4 header bytes, 8 payload bytes and then the checksum, which is where the
        // cuts at 4 and 12 below come from.
        const QByteArray frame = answer(5, QByteArray::fromHex("0102030405060708"));
        const QByteArray payload = QByteArray::fromHex("0102030405060708");
        QByteArray badFrame = frame;
        // Flipping one bit guarantees that the last byte differs from the correct one.
        badFrame[badFrame.size() - 1] = char(badFrame.back() ^ 0x01);
        QTest::newRow("whole") << QList<QByteArray>{frame} << QList<int>{1} << QList<QByteArray>{payload};
        QTest::newRow("3 bytes, then the rest")
            << QList<QByteArray>{frame.left(3), frame.mid(3)} << QList<int>{0, 1} << QList<QByteArray>{payload};
        QTest::newRow("header, payload, checksum") << QList<QByteArray>{frame.left(4), frame.mid(4, 8), frame.mid(12)}
                                                   << QList<int>{0, 0, 1} << QList<QByteArray>{payload};
        QTest::newRow("empty payload") << QList<QByteArray>{answer(0, QByteArray())} << QList<int>{1}
                                       << QList<QByteArray>{QByteArray()};
        // The 6 bytes behind the first frame must not be kept as the start of another; otherwise
        // the second chunk would be appended to them and its frame lost.
        QTest::newRow("trailing bytes dropped") << QList<QByteArray>{frame + frame.left(6), frame} << QList<int>{1, 2}
                                                << QList<QByteArray>{payload, payload};
        QTest::newRow("bad checksum") << QList<QByteArray>{badFrame, frame} << QList<int>{0, 1}
                                      << QList<QByteArray>{payload};
        QTest::newRow("noise chunk, then a frame")
            << QList<QByteArray>{QByteArray::fromHex("0013"), frame} << QList<int>{0, 1} << QList<QByteArray>{payload};
        // A chunk that starts with noise is dropped whole, including the good frame inside it, so
        // the count stays 0 until the second chunk.
        QTest::newRow("noise in front of a frame in one chunk")
            << QList<QByteArray>{QByteArray::fromHex("00") + frame, frame} << QList<int>{0, 1}
            << QList<QByteArray>{payload};
    }

    void assemblesFrames()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<int>, counts);
        QFETCH(QList<QByteArray>, payloads);
        ComLib::SerialConnection connection;
        Received received;
        record(connection, received);
        QByteArray buffer;
        for (int i = 0; i < chunks.size(); ++i) {
            buffer.append(chunks.at(i));
            connection.processRxBuffer(&buffer);
            // Checking after each chunk also catches a frame handed on too early, which the final
            // comparison of payloads would miss.
            QCOMPARE(received.payloads.size(), counts.at(i));
        }
        QCOMPARE(received.payloads, payloads);
        QVERIFY(buffer.isEmpty());
    }

    // The handler calls processRxBuffer again on the same buffer while the outer call is still
    // running. Had the frame still been there, it would be delivered a second time.
    void frameLeavesBufferBeforeItIsHandedOn()
    {
        ComLib::SerialConnection connection;
        QByteArray buffer = answer(252, QByteArray::fromHex("b20c"));
        int deliveries = 0;
        connect(&connection, &ComLib::SerialConnection::receivedData, this, [&](const QByteArray*, uint8_t) {
            ++deliveries;
            // On failure this leaves the handler before the nested call, so the test cannot
            // recurse without end.
            QVERIFY(buffer.isEmpty());
            connection.processRxBuffer(&buffer);
        });
        connection.processRxBuffer(&buffer);
        QCOMPARE(deliveries, 1);
    }

    void sendDataCompletesTheFrame()
    {
        ModuleFixture fixture;
        QVERIFY(fixture.isValid());
        ComLib::SerialConnection connection;
        // openPort takes an index, not a path, so the list is fetched first.
        connection.getAvailablePorts();
        QVERIFY(connection.openPort(0, 921600));
        DebugLog log;
        uint8_t frame[14] = {0, 0x07, 0xE8, 0x03, 0xC8, 0x00};
        connection.sendData(frame);
        QVERIFY(fixture.module().waitForFrames(1));
        const QByteArray expected = expectedCommandFrame(0x07, QByteArray::fromHex("e803c800"));
        // value(0) yields an empty array if nothing was recorded, so the comparison fails instead
        // of reading out of range.
        QCOMPARE(receivedCommandBytes(fixture.module()).value(0), expected);
        QVERIFY(log.contains("send data " + expected.toHex(' ')));
    }

    void sendingOnClosedPortWritesNothing()
    {
        ComLib::SerialConnection connection;
        DebugLog log;
        // A successful send logs a "send data" line, so an empty log shows that nothing was sent.
        sendCode(connection, temperatureCode);
        QVERIFY(log.messages().isEmpty());
    }

    // The answer to the temperature request under a fault, followed by a clean firmware release answer.
    void answersOverPseudoTerminal_data()
    {
        QTest::addColumn<SimulatedModule::Fault>("fault");
        QTest::addColumn<QList<uint8_t>>("types");
        QTest::newRow("plain") << SimulatedModule::Fault() << QList<uint8_t>{252, 254};
        QTest::newRow("chunks of 3 bytes") << SimulatedModule::Fault::chunked(3, 10) << QList<uint8_t>{252, 254};
        QTest::newRow("leading noise") << SimulatedModule::Fault::leadingNoise(QByteArray(), 100)
                                       << QList<uint8_t>{252, 254};
        QTest::newRow("trailing bytes") << SimulatedModule::Fault::rawBytes(answer(252, QByteArray::fromHex("b20c")) +
                                                                            QByteArray::fromHex("fa01"))
                                        << QList<uint8_t>{252, 254};
        // The damaged answer is dropped, and the 254 that follows shows that assembly has
        // recovered.
        QTest::newRow("bad checksum") << SimulatedModule::Fault::badChecksum() << QList<uint8_t>{254};
    }

    void answersOverPseudoTerminal()
    {
        QFETCH(SimulatedModule::Fault, fault);
        QFETCH(QList<uint8_t>, types);
        ModuleFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.module().setFault(temperatureCode, fault);
        ComLib::SerialConnection connection;
        connection.getAvailablePorts();
        QVERIFY(connection.openPort(0, 921600));
        Received received;
        record(connection, received);
        int reads = 0;
        connect(&connection, &QSerialPort::readyRead, this, [&reads] { ++reads; });
        sendCode(connection, temperatureCode);
        // The second request waits until the first answer is through. With a bad checksum no frame
        // will come, so there the arrival of bytes has to do; that row is the one expecting a
        // single type.
        QTRY_VERIFY_WITH_TIMEOUT(reads > 0 && (types.size() == 1 || !received.types.isEmpty()), 3000);
        sendCode(connection, releaseCode);
        QTRY_COMPARE_WITH_TIMEOUT(received.types.size(), types.size(), 3000);
        QCOMPARE(received.types, types);
    }

    // A stray start byte leaves a frame under assembly that never completes.
    void partialFrameIsForgotten_data()
    {
        QTest::addColumn<bool>("reopen");
        QTest::newRow("on reopening the port") << true;
        QTest::newRow("on discarding it") << false;
    }

    void partialFrameIsForgotten()
    {
        QFETCH(bool, reopen);
        ModuleFixture fixture(
            QList<SimulatedModule::Product>{SimulatedModule::Product::Imager, SimulatedModule::Product::Imager});
        QVERIFY(fixture.isValid());
        // These four bytes fill a header but no payload follows. If they were kept, the next
        // answer would be taken as their payload and type 252 would not be reported.
        fixture.module(0).setFault(releaseCode, SimulatedModule::Fault::rawBytes(QByteArray::fromHex("fa00ff00")));
        ComLib::SerialConnection connection;
        connection.getAvailablePorts();
        QVERIFY(connection.openPort(0, 921600));
        int reads = 0;
        connect(&connection, &QSerialPort::readyRead, this, [&reads] { ++reads; });
        sendCode(connection, releaseCode);
        // The stray bytes must have arrived before they are discarded, or the test would pass
        // without a partial frame.
        QTRY_VERIFY_WITH_TIMEOUT(reads > 0, 3000);
        if (reopen)
            QVERIFY(connection.openPort(1, 921600));
        else
            connection.discardPartialFrame();
        Received received;
        record(connection, received);
        sendCode(connection, temperatureCode);
        QTRY_COMPARE_WITH_TIMEOUT(received.types, QList<uint8_t>{252}, 3000);
    }
};

// The tests need an event loop for the port signals but no windows, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestSerialConnection)
#include "tst_serialconnection.moc"
