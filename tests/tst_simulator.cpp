/*
 * Exercises the simulated module from the host's side: command frames go through a real serial
 * port into its pseudo-terminal, and the tests check the answers, the frame log, injected faults,
 * flash downloads and timing. Host does the sending and reading with blocking waits, and small
 * helpers build command packets and take answers apart. Tests in which a Host attaches to a module
 * declare the module first, so that the port closes before the module goes away. Others start the
 * built simulator program or check its command line, so the same behaviour is covered in-process
 * and as an executable.
 */
#include "ModuleFixture.h"
#include "SimulatedModule.h"
#include "SimulatedScene.h"
#include "SimulatorCommandLine.h"
#include "comlib/FrameFormat.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>

using Product = SimulatedModule::Product;
using Fault = SimulatedModule::Fault;

// The table columns and QFETCH pass these types through QVariant, which needs them declared as
// metatypes.
Q_DECLARE_METATYPE(Product)
Q_DECLARE_METATYPE(SimulatedModule::Fault)

namespace {
// Builds the fixed 14 bytes of a command: 0xF5, the code, eight payload bytes and a CRC over the
// ten bytes before it. A short payload is filled up with zeros and a longer one is cut to eight
// bytes.
QByteArray commandFrame(uint8_t code, const QByteArray& payload = QByteArray())
{
    QByteArray frame(14, '\0');
    frame[0] = char(0xF5);
    frame[1] = char(code);
    std::copy(payload.cbegin(), payload.cbegin() + std::min(8, payload.size()), frame.begin() + 2);
    ComLib::writeU32(frame.data(), 10, ComLib::crc32Mpeg2(frame.constData(), 10));
    return frame;
}

// Packs one step of a flash write: sub-command 0 starts with guard code and size, 1 carries data
// at an offset, 2 ends. The 24-bit field takes bytes 1 to 3 and the 32-bit field bytes 4 to 7.
QByteArray flashPacket(uint8_t subCommand, uint32_t field24, uint32_t field32)
{
    QByteArray payload(8, '\0');
    payload[0] = char(subCommand);
    ComLib::writeU24(payload.data(), 1, field24);
    ComLib::writeU32(payload.data(), 4, field32);
    return payload;
}

QByteArray dataPacket(uint32_t offset, const QByteArray& image)
{
    QByteArray payload = flashPacket(1, offset, 0);
    // The last block may be short: a 10-byte image at offset 8 gives two bytes and leaves the
    // other two zero. An offset past the end gives four zeros.
    const QByteArray block = image.mid(int(offset), 4);
    std::copy(block.cbegin(), block.cend(), payload.begin() + 4);
    return payload;
}

// Where a complete answer frame ends in bytes (after any leading noise), or -1.
int answerEnd(const QByteArray& bytes)
{
    const int start = bytes.indexOf(char(0xFA));
    // The length field takes bytes 2 and 3 of the frame, so it cannot be read before four bytes
    // have come.
    if (start < 0 || bytes.size() < start + 4)
        return -1;
    // Four header bytes and four CRC bytes surround the payload: an answer with two payload bytes
    // ends ten bytes after its start. The search takes the first 0xFA as the start, so noise in
    // front must not contain that value.
    const int end = start + 8 + ComLib::readU16(bytes, start + 2);
    return bytes.size() >= end ? end : -1;
}

struct Answer
{
    // 0xFF is none of the answer types expected here, so an Answer that was never filled in cannot
    // pass for an Ack, which is type 0.
    uint8_t type = 0xFF;
    QByteArray payload;
    bool crcValid = false;
};

// Expects the frame to begin at its 0xFA byte; callers cut off leading noise first. The CRC result
// is handed on rather than enforced, so a test has to check crcValid itself.
Answer parseAnswer(const QByteArray& frame)
{
    const int length = ComLib::frameLength(frame);
    return Answer{ComLib::frameType(frame), frame.mid(4, length), ComLib::isFrameCrcValid(frame, length)};
}

// The host side of the link, a real serial port on the module's pseudo-terminal.
class Host
{
public:
    explicit Host(const QString& path = QString())
    {
        port.setPortName(path);
        port.setBaudRate(921600);
        // Errors are collected instead of failing at once, so that a test can go through several
        // steps and then ask whether the list is empty. The handler captures this, so a Host has
        // to stay where it was built.
        QObject::connect(&port, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError error) {
            if (error != QSerialPort::NoError)
                errors.append(error);
        });
    }

    bool open() { return port.open(QIODevice::ReadWrite); }
    // Starts the module and opens its port.
    bool attach(SimulatedModule& module)
    {
        if (!module.start())
            return false;
        port.setPortName(module.portPath());
        return open();
    }
    void close() { port.close(); }

    void send(const QByteArray& bytes)
    {
        port.write(bytes);
        // Starts writing the buffered bytes at once. The tests run no event loop that would
        // otherwise push them out.
        port.flush();
    }

    // Everything that arrives until a complete answer frame has come, or the time-out.
    QByteArray readAnswerBytes(int timeoutMs = 2000)
    {
        return readUntil([](const QByteArray& bytes) { return answerEnd(bytes) >= 0; }, timeoutMs);
    }

    // For answers that never form a complete frame, such as truncated ones, where waiting for the
    // frame's end would use up the whole time-out. It can return more than count bytes if more
    // have arrived.
    QByteArray readCount(int count, int timeoutMs = 2000)
    {
        return readUntil([count](const QByteArray& bytes) { return bytes.size() >= count; }, timeoutMs);
    }

    // The time-out covers the whole call, not each chunk. When it runs out, the bytes so far are
    // returned, possibly none, and the caller judges them. Each call starts with an empty buffer,
    // so the remains of a broken answer do not carry over into the next one.
    QByteArray readUntil(const std::function<bool(const QByteArray&)>& done, int timeoutMs)
    {
        QByteArray bytes;
        QElapsedTimer timer;
        timer.start();
        while (!done(bytes) && timer.elapsed() < timeoutMs) {
            // Waits only when nothing is buffered, because waitForReadyRead() waits for new data
            // and would sit out the time-out over bytes that had already come.
            if (port.bytesAvailable() == 0 && !port.waitForReadyRead(int(timeoutMs - timer.elapsed())))
                break;
            bytes += port.readAll();
        }
        return bytes;
    }

    // Sends one command and reads its answer before returning, so requests never overlap. Whatever
    // stands before the first 0xFA is dropped.
    Answer request(uint8_t code, const QByteArray& payload = QByteArray())
    {
        send(commandFrame(code, payload));
        const QByteArray bytes = readAnswerBytes();
        return parseAnswer(bytes.mid(bytes.indexOf(char(0xFA))));
    }

    QSerialPort port;
    QList<QSerialPort::SerialPortError> errors;
};

QVector<uint32_t> words(const QByteArray& bytes, int offset, int count)
{
    QVector<uint32_t> values;
    for (int i = 0; i < count; ++i)
        values.append(ComLib::readU32(bytes, offset + 4 * i));
    return values;
}
}

