/*
 * Checks ComLib's checksum, byte order and frame field helpers on small buffers built by hand. The
 * word checksum is tied to the byte one, which in turn is tied to fixed values.
 */
#include "comlib/FrameFormat.h"

#include <QtTest>

class TestFrameFormat : public QObject
{
    Q_OBJECT

private slots:
    void checksumMatchesPublishedCheckValue()
    {
        QCOMPARE(ComLib::crc32Mpeg2("123456789", 9), 0x0376E6E7u);
        QCOMPARE(ComLib::crc32Mpeg2("", 0), 0xFFFFFFFFu);
    }

    void wordChecksumOfNothingIsInitialValue() { QCOMPARE(ComLib::crc32Mpeg2Words(nullptr, 0), 0xFFFFFFFFu); }

    void wordStepEqualsFourByteStepsOfBigEndianWord()
    {
        const uint32_t word = 0x12345678u;
        uint32_t bytewise = 0xFFFFFFFFu;
        for (uint8_t b : {0x12, 0x34, 0x56, 0x78})
            bytewise = ComLib::crc32Mpeg2UpdateByte(bytewise, b);
        QCOMPARE(ComLib::crc32Mpeg2Words(&word, 1), bytewise);
    }

    void littleEndianRoundTrip()
    {
        char buffer[9] = {};
        ComLib::writeU16(buffer, 0, 0xBEEF);
        // Three bytes hold just the low 24 bits: 0xAA is dropped, and DD CC BB fill offsets 2 to
        // 4, right before the U32 at 5.
        ComLib::writeU24(buffer, 2, 0xAABBCCDD);
        ComLib::writeU32(buffer, 5, 0x01020304);
        const QByteArray bytes(buffer, 9);
        QCOMPARE(ComLib::readU16(bytes, 0), uint16_t(0xBEEF));
        QCOMPARE(bytes.mid(2, 3), QByteArray("\xDD\xCC\xBB", 3));
        QCOMPARE(ComLib::readU32(bytes, 5), 0x01020304u);
        // 0xBEEF is 48879; read as signed it is 48879 - 65536 = -16657.
        QCOMPARE(ComLib::readI16(bytes, 0), int16_t(-16657));
    }

    void frameCrcValidityAndFields()
    {
        QByteArray frame("\xFA\xFC\x02\x00\x34\x12", 6);
        char crc[4];
        ComLib::writeU32(crc, 0, ComLib::crc32Mpeg2(frame.constData(), frame.size()));
        frame.append(crc, 4);
        QVERIFY(ComLib::isFrameCrcValid(frame, 2));
        QCOMPARE(ComLib::frameLength(frame), uint16_t(2));
        QCOMPARE(ComLib::frameType(frame), uint8_t(252));
        frame[4] = 0x35;
        QVERIFY(!ComLib::isFrameCrcValid(frame, 2));
        // A full frame here is 4 header, 2 payload and 4 checksum bytes, so nine bytes leave the
        // checksum one byte short.
        QVERIFY(!ComLib::isFrameCrcValid(frame.left(9), 2));
    }
};

QTEST_APPLESS_MAIN(TestFrameFormat)
#include "tst_frameformat.moc"
