/*
 * Feeds hand-built payloads straight into the decode methods of the Quadra 740 link class and
 * checks what comes out as signals and debug lines, with no module attached. The two word builders
 * make counting payloads, so a value found in a block tells which position it was read from. Each
 * test makes its own device, connects lambdas that copy what the signal pointers show, and then
 * calls one or more decoders. The copying has to happen inside the lambda, during the decode call.
 * The device type or mode set beforehand decides whether DCS samples are read as 16-bit or 32-bit
 * values.
 */
#include "LinkTestSupport.h"
#include "comlib/CommunicationLineaQuadra740.h"

#include <QtEndian>
#include <QtTest>

#include <cstdint>
#include <vector>

namespace {

// A payload of count little-endian 32-bit values first, first + 1, ...
QByteArray words32(int count, uint32_t first)
{
    QByteArray bytes(count * 4, '\0');
    for (int i = 0; i < count; ++i)
        qToLittleEndian<uint32_t>(first + uint32_t(i), bytes.data() + 4 * i);
    return bytes;
}

QByteArray words16(int count, uint16_t first)
{
    // The sum is cast back to 16 bits, so a series that passes 65535 goes on from 0. The series
    // built here stay well below that.
    QByteArray bytes(count * 2, '\0');
    for (int i = 0; i < count; ++i)
        qToLittleEndian<uint16_t>(uint16_t(first + i), bytes.data() + 2 * i);
    return bytes;
}

template <typename T> bool isAligned(const T* pointer)
{
    // An address is aligned when it divides evenly by the type's alignment, which is usually 4 for
    // uint32_t. This matters because a block inside a payload can start at an odd byte position.
    return reinterpret_cast<uintptr_t>(pointer) % alignof(T) == 0;
}

// What a receiver that reads a full 8x8 field finds behind the pointers of one frame.
struct Frame
{
    // Both vectors hold 64 entries whatever numPixel says, so that a test can also look at what
    // lies behind the valid pixels.
    std::vector<uint32_t> distance;
    std::vector<uint32_t> amplitude;
    uint numPixel = 0;
    bool aligned = false;
    // Counts signal emissions, so a decoder that stays silent or reports twice is noticed.
    int count = 0;
};

}