// The tests share no state; each builds its own module or starts its own process. Tables come from
// the slots ending in _data.
class TestSimulator : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void dcsWidthFollowsMode();
    void sceneIsSmoothAndAmplitudeFollowsIntegrationTime();
    void lowAmplitudeGivesDistanceCode();
    void amplitudesFitTheDefaultScale_data();
    void amplitudesFitTheDefaultScale();
    void faults_data();
    void faults();
    void faultAppliesOnlyAsOftenAsAsked();
    void faultCountsTheAnswers_data();
    void faultCountsTheAnswers();
    void logKeepsEveryFrameInOrder();
    void firmwareDownload_data();
    void firmwareDownload();
    void calibrationImageIsGivenBack();
    void registersAreKept();
    void pacingFollowsBaudRate();
    void reopeningThePortKeepsTheLink();
    void linkPathPointsToThePort();
    void fixtureSetsAndRestoresEnvironment();
    void executableServesUntilTerminated();
    void commandLineOptions_data();
    void commandLineOptions();
    void commandLineConfiguresTheModule();
    void executableTakesFaultOptions();
};

void TestSimulator::answers_data()
{
    QTest::addColumn<Product>("product");
    QTest::addColumn<uint8_t>("code");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<uint8_t>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("expected"); // empty: only the length is checked

    const QByteArray none;
    QTest::newRow("firmware release") << Product::Imager << uint8_t(0x49) << none << uint8_t(254) << 4
                                      << QByteArray::fromHex("02000301");
    // Values go out low byte first: the -1234 set in the test is 0xFB2E as 16 bits and arrives as
    // 2e fb. In the same way f401 is an integration time of 500.
    QTest::newRow("temperature") << Product::Imager << uint8_t(0x4A) << none << uint8_t(252) << 2
                                 << QByteArray::fromHex("2efb");
    QTest::newRow("integration time") << Product::Imager << uint8_t(0x27) << none << uint8_t(9) << 2
                                      << QByteArray::fromHex("f401");
    QTest::newRow("production info") << Product::Imager << uint8_t(0x50) << none << uint8_t(249) << 2
                                     << QByteArray::fromHex("1a0e");
    QTest::newRow("valid region imager") << Product::Imager << uint8_t(0x57) << none << uint8_t(12) << 2
                                         << QByteArray::fromHex("0808");
    QTest::newRow("valid region range") << Product::Range << uint8_t(0x57) << none << uint8_t(12) << 2
                                        << QByteArray::fromHex("0101");
    QTest::newRow("nop") << Product::Imager << uint8_t(0x4E) << none << uint8_t(251) << 2 << none;
    // Lengths follow from the pixel count. The imager has 64 pixels with four bytes each for
    // distance and amplitude, 512 in all; the range product has one pixel and so 8.
    QTest::newRow("distance amplitude imager") << Product::Imager << uint8_t(0x28) << none << uint8_t(5) << 512 << none;
    QTest::newRow("distance amplitude range") << Product::Range << uint8_t(0x28) << none << uint8_t(5) << 8 << none;
    QTest::newRow("distance") << Product::Imager << uint8_t(0x20) << none << uint8_t(3) << 256 << none;
    QTest::newRow("grayscale") << Product::Imager << uint8_t(0x24) << none << uint8_t(6) << 128 << none;
    // The imager's DCS data takes four 16-bit values a pixel, 64 * 8 = 512 bytes. The range
    // product sends four 32-bit values, 16 bytes, for its single pixel.
    QTest::newRow("dcs imager 16 bit") << Product::Imager << uint8_t(0x25) << none << uint8_t(7) << 512 << none;
    QTest::newRow("dcs range 32 bit") << Product::Range << uint8_t(0x25) << none << uint8_t(7) << 16 << none;
    QTest::newRow("dcs distance amplitude imager")
        << Product::Imager << uint8_t(0x23) << none << uint8_t(8) << 1024 << none;
    QTest::newRow("dcs distance amplitude range")
        << Product::Range << uint8_t(0x23) << none << uint8_t(8) << 24 << none;
    QTest::newRow("calibration image imager")
        << Product::Imager << uint8_t(0x43) << none << uint8_t(250) << 1676 << none;
    QTest::newRow("calibration image range") << Product::Range << uint8_t(0x43) << none << uint8_t(250) << 172 << none;
    QTest::newRow("chip enable") << Product::Imager << uint8_t(0x40) << QByteArray::fromHex("01") << uint8_t(0) << 0
                                 << none;
    // The payload holds threshold and factor in that order: e803 is 1000 and c800 is 200.
    QTest::newRow("filter") << Product::Imager << uint8_t(0x07) << QByteArray::fromHex("e803c800") << uint8_t(0) << 0
                            << none;
    QTest::newRow("modulation 20 MHz") << Product::Imager << uint8_t(0x05) << QByteArray::fromHex("01") << uint8_t(0)
                                       << 0 << none;
    // A value outside the range is refused with a Nack, type 1 and no payload. Indexes 0 and 1
    // exist, so 2 is the first one refused.
    QTest::newRow("modulation out of range")
        << Product::Imager << uint8_t(0x05) << QByteArray::fromHex("02") << uint8_t(1) << 0 << none;
    QTest::newRow("mode out of range") << Product::Imager << uint8_t(0x04) << QByteArray::fromHex("03") << uint8_t(1)
                                       << 0 << none;
    QTest::newRow("unknown command") << Product::Imager << uint8_t(0x99) << none << uint8_t(1) << 0 << none;
}

void TestSimulator::answers()
{
    QFETCH(Product, product);
    QFETCH(uint8_t, code);
    QFETCH(QByteArray, payload);
    QFETCH(uint8_t, type);
    QFETCH(int, length);
    QFETCH(QByteArray, expected);

    SimulatedModule module(product);
    module.setFirmwareRelease(1, 2, 3);
    module.setTemperature(-1234);
    Host host;
    QVERIFY(host.attach(module));

    const Answer answer = host.request(code, payload);
    // The CRC comes first, because type and length of a damaged frame would say nothing about the
    // command.
    QVERIFY(answer.crcValid);
    QCOMPARE(answer.type, type);
    QCOMPARE(answer.payload.size(), length);
    if (!expected.isEmpty())
        QCOMPARE(answer.payload.toHex(), expected.toHex());
}

void TestSimulator::dcsWidthFollowsMode()
{
    SimulatedModule module(Product::Imager);
    Host host;
    QVERIFY(host.attach(module));

    QCOMPARE(host.request(0x04, QByteArray::fromHex("01")).type, uint8_t(0));
    // Mode 1 widens the DCS values to 32 bits: 4 * 4 bytes plus 8 for distance and amplitude make
    // 24 a pixel. Mode 2 goes back to 16 bits, 4 * 2 + 8 = 16.
    QCOMPARE(host.request(0x23).payload.size(), 64 * 24);
    QCOMPARE(host.request(0x04, QByteArray::fromHex("02")).type, uint8_t(0));
    QCOMPARE(host.request(0x23).payload.size(), 64 * 16);
}

void TestSimulator::sceneIsSmoothAndAmplitudeFollowsIntegrationTime()
{
    SimulatedModule module(Product::Imager);
    Host host;
    QVERIFY(host.attach(module));

    // The first payload byte is an index and the time follows low byte first: c800 is 200 and,
    // further down, d007 is 2000.
    QCOMPARE(host.request(0x00, QByteArray::fromHex("00c800")).type, uint8_t(0)); // 200 us
    const QByteArray shortFrame = host.request(0x28).payload;
    QCOMPARE(host.request(0x00, QByteArray::fromHex("00d007")).type, uint8_t(0)); // 2000 us
    const QByteArray longFrame = host.request(0x28).payload;
    QCOMPARE(module.integrationTime3d(), uint16_t(2000));

    const QVector<uint32_t> distances = words(longFrame, 0, 64);
    // Amplitudes start at byte 256, after the 64 distances of four bytes.
    const QVector<uint32_t> shortAmplitudes = words(shortFrame, 256, 64);
    const QVector<uint32_t> longAmplitudes = words(longFrame, 256, 64);
    // Values from 16000000 up are codes for pixels without a valid distance. They are far larger
    // than a real distance and would spoil the range and neighbour checks.
    const auto measured = [&distances](int pixel) { return distances[pixel] < 16000000; };
    for (int pixel = 0; pixel < 64; ++pixel) {
        // Pixels without a measurement may show the same amplitude in both frames, for example
        // when saturated. Measured ones have to grow strictly.
        QVERIFY2(longAmplitudes[pixel] >= shortAmplitudes[pixel], qPrintable(QString::number(pixel)));
        if (!measured(pixel))
            continue;
        QVERIFY2(longAmplitudes[pixel] > shortAmplitudes[pixel], qPrintable(QString::number(pixel)));
        QVERIFY(distances[pixel] > 3000 && distances[pixel] < 15000);
        // Column 7 ends a row of eight, so pixel + 1 would be the start of the next row and not a
        // neighbour. Smoothness is checked along rows only.
        if (pixel % 8 != 7 && measured(pixel + 1))
            QVERIFY(std::abs(int(distances[pixel + 1]) - int(distances[pixel])) < 1000);
    }
    // The scene moves slowly: a whole second changes no distance by more than 10 cm.
    for (int pixel = 0; pixel < 64; ++pixel) {
        const double now = SimulatedScene::trueDistanceMm(pixel % 8, pixel / 8, 5.0);
        QVERIFY(std::abs(SimulatedScene::trueDistanceMm(pixel % 8, pixel / 8, 6.0) - now) < 100.0);
        // The counterpart to the limit above: a scene standing still would pass that one, so two
        // moments must also differ.
        QVERIFY(SimulatedScene::trueDistanceMm(pixel % 8, pixel / 8, 3.0) != now);
    }
}

void TestSimulator::lowAmplitudeGivesDistanceCode()
{
    SimulatedModule module(Product::Imager);
    Host host;
    QVERIFY(host.attach(module));

    // Covers no light at all, a short and the default exposure, and a long one at which more
    // pixels may saturate.
    for (uint16_t time : {uint16_t(0), uint16_t(500), uint16_t(1600), uint16_t(3000)}) {
        QByteArray payload(3, '\0');
        ComLib::writeU16(payload.data(), 1, time);
        QCOMPARE(host.request(0x00, payload).type, uint8_t(0));
        const QByteArray frame = host.request(0x28).payload;
        int codes = 0;
        for (int pixel = 0; pixel < 64; ++pixel) {
            const uint32_t distance = ComLib::readU32(frame, 4 * pixel);
            const uint32_t amplitude = ComLib::readU32(frame, 256 + 4 * pixel);
            // Both comparisons test an equivalence: the code has to appear where the amplitude is
            // too low or saturated, and must not appear anywhere else. Checking one direction
            // would miss a code on a good pixel.
            QCOMPARE(distance == SimulatedScene::lowAmplitudeCode, amplitude < SimulatedScene::minimumAmplitude);
            QCOMPARE(distance == SimulatedScene::saturationCode, amplitude == SimulatedScene::saturationAmplitude);
            codes += distance == SimulatedScene::lowAmplitudeCode;
        }
        // Nothing without light, else only the dark corner.
        QCOMPARE(codes, time == 0 ? 64 : 4);
    }
}

void TestSimulator::amplitudesFitTheDefaultScale_data()
{
    QTest::addColumn<uint16_t>("time");
    QTest::addColumn<int>("saturatedMin");
    QTest::addColumn<int>("saturatedMax");
    QTest::addColumn<uint32_t>("lowestBelow"); // of the measured pixels
    QTest::addColumn<uint32_t>("highestAbove");
    QTest::addColumn<uint32_t>("highestBelow");
    QTest::addColumn<uint32_t>("medianMin");
    QTest::addColumn<uint32_t>("medianMax");

    // The bounds are ranges because the scene moves with time and the frame is taken at no fixed
    // moment. The short exposure may leave the reflector unsaturated, so its lower bound is 0; the
    // long one may saturate more than the reflector, up to 20 pixels.
    QTest::newRow("short") << uint16_t(400) << 0 << 4 << 200u << 500u << 3000u << 150u << 500u;
    QTest::newRow("default") << uint16_t(1600) << 4 << 4 << 600u << 1700u << 3000u << 700u << 2000u;
    QTest::newRow("long") << uint16_t(3000) << 4 << 20 << 1200u << 3000u << 4095u << 1300u << 3600u;
}