// Qt Test runs the private slots; a slot with a matching _data function runs once for each row of
// that function, and QFETCH picks up the row's columns by name.
class TestCommunicationLineaQuadra740 : public QObject
{
    Q_OBJECT

private:
    static Frame decodeFrame(ComLib::CommunicationLineaQuadra740& device, const QByteArray& payload)
    {
        Frame frame;
        // The connection lives as long as this object. It is declared after frame and so destroyed
        // before it, which means a second call on the same device cannot reach the frame of the
        // first call through its reference.
        QObject context;
        connect(&device, &ComLib::Communication_IF::receivedDistanceAmplitude, &context,
                [&frame](const uint32_t* distance, const uint32_t* amplitude, uint numPixel) {
                    // Reads 64 entries even for a shorter frame, so the decoder must hand out
                    // buffers with 64 readable values behind both pointers.
                    frame.distance.assign(distance, distance + 64);
                    frame.amplitude.assign(amplitude, amplitude + 64);
                    frame.numPixel = numPixel;
                    frame.aligned = isAligned(distance) && isAligned(amplitude);
                    ++frame.count;
                });
        device.decodeDistanceAmplitude(&payload);
        return frame;
    }

private slots:
    void deviceTypeSelectsDcsWidth_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<uint>("pixels");
        // With 32-bit samples a pixel takes 4 * 4 + 4 + 4 = 24 bytes, and 1024 / 24 gives 42 with
        // 16 bytes left over. With 16-bit samples it takes 4 * 2 + 8 = 16 bytes, and 1024 / 16
        // gives 64.
        QTest::newRow("unknown") << 0u << true << 42u;
        QTest::newRow("range") << 1u << true << 42u;
        QTest::newRow("imager") << 2u << true << 64u;
        QTest::newRow("invalid") << 3u << false << 42u;
    }

    // A 1024-byte DCS-distance-amplitude answer holds 42 pixels of 32-bit samples or 64 of 16-bit ones.
    void deviceTypeSelectsDcsWidth()
    {
        QFETCH(uint, type);
        QFETCH(bool, valid);
        QFETCH(uint, pixels);
        ComLib::CommunicationLineaQuadra740 device;
        // Starting from the 16-bit type makes the other rows prove a change. The row with type 3
        // expects 42 pixels as well, so a refused type does not keep the 16-bit width set here.
        device.setDeviceType(2);
        QCOMPARE(device.setDeviceType(type), valid);
        uint wide = 0;
        uint narrow = 0;
        connect(&device,
                qOverload<const int32_t*, const uint32_t*, const uint32_t*, uint>(
                    &ComLib::Communication_IF::receivedDcsDistanceAmplitude),
                this, [&wide](const int32_t*, const uint32_t*, const uint32_t*, uint numPixel) { wide = numPixel; });
        connect(&device,
                qOverload<const int16_t*, const uint32_t*, const uint32_t*, uint>(
                    &ComLib::Communication_IF::receivedDcsDistanceAmplitude),
                this,
                [&narrow](const int16_t*, const uint32_t*, const uint32_t*, uint numPixel) { narrow = numPixel; });
        const QByteArray payload(1024, '\0');
        device.decodeDcsDistanceAmplitude(&payload);
        // Only the counter of the expected width is compared. If the other signal fired instead,
        // this counter would still be 0 and the check would fail.
        QCOMPARE(pixels == 64 ? narrow : wide, pixels);
    }

    void distanceAmplitudeIsCutByPayloadLength_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("extraBytes");
        QTest::newRow("imager, 512 bytes") << 64 << 0;
        QTest::newRow("range, 8 bytes") << 1 << 0;
        // 12 bytes make 12 / 8 = 1 pixel; the amplitude is then expected at byte 4, directly
        // behind one distance, and the last four bytes are ignored.
        QTest::newRow("one pixel and a half") << 1 << 4;
        QTest::newRow("no whole pixel") << 0 << 7;
        QTest::newRow("empty") << 0 << 0;
    }

    // Entries beyond the frame's pixels read as zero, up to a full 8x8 field.
    void distanceAmplitudeIsCutByPayloadLength()
    {
        QFETCH(int, pixels);
        QFETCH(int, extraBytes);
        ComLib::CommunicationLineaQuadra740 device;
        // Fills all 64 pixels with large values first. Anything left in the decoder's buffers
        // would show up as a non-zero entry behind the shorter frame that follows.
        decodeFrame(device, words32(128, 0xAA000000u));
        const QByteArray payload = words32(pixels, 10000) + words32(pixels, 500) + QByteArray(extraBytes, '\x7F');
        const Frame frame = decodeFrame(device, payload);
        // One signal is expected for the empty payload too, with numPixel 0.
        QCOMPARE(frame.count, 1);
        QCOMPARE(frame.numPixel, uint(pixels));
        QVERIFY(frame.aligned);
        for (int i = 0; i < 64; ++i) {
            QCOMPARE(frame.distance[size_t(i)], i < pixels ? 10000u + uint32_t(i) : 0u);
            QCOMPARE(frame.amplitude[size_t(i)], i < pixels ? 500u + uint32_t(i) : 0u);
        }
    }

    void dcsDistanceAmplitudeBlocks_data()
    {
        QTest::addColumn<uint>("type");
        QTest::newRow("imager, 16-bit samples") << 2u;
        QTest::newRow("range, 32-bit samples") << 1u;
    }

    void dcsDistanceAmplitudeBlocks()
    {
        QFETCH(uint, type);
        ComLib::CommunicationLineaQuadra740 device;
        device.setDeviceType(type);
        const bool narrow = type == 2;
        const int pixels = narrow ? 64 : 42;
        const QByteArray dcs = narrow ? words16(4 * pixels, 100) : words32(4 * pixels, 100);
        // The padding brings both layouts to 1024 bytes. For the range type 42 * 16 + 42 * 8 =
        // 1008, so 16 bytes are added; for the imager 512 + 512 already fills the payload.
        const QByteArray payload =
            dcs + words32(pixels, 20000) + words32(pixels, 700) + QByteArray(1024 - dcs.size() - 8 * pixels, '\0');
        QCOMPARE(payload.size(), 1024);
        std::vector<int32_t> samples;
        std::vector<uint32_t> distances;
        std::vector<uint32_t> amplitudes;
        // The generic first parameter lets one lambda serve both signals; 16-bit samples are
        // widened to int32_t when they are stored. The four DCS blocks lie one after another,
        // hence 4 * numPixel samples.
        auto keep = [&](auto* dcsSamples, const uint32_t* distance, const uint32_t* amplitude, uint numPixel) {
            samples.assign(dcsSamples, dcsSamples + 4 * numPixel);
            distances.assign(distance, distance + numPixel);
            amplitudes.assign(amplitude, amplitude + numPixel);
        };
        connect(&device,
                qOverload<const int32_t*, const uint32_t*, const uint32_t*, uint>(
                    &ComLib::Communication_IF::receivedDcsDistanceAmplitude),
                this, keep);
        connect(&device,
                qOverload<const int16_t*, const uint32_t*, const uint32_t*, uint>(
                    &ComLib::Communication_IF::receivedDcsDistanceAmplitude),
                this, keep);
        device.decodeDcsDistanceAmplitude(&payload);
        QCOMPARE(int(distances.size()), pixels);
        QCOMPARE(samples.front(), 100);
        // The last sample of the fourth block is 267 for 42 pixels and 355 for 64, which shows
        // that the whole DCS area was read at the right width.
        QCOMPARE(samples.back(), 100 + 4 * pixels - 1);
        QCOMPARE(distances.front(), 20000u);
        QCOMPARE(distances.back(), 20000u + uint32_t(pixels) - 1);
        QCOMPARE(amplitudes.front(), 700u);
    }

    void dcsAnswerFollowsTheSampleWidth()
    {
        ComLib::CommunicationLineaQuadra740 device;
        QList<uint> wide;
        QList<uint> narrow;
        // The entry at index numPixel is the first sample of the second DCS block, so 1000 + 64 =
        // 1064 confirms where that block starts.
        connect(&device, qOverload<const uint32_t*, uint>(&ComLib::Communication_IF::receivedDcs), this,
                [&wide](const uint32_t* dcs, uint numPixel) { wide << numPixel << dcs[numPixel]; });
        connect(&device, qOverload<const uint16_t*, uint>(&ComLib::Communication_IF::receivedDcs), this,
                [&narrow](const uint16_t* dcs, uint numPixel) { narrow << numPixel << dcs[numPixel]; });
        DebugLog log;
        // Both payloads hold 256 samples, four blocks of 64, but take 1024 and 512 bytes. Reading
        // either at the wrong width would change the pixel count.
        const QByteArray wideDcs = words32(256, 1000);
        device.decodeDcs(&wideDcs);
        device.setDeviceType(2);
        const QByteArray narrowDcs = words16(256, 3000);
        device.decodeDcs(&narrowDcs);
        QCOMPARE(wide, (QList<uint>{64, 1064}));
        QCOMPARE(narrow, (QList<uint>{64, 3064}));
        QCOMPARE(log.messages(),
                 (QStringList{"dcs0=1000 dcs1=1064 dcs2=1128 dcs3=1192, numPixel=64",
                              "dcs0=3000 dcs1=3064 dcs2=3128 dcs3=3192, numPixel=64"}));
    }

    void dcsAnswerWithoutWholePixelReadsZeros()
    {
        ComLib::CommunicationLineaQuadra740 device;
        DebugLog log;
        // Two bytes are less than the 16 bytes of one pixel with four 32-bit samples. The log line
        // is still written, with zeros in place of samples.
        const QByteArray payload = QByteArray::fromHex("0102");
        device.decodeDcs(&payload);
        QCOMPARE(log.messages(), QStringList{"dcs0=0 dcs1=0 dcs2=0 dcs3=0, numPixel=0"});
    }

    void calibrationDataIsHandedOnWhole()
    {
        ComLib::CommunicationLineaQuadra740 device;
        int count = 0;
        QByteArray padded;
        connect(&device, &ComLib::Communication_IF::receivedCalibrationData, this,
                [&](const int8_t* data, int numData) {
                    count = numData;
                    // Copies 64 bytes although four arrived; the comparison below therefore also
                    // requires 60 zero bytes behind the data.
                    padded = QByteArray(reinterpret_cast<const char*>(data), 64);
                });
        const QByteArray payload = QByteArray::fromHex("80ff0102");
        device.decodeCalibrationData(&payload);
        QCOMPARE(count, 4);
        QCOMPARE(padded, payload + QByteArray(60, '\0'));
    }

    void grayscaleIsOnlyLogged()
    {
        ComLib::CommunicationLineaQuadra740 device;
        QSignalSpy grayscale(&device, &ComLib::Communication_IF::receivedGrayscale);
        DebugLog log;
        const QByteArray payload = words16(64, 321);
        device.decodeGrayscale(&payload);
        QCOMPARE(log.messages(), QStringList{"grayscale = 321, numPixel = 64"});
        QCOMPARE(grayscale.size(), 0);
    }

    void modeSelectsDcsWidth()
    {
        ComLib::CommunicationLineaQuadra740 device;
        device.setDeviceType(2);
        uint wide = 0;
        connect(&device, qOverload<const uint32_t*, uint>(&ComLib::Communication_IF::receivedDcs), this,
                [&wide](const uint32_t*, uint numPixel) { wide = numPixel; });
        // No module is open, so the command times out. The change to 32-bit samples is still
        // expected to take effect, since 1024 / 16 = 64 pixels must arrive through the 32-bit
        // signal below.
        QCOMPARE(device.setMode(1), ERROR_TIMEOUT);
        const QByteArray payload(1024, '\0');
        device.decodeDcs(&payload);
        QCOMPARE(wide, 64u);
        QCOMPARE(device.getBaudRate(), 921600u);
    }
};

QTEST_GUILESS_MAIN(TestCommunicationLineaQuadra740)
#include "tst_communicationlineaquadra740.moc"