// At the default integration time a frame fills the amplitude views' default 0 to 3000 LSB as a room does:
// the reflector as one saturated 2 by 2 region, the dark corner below the limit, the rest spread between.
void TestSimulator::amplitudesFitTheDefaultScale()
{
    QFETCH(uint16_t, time);
    QFETCH(int, saturatedMin);
    QFETCH(int, saturatedMax);
    QFETCH(uint32_t, lowestBelow);
    QFETCH(uint32_t, highestAbove);
    QFETCH(uint32_t, highestBelow);
    QFETCH(uint32_t, medianMin);
    QFETCH(uint32_t, medianMax);

    SimulatedModule module(Product::Imager);
    Host host;
    QVERIFY(host.attach(module));
    QByteArray payload(3, '\0');
    ComLib::writeU16(payload.data(), 1, time);
    QCOMPARE(host.request(0x00, payload).type, uint8_t(0));

    const QByteArray frame = host.request(0x28).payload;
    QVector<uint32_t> measured;
    QList<int> saturated;
    for (int pixel = 0; pixel < 64; ++pixel) {
        const uint32_t distance = ComLib::readU32(frame, 4 * pixel);
        if (distance == SimulatedScene::saturationCode)
            saturated.append(pixel);
        else if (distance != SimulatedScene::lowAmplitudeCode)
            measured.append(ComLib::readU32(frame, 256 + 4 * pixel));
    }
    // With at most 20 of the 64 pixels saturated and four in the dark corner, enough measured ones
    // remain for first() and last() below, which need a list that is not empty.
    QVERIFY2(saturated.size() >= saturatedMin && saturated.size() <= saturatedMax,
             qPrintable(QString::number(saturated.size())));
    // The four indexes form a square: 49 and 50 are columns 1 and 2 of row 6, 57 and 58 the same
    // columns of row 7.
    if (time == 1600)
        QCOMPARE(saturated, (QList<int>{49, 50, 57, 58}));
    // Sorting gives minimum, median and maximum at once. At the default time four saturated and
    // four dark pixels leave 56 values, and the median is taken at index 28.
    std::sort(measured.begin(), measured.end());
    const QString spread =
        QStringLiteral("%1 .. %2 .. %3").arg(measured.first()).arg(measured[measured.size() / 2]).arg(measured.last());
    QVERIFY2(measured.first() < lowestBelow && measured.last() > highestAbove && measured.last() < highestBelow,
             qPrintable(spread));
    QVERIFY2(measured[measured.size() / 2] >= medianMin && measured[measured.size() / 2] <= medianMax,
             qPrintable(spread));
}

void TestSimulator::faults_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QByteArray>("expected"); // the bytes on the wire; empty: nothing comes
    QTest::addColumn<int>("minimumMs"); // the pauses the fault puts in

    // The reference answer has ten bytes: four of header, two of payload and four of CRC. The
    // lengths and pauses in the rows below count on this size.
    const QByteArray good = SimulatedModule::answerFrame(252, QByteArray::fromHex("b20c"));
    QByteArray badChecksum = good;
    // Flipping all bits of the last byte changes the CRC for certain, whatever its value, and
    // leaves header and payload intact.
    badChecksum[badChecksum.size() - 1] = char(badChecksum.at(badChecksum.size() - 1) ^ 0xFF);

    QTest::newRow("none") << Fault() << good << 0;
    QTest::newRow("nack") << Fault::nack() << SimulatedModule::answerFrame(1, QByteArray()) << 0;
    QTest::newRow("silence") << Fault::silence() << QByteArray() << 0;
    QTest::newRow("delay") << Fault::delay(150) << good << 150;
    // Chunks of 3 split the ten bytes into 3, 3, 3 and 1. That makes three pauses of 20 ms between
    // the writes, 60 ms in total.
    QTest::newRow("chunked") << Fault::chunked(3, 20) << good << 60; // 4 writes
    QTest::newRow("bad checksum") << Fault::badChecksum() << badChecksum << 0;
    QTest::newRow("leading noise") << Fault::leadingNoise(QByteArray::fromHex("0102"), 30)
                                   << QByteArray::fromHex("0102") + good << 30;
    QTest::newRow("raw bytes") << Fault::rawBytes(QByteArray::fromHex("fa0001")) << QByteArray::fromHex("fa0001") << 0;
    QTest::newRow("noise in the same write")
        << Fault::leadingNoise(QByteArray::fromHex("0102"), 0) << QByteArray::fromHex("0102") + good << 0;
    // Without an argument half of the answer is sent, 5 of 10 bytes. The next row names the count
    // itself and stops after the header.
    QTest::newRow("truncated to half") << Fault::truncated() << good.left(5) << 0;
    QTest::newRow("truncated to the header") << Fault::truncated(4) << good.left(4) << 0;
    // The checksum fits the changed type, as the expected bytes are a complete frame built with
    // it. A host therefore has to notice the type; the CRC does not give it away.
    QTest::newRow("wrong type") << Fault::wrongType(5) << SimulatedModule::answerFrame(5, QByteArray::fromHex("b20c"))
                                << 0;
    QTest::newRow("unknown type") << Fault::wrongType(4) << SimulatedModule::answerFrame(4, QByteArray::fromHex("b20c"))
                                  << 0;
}

void TestSimulator::faults()
{
    QFETCH(Fault, fault);
    QFETCH(QByteArray, expected);
    QFETCH(int, minimumMs);

    SimulatedModule module(Product::Imager);
    module.setFault(0x4A, fault);
    Host host;
    QVERIFY(host.attach(module));

    QElapsedTimer timer;
    timer.start();
    host.send(commandFrame(0x4A));
    // Waiting for the expected number of bytes works for broken answers too. For silence the full
    // 300 ms are waited, which is what shows that nothing comes.
    const QByteArray bytes = expected.isEmpty() ? host.readAnswerBytes(300) : host.readCount(expected.size());
    QCOMPARE(bytes.toHex(), expected.toHex());
    // Only a lower bound is checked, since a busy machine can always take longer than the pauses.
    QVERIFY(timer.elapsed() >= minimumMs);

    // Other commands are not touched.
    QCOMPARE(host.request(0x49).type, uint8_t(254));
}

void TestSimulator::faultAppliesOnlyAsOftenAsAsked()
{
    SimulatedModule module(Product::Imager);
    Fault fault = Fault::nack();
    // The fault applies to two answers and then wears off, so the third request below is carried
    // out normally.
    fault.times = 2;
    module.setFault(0x40, fault);
    Host host;
    QVERIFY(host.attach(module));

    QCOMPARE(host.request(0x40, QByteArray::fromHex("01")).type, uint8_t(1));
    QVERIFY(!module.chipEnabled()); // a refused command is not carried out
    QCOMPARE(host.request(0x40, QByteArray::fromHex("01")).type, uint8_t(1));
    QCOMPARE(host.request(0x40, QByteArray::fromHex("01")).type, uint8_t(0));
    QVERIFY(module.chipEnabled());

    // A fault set and cleared before any request has no effect: the command below gets its Ack,
    // where silence would have left none.
    module.setFault(0x40, Fault::silence());
    module.clearFaults();
    QCOMPARE(host.request(0x40, QByteArray::fromHex("00")).type, uint8_t(0));
}

// Each letter is one request's answer as the host sees it: a answered, d dropped, n refused.
void TestSimulator::faultCountsTheAnswers_data()
{
    QTest::addColumn<Fault>("ownFault"); // for the temperature command 0x4A
    QTest::addColumn<Fault>("everyCommandFault");
    QTest::addColumn<QByteArray>("codes");
    QTest::addColumn<QString>("answers");

    // Silence serves as the marker since a missing answer is easy to tell apart. A times value of
    // -1 sets no end to it.
    const auto silence = [](int every, int after, int times) {
        Fault fault = Fault::silence();
        fault.every = every;
        fault.after = after;
        fault.times = times;
        return fault;
    };
    const QByteArray temperatures = QByteArray::fromHex("4a4a4a4a4a4a4a");
    const QByteArray alternating = QByteArray::fromHex("4a494a494a49");
    QTest::newRow("every 3rd") << silence(3, 0, -1) << Fault() << temperatures << "aadaada";
    QTest::newRow("silent after 4") << silence(1, 4, -1) << Fault() << temperatures << "aaaaddd";
    // Counting for every starts once after is over: the first two answers are spared, and then
    // each second one is dropped, the 4th and the 6th.
    QTest::newRow("every 2nd after 2") << silence(2, 2, -1) << Fault() << temperatures << "aaadada";
    QTest::newRow("every 2nd, twice") << silence(2, 0, 2) << Fault() << temperatures << "adadaaa";
    // A command's own fault counts that command's answers alone. The second 4A is the third
    // request in the list, so the third letter is the d.
    QTest::newRow("other codes untouched") << silence(2, 0, -1) << Fault() << alternating << "aadaaa";
    QTest::newRow("every command, every 3rd") << Fault() << silence(3, 0, -1) << alternating << "aadaad";
    QTest::newRow("every command, silent after 2") << Fault() << silence(1, 2, -1) << alternating << "aadddd";
    // The fault for every command is due at requests 2 and 4, just where the own fault of 4A
    // applies too. The host sees n and not d, so the own fault goes first.
    QTest::newRow("both count, the own fault wins")
        << Fault::nack() << silence(2, 0, -1) << QByteArray::fromHex("494a494a") << "anan";
    // Request 1 is refused by the own fault and still counts for the common one. That makes
    // request 2 the second answer and drops it, and likewise request 4.
    QTest::newRow("both count, each strikes")
        << Fault::nack() << silence(2, 0, -1) << QByteArray::fromHex("4a494a49") << "ndnd";
}

void TestSimulator::faultCountsTheAnswers()
{
    QFETCH(Fault, ownFault);
    QFETCH(Fault, everyCommandFault);
    QFETCH(QByteArray, codes);
    QFETCH(QString, answers);

    SimulatedModule module(Product::Imager);
    module.setFault(0x4A, ownFault);
    module.setFaultForEveryCommand(everyCommandFault);
    Host host;
    QVERIFY(host.attach(module));

    QString seen;
    for (char code : codes) {
        host.send(commandFrame(uint8_t(code)));
        // A dropped answer costs the full 150 ms, so the wait is kept short; a row has up to seven
        // requests.
        const QByteArray bytes = host.readAnswerBytes(150);
        seen += bytes.isEmpty() ? 'd' : parseAnswer(bytes).type == 1 ? 'n' : 'a';
    }
    QCOMPARE(seen, answers);

    // One call has to remove both the command's own fault and the one for every command, or this
    // request could still be refused or dropped.
    module.clearFaults();
    QCOMPARE(host.request(0x4A).type, uint8_t(252));
}

void TestSimulator::logKeepsEveryFrameInOrder()
{
    SimulatedModule module(Product::Imager);
    Host host;
    QVERIFY(host.attach(module));

    QByteArray corrupted = commandFrame(0x4A);
    // Changes one bit in the last CRC byte, so the frame keeps its length and start and fails on
    // the checksum alone.
    corrupted[13] = char(corrupted.at(13) ^ 0x01);
    const QByteArray split = commandFrame(0x49);

    host.send(QByteArray::fromHex("0011") + commandFrame(0x40, QByteArray::fromHex("01"))); // noise is skipped
    host.send(corrupted);
    host.send(split.left(5));
    // The five bytes of the third frame have been sent by now but must not count as a frame.
    // Waiting here also makes sure the rest goes out separately, so the module has to join the two
    // parts.
    QVERIFY(module.waitForFrames(2, 2000));
    host.send(split.mid(5));
    QVERIFY(module.waitForFrames(3, 2000));

    const QList<SimulatedModule::LoggedFrame> frames = module.receivedFrames();
    QCOMPARE(frames.size(), 3);
    QCOMPARE(module.receivedCommandCodes(), (QList<uint8_t>{0x40, 0x4A, 0x49}));
    QCOMPARE(frames[1].bytes, corrupted);
    // A frame with a bad checksum is logged as well, with its bytes as received and marked
    // invalid.
    QVERIFY(frames[0].checksumValid && !frames[1].checksumValid && frames[2].checksumValid);
    QVERIFY(frames[0].msecs <= frames[1].msecs && frames[1].msecs <= frames[2].msecs);

    // The corrupted frame is not answered: the chip enable's Ack, then the release.
    const QByteArray ack = SimulatedModule::answerFrame(0, QByteArray());
    // The Ack has 8 bytes and the release answer 12, four of them payload. An answer to the
    // corrupted frame would come between the two and shift the second part.
    const QByteArray bytes = host.readCount(ack.size() + 12);
    QCOMPARE(bytes.left(ack.size()).toHex(), ack.toHex());
    QCOMPARE(parseAnswer(bytes.mid(ack.size())).type, uint8_t(254));

    module.clearLog();
    QVERIFY(module.receivedFrames().isEmpty());
    QVERIFY(!module.waitForFrames(1, 50));
}

void TestSimulator::firmwareDownload_data()
{
    QTest::addColumn<bool>("prepare");
    QTest::addColumn<uint32_t>("guard");
    QTest::addColumn<uint32_t>("size");
    QTest::addColumn<QList<uint32_t>>("offsets");
    QTest::addColumn<QByteArray>("answers"); // answer type of start, each data packet and the end
    QTest::addColumn<bool>("stored");

    const uint32_t guard = SimulatedModule::defaultGuardCode;
    const QList<uint32_t> all{0, 4, 8};
    // Start, the blocks at 0, 4 and 8, and the end are five steps and give five Acks. The last
    // block of the 10-byte image holds just two bytes of it.
    QTest::newRow("complete") << true << guard << 10u << all
                              << QByteArray::fromHex("00000000"
                                                     "00")
                              << true;
    // A start that is refused opens no download, so the data packets and the end are refused as
    // well.
    QTest::newRow("without prepare") << false << guard << 10u << all
                                     << QByteArray::fromHex("01010101"
                                                            "01")
                                     << false;
    QTest::newRow("wrong guard") << true << (guard ^ 1u) << 10u << all
                                 << QByteArray::fromHex("01010101"
                                                        "01")
                                 << false;
    QTest::newRow("empty image") << true << guard << 0u << all
                                 << QByteArray::fromHex("01010101"
                                                        "01")
                                 << false;
    // Offset 8 is refused because 4 is the next one due. The image then stays incomplete, and so
    // the end fails too.
    QTest::newRow("gap") << true << guard << 10u << QList<uint32_t>{0, 8}
                         << QByteArray::fromHex("000001"
                                                "01")
                         << false;
    // A repeated block is refused but does not abort the download: the blocks at 4 and 8 still
    // follow on, and the end is accepted.
    QTest::newRow("repeated block") << true << guard << 10u << QList<uint32_t>{0, 0, 4, 8}
                                    << QByteArray::fromHex("0000010000"
                                                           "00")
                                    << true;
    // Two blocks are 8 of the announced 10 bytes, so the end is refused and nothing is stored.
    QTest::newRow("end too early") << true << guard << 10u << QList<uint32_t>{0, 4}
                                   << QByteArray::fromHex("000000"
                                                          "01")
                                   << false;
    // With a size of 8 the blocks at 0 and 4 are complete. The one at 8 is refused without harm to
    // the image already received.
    QTest::newRow("beyond the size") << true << guard << 8u << QList<uint32_t>{0, 4, 8}
                                     << QByteArray::fromHex("00000001"
                                                            "00")
                                     << true;
}

void TestSimulator::firmwareDownload()
{
    QFETCH(bool, prepare);
    QFETCH(uint32_t, guard);
    QFETCH(uint32_t, size);
    QFETCH(QList<uint32_t>, offsets);
    QFETCH(QByteArray, answers);
    QFETCH(bool, stored);

    SimulatedModule module(Product::Imager);
    Host host;
    QVERIFY(host.attach(module));
    const QByteArray image = QByteArray("firmware!!!!").left(int(size));

    if (prepare)
        QCOMPARE(host.request(0x44).type, uint8_t(0));
    QByteArray types;
    // The answer types are collected and compared as a whole, so a failing row shows the full
    // course of the download and not just the first wrong step.
    types.append(char(host.request(0x45, flashPacket(0, guard, size)).type));
    for (uint32_t offset : offsets)
        types.append(char(host.request(0x45, dataPacket(offset, image)).type));
    types.append(char(host.request(0x45, flashPacket(2, 0, 0)).type));

    QCOMPARE(types.toHex(), answers.toHex());
    QCOMPARE(module.firmwareImage(), stored ? image : QByteArray());
}

void TestSimulator::calibrationImageIsGivenBack()
{
    SimulatedModule module(Product::Imager);
    Host host;
    QVERIFY(host.attach(module));
    const QByteArray factory = module.calibrationImage();
    QCOMPARE(factory.size(), 1676);

    QByteArray image(172, '\0');
    // The cast wraps the product at 256, so byte 37 is 259 - 256 = 3. The bytes within each block
    // of four differ, which makes a swapped order show.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);
    // An interrupted write leaves the stored image alone.
    QCOMPARE(host.request(0x4B, flashPacket(0, SimulatedModule::defaultGuardCode, 172)).type, uint8_t(0));
    QCOMPARE(host.request(0x4B, dataPacket(0, image)).type, uint8_t(0));
    // Just one of the 43 packets has been sent, so the end is refused. The answer to 0x43 below
    // still holds the factory image.
    QCOMPARE(host.request(0x4B, QByteArray::fromHex("02")).type, uint8_t(1));
    QCOMPARE(host.request(0x43).payload, factory);

    // A new start is accepted after the failed write. Unlike the firmware download, this write has
    // no 0x44 request before it.
    QCOMPARE(host.request(0x4B, flashPacket(0, SimulatedModule::defaultGuardCode, 172)).type, uint8_t(0));
    QByteArray last;
    for (uint32_t offset = 0; offset < 172; offset += 4) {
        last = dataPacket(offset, image);
        QCOMPARE(host.request(0x4B, last).type, uint8_t(0));
    }
    // The module must go by the sub-command alone here and ignore the offset and data that are
    // still in the packet.
    last[0] = 2; // the end packet repeats the last data packet
    QCOMPARE(host.request(0x4B, last).type, uint8_t(0));
    const Answer answer = host.request(0x43);
    QCOMPARE(answer.type, uint8_t(250));
    // The answer has the length of the written image, 172 bytes instead of the 1676 before, so its
    // size follows what is stored and not the product.
    QCOMPARE(answer.payload, image);
    QCOMPARE(module.calibrationImage(), image);
}

void TestSimulator::registersAreKept()
{
    SimulatedModule module(Product::Imager);
    Host host;
    QVERIFY(host.attach(module));

    QCOMPARE(host.request(0x4C, QByteArray::fromHex("1203ab")).type, uint8_t(0));
    QCOMPARE(host.request(0x4C, QByteArray::fromHex("1303cd")).type, uint8_t(0));
    // A read returns two neighbouring registers, the one asked for and the next: ab from 0x12 and
    // cd from 0x13. A register never written reads as 0.
    QCOMPARE(host.request(0x4D, QByteArray::fromHex("1203")).payload.toHex(), QByteArray("abcd"));
    QCOMPARE(host.request(0x4D, QByteArray::fromHex("1204")).payload.toHex(), QByteArray("0000"));
    QCOMPARE(module.registerValue(0x13, 3), uint8_t(0xCD));
}

void TestSimulator::pacingFollowsBaudRate()
{
    // A byte takes ten bits on the line with its start and stop bit: 5200 bits at 921600 baud are
    // 5642 microseconds, the fraction cut off. A baud rate of 0 means no pacing and gives 0.
    QCOMPARE(SimulatedModule::transferMicros(520, 921600), qint64(5642));
    QCOMPARE(SimulatedModule::transferMicros(12, 9600), qint64(12500));
    QCOMPARE(SimulatedModule::transferMicros(1000, 0), qint64(0));

    SimulatedModule module(Product::Imager);
    // The pace comes from the module's own rate. The host still opens its end at 921600, and on a
    // pseudo-terminal that does not slow the bytes down.
    module.setBaudRate(57600);
    Host host;
    QVERIFY(host.attach(module));

    QElapsedTimer timer;
    timer.start();
    const Answer answer = host.request(0x28);
    const qint64 elapsedMs = timer.elapsed();
    QCOMPARE(answer.payload.size(), 512);
    const qint64 expectedMs = SimulatedModule::transferMicros(520, 57600) / 1000; // 90 ms
    // The lower bound shows that the answer really is paced. The upper one leaves half a second
    // for a busy machine.
    QVERIFY2(elapsedMs >= expectedMs && elapsedMs < expectedMs + 500, qPrintable(QString::number(elapsedMs)));
}

void TestSimulator::reopeningThePortKeepsTheLink()
{
    SimulatedModule module(Product::Imager);
    QVERIFY(module.start());
    Host host(module.portPath());
    // Closing the host's end hangs up the pseudo-terminal. The module has to live through that and
    // serve the next opening on the same path, as a host program that is restarted would need.
    for (int round = 0; round < 3; ++round) {
        QVERIFY(host.open());
        QCOMPARE(host.request(0x49).type, uint8_t(254));
        host.close();
    }
    QVERIFY(host.open());
    QCOMPARE(host.request(0x4A).type, uint8_t(252));
    QVERIFY(host.errors.isEmpty());
}

void TestSimulator::linkPathPointsToThePort()
{
    QTemporaryDir dir;
    // The name lies in a new temporary directory, so no file can be in the way. The block below
    // ends the module's life, after which the link has to be gone.
    const QString link = dir.filePath(QStringLiteral("module"));
    {
        SimulatedModule module(Product::Range);
        QVERIFY(module.start(link));
        QCOMPARE(module.portPath(), link);
        QCOMPARE(QFileInfo(link).symLinkTarget(), module.slavePath());
        QVERIFY(module.slavePath().startsWith(QLatin1String("/dev/pts/")));
        Host host(link);
        QVERIFY(host.open());
        QCOMPARE(host.request(0x28).payload.size(), 8);
    }
    // isSymLink() looks at the link itself; exists() follows it and would also be false for a link
    // left behind that points nowhere.
    QVERIFY(!QFileInfo(link).isSymLink());
}

void TestSimulator::fixtureSetsAndRestoresEnvironment()
{
    // One variable is set and the other unset, to cover both ways of restoring: the old value must
    // come back, and a variable that was absent must be absent again.
    qputenv("KESTROVA_PORTS", "before");
    qunsetenv("TMPDIR");
    {
        ModuleFixture fixture(QList<ModuleFixture::ModuleSpec>{{Product::Range, QString()},
                                                               {Product::Imager, QStringLiteral("Other bridge")}});
        QVERIFY(fixture.isValid());
        QCOMPARE(fixture.count(), 2);
        QCOMPARE(fixture.module(0).product(), Product::Range);
        // Entries are separated by semicolons, and a name follows its port after an equals sign. A
        // module without a name is listed with its path alone.
        QCOMPARE(qEnvironmentVariable("KESTROVA_PORTS"),
                 fixture.portPath(0) + QLatin1Char(';') + fixture.portPath(1) + QStringLiteral("=Other bridge"));
        // QDir::tempPath() goes by TMPDIR on Unix, so temporary files made while the fixture lives
        // land in its own directory.
        QCOMPARE(QDir::tempPath(), fixture.tempPath());
        Host host(fixture.portPath(1));
        QVERIFY(host.open());
        QCOMPARE(host.request(0x28).payload.size(), 512);
    }
    QCOMPARE(qgetenv("KESTROVA_PORTS"), QByteArray("before"));
    QVERIFY(!qEnvironmentVariableIsSet("TMPDIR"));
}

void TestSimulator::executableServesUntilTerminated()
{
    // The path is relative to this test's own executable, so the two build directories must keep
    // their places next to each other.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../simulator/kestrova-simulator");
    QVERIFY2(QFileInfo(program).isExecutable(), "kestrova-simulator is not built");
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("module"));
    const QString logPath = dir.filePath(QStringLiteral("frames.log"));
    QProcess simulator;
    simulator.start(program,
                    {QStringLiteral("--product"), QStringLiteral("range"), QStringLiteral("--link"), link,
                     QStringLiteral("--log"), logPath, QStringLiteral("--release"), QStringLiteral("0.8.0")});
    // The program prints its terminal's path once the port is up. Waiting for that line makes sure
    // the link exists before it is read and opened.
    QVERIFY(simulator.waitForReadyRead(5000));
    const QString slave = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    QCOMPARE(QFileInfo(link).symLinkTarget(), slave);

    Host host(link);
    QVERIFY(host.open());
    const Answer release = host.request(0x49);
    QCOMPARE(release.payload.toHex(), QByteArray("00000800")); // build 0, minor 8, major 0
    QCOMPARE(host.request(0x28).payload.size(), 8);
    host.close();

    // Sends SIGTERM on Unix. The program has to catch it, since without a handler it would end as
    // a crash, leave the link behind and not return 0.
    simulator.terminate();
    QVERIFY(simulator.waitForFinished(5000));
    QCOMPARE(simulator.exitStatus(), QProcess::NormalExit);
    QCOMPARE(simulator.exitCode(), 0);
    QVERIFY(!QFileInfo(link).isSymLink());

    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QCOMPARE(lines.size(), 3); // two frames and the empty rest after the last line break
    // A log line is a time followed by the frame in hexadecimal. Leaving out the first field and
    // joining the rest gives the frame's digits without spaces.
    QCOMPARE(lines[0].split(' ').mid(1).join(), commandFrame(0x49).toHex());
    QCOMPARE(lines[1].split(' ').mid(1).join(), commandFrame(0x28).toHex());
    QVERIFY(lines[0].split(' ').value(0).toLongLong() <= lines[1].split(' ').value(0).toLongLong());
}

void TestSimulator::commandLineOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::addColumn<int>("code"); // of the one fault; -1 every command, -2 no fault
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("type");

    // Builds a row for accepted arguments; the empty error text marks it as such. The fault kind
    // travels as an int, so the column needs no metatype.
    const auto row = [](const char* name, const QStringList& arguments, int code, Fault::Kind kind, int every,
                        int after = 0, int type = 0) {
        QTest::newRow(name) << arguments << QString() << code << int(kind) << every << after << type;
    };
    const auto refused = [](const char* name, const QStringList& arguments, const QString& error) {
        // Refused rows carry the code for no fault, so the test also checks that a rejected
        // command line leaves no fault in the list.
        QTest::newRow(name) << arguments << error << -2 << 0 << 0 << 0 << 0;
    };
    row("no fault", {"--product", "range", "--baud", "921600", "--release", "0.8.0"}, -2, Fault::None, 0);
    row("drop for every command", {"--drop", "200"}, -1, Fault::Silence, 200);
    // The number before the @ is how often the fault strikes and the one after it the command
    // code, in hexadecimal or decimal: 74 in the next row is 0x4A.
    row("corrupt, hexadecimal code", {"--corrupt", "5@0x28"}, 0x28, Fault::BadChecksum, 5);
    row("truncate, decimal code", {"--truncate", "3@74"}, 0x4A, Fault::Truncated, 3);
    // The answer type stands before the colon and the count after it: type 4 for each 10th answer
    // to 0x4A.
    row("wrong type", {"--wrong-type", "4:10@0x4A"}, 0x4A, Fault::WrongType, 10, 0, 4);
    row("wrong type, hexadecimal", {"--wrong-type=0xfe:1"}, -1, Fault::WrongType, 1, 0, 254);
    row("nack", {"--nack", "2@0x40"}, 0x40, Fault::Nack, 2);
    row("noise", {"--noise", "7"}, -1, Fault::LeadingNoise, 7);
    row("silent after", {"--silent-after", "100"}, -1, Fault::Silence, 1, 100);
    // Here 0 is a valid count and means silence from the first answer on. For --drop below it is
    // refused, as each 0th answer makes no sense.
    row("silent from the start", {"--silent-after", "0@0x49"}, 0x49, Fault::Silence, 1, 0);
    refused("drop every 0th", {"--drop", "0"}, "invalid --drop 0");
    refused("count not a number", {"--drop", "x@0x28"}, "invalid --drop x@0x28");
    refused("code beyond a byte", {"--corrupt", "5@0x100"}, "invalid --corrupt 5@0x100");
    refused("code missing", {"--nack", "5@"}, "invalid --nack 5@");
    refused("wrong type without type", {"--wrong-type", "10"}, "invalid --wrong-type 10");
    refused("wrong type beyond a byte", {"--wrong-type", "256:1"}, "invalid --wrong-type 256:1");
    // Both options name the same command, since 40 in decimal is 0x28. The check has to compare
    // parsed codes and not the text as typed.
    refused("two faults for a code", {"--drop", "2@0x28", "--nack", "3@40"}, "two faults for command 0x28");
    refused("two faults for every command", {"--drop", "2", "--noise", "3"}, "two faults for every command");
    refused("unknown product", {"--product", "sensor"}, "unknown product sensor");
    refused("baud rate", {"--baud", "fast"}, "invalid baud rate fast");
    refused("negative baud rate", {"--baud", "-1"}, "invalid baud rate -1");
    refused("release", {"--release", "1.2"}, "invalid release 1.2");
    refused("unknown option", {"--frobnicate"}, "Unknown option 'frobnicate'.");
    refused("stray argument", {"extra"}, "unexpected argument extra");
}

void TestSimulator::commandLineOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(int, code);
    QFETCH(int, kind);
    QFETCH(int, every);
    QFETCH(int, after);
    QFETCH(int, type);

    SimulatorCommandLine commandLine;
    // The parser takes the first entry for the program's name, so one has to stand in front of the
    // arguments under test.
    QCOMPARE(commandLine.parse(QStringList{"kestrova-simulator"} + arguments), error.isEmpty());
    QCOMPARE(commandLine.errorText(), error);
    const QList<SimulatorCommandLine::CommandFault> faults = commandLine.faults();
    QCOMPARE(faults.size(), code == -2 ? 0 : 1);
    // Ends rows without a fault here, because first() must not be called on an empty list.
    if (faults.isEmpty())
        return;
    QCOMPARE(faults.first().commandCode, code);
    QCOMPARE(int(faults.first().fault.kind), kind);
    QCOMPARE(faults.first().fault.every, every);
    QCOMPARE(faults.first().fault.after, after);
    QCOMPARE(int(faults.first().fault.answerType), type);
    QCOMPARE(faults.first().fault.times, -1);
}

void TestSimulator::commandLineConfiguresTheModule()
{
    SimulatorCommandLine commandLine;
    QVERIFY(commandLine.parse({"kestrova-simulator", "--product", "range", "--release", "1.2.300", "--wrong-type",
                               "4:2@0x4a", "--silent-after", "3"}));
    QVERIFY(!commandLine.helpRequested());
    // Holds the help text to the options the parser takes. A missing one is named in the failure
    // message.
    for (const char* option : {"--drop", "--corrupt", "--truncate", "--wrong-type", "--nack", "--noise",
                               "--silent-after", "--product", "--baud", "--link", "--log", "--release"})
        QVERIFY2(commandLine.helpText().contains(QLatin1String(option)), option);

    SimulatedModule module;
    QVERIFY(commandLine.configure(module));
    QCOMPARE(module.product(), Product::Range);
    Host host;
    QVERIFY(host.attach(module));
    const Answer release = host.request(0x49);
    // The release 1.2.300 is sent with the build first: 300 is 0x012C and arrives as 2c 01, then
    // minor 2 and major 1.
    QCOMPARE(release.payload.toHex(), QByteArray("2c010201")); // build 300, minor 2, major 1
    QCOMPARE(host.request(0x4A).type, uint8_t(252));
    // This is the second answer to 0x4A, the one the wrong type is set for. Checksum and payload
    // length stay right.
    const Answer wrong = host.request(0x4A);
    QVERIFY(wrong.crcValid);
    QCOMPARE(wrong.type, uint8_t(4));
    QCOMPARE(wrong.payload.size(), 2);
    // The silence counts all commands together: one release and two temperature answers were the
    // three allowed.
    host.send(commandFrame(0x28)); // the fourth answer: silent from now on
    QVERIFY(host.readAnswerBytes(150).isEmpty());

    QTemporaryDir dir;
    // Parsing checks the arguments alone, so a log path in a missing directory passes here. It
    // fails when configure() tries to open the file.
    QVERIFY(commandLine.parse({"kestrova-simulator", "--log", dir.filePath("missing/frames.log")}));
    QVERIFY(!commandLine.configure(module));
    QCOMPARE(commandLine.errorText(), "cannot write " + dir.filePath("missing/frames.log"));
    QVERIFY(commandLine.parse({"kestrova-simulator", "--help"}));
    QVERIFY(commandLine.helpRequested());
}

// A field failure reproduced from the command line: every 3rd temperature answer truncated, and the
// answers to the release request cut off after the first.
void TestSimulator::executableTakesFaultOptions()
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../simulator/kestrova-simulator");
    QVERIFY2(QFileInfo(program).isExecutable(), "kestrova-simulator is not built");
    QProcess refused;
    // A refused command line must end the program by itself with code 1 and name the bad option on
    // the error output, without waiting for a port.
    refused.start(program, {"--noise", "often"});
    QVERIFY(refused.waitForFinished(5000));
    QCOMPARE(refused.exitCode(), 1);
    QCOMPARE(refused.readAllStandardError().trimmed(), QByteArray("kestrova-simulator: invalid --noise often"));

    QProcess help;
    help.start(program, {"--help"});
    QVERIFY(help.waitForFinished(5000));
    QCOMPARE(help.exitCode(), 0);
    QVERIFY(help.readAllStandardOutput().contains("--silent-after <n[@code]>"));

    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("module"));
    QProcess simulator;
    simulator.start(program, {"--link", link, "--truncate", "3@0x4a", "--silent-after", "1@0x49"});
    QVERIFY(simulator.waitForReadyRead(5000));
    Host host(link);
    QVERIFY(host.open());
    const QByteArray whole = SimulatedModule::answerFrame(252, QByteArray::fromHex("b20c"));
    for (int request = 1; request <= 3; ++request) {
        host.send(commandFrame(0x4A));
        // The third answer is cut to half of its ten bytes. Asking for exactly 5 ends the read at
        // once, and as no more bytes follow, the next request starts with an empty line.
        QCOMPARE(host.readCount(request == 3 ? 5 : whole.size()), request == 3 ? whole.left(5) : whole);
    }
    QCOMPARE(host.request(0x49).type, uint8_t(254));
    host.send(commandFrame(0x49));
    QVERIFY(host.readAnswerBytes(150).isEmpty());
    host.close();
    simulator.terminate();
    QVERIFY(simulator.waitForFinished(5000));
    QCOMPARE(simulator.exitCode(), 0);
}

// No widgets are used, so a core application is enough and the tests run without a display. It
// still has to exist, as applicationDirPath() depends on it.
QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
