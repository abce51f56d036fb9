/*
 * Computes the checksum that guards command and answer frames, and reads and writes their
 * little-endian integers. The CRC runs from the most significant bit, starts at 0xFFFFFFFF and has
 * no final inversion. Its table is built at compile time. The read and write helpers do no length
 * checks of their own, so callers must make sure the bytes exist.
 */
#include "comlib/FrameFormat.h"

#include <array>

namespace ComLib {

namespace {

constexpr uint32_t polynomial = 0x04C11DB7u;

// Folds the polynomial in whenever a set top bit is shifted out. For 0x01000000, seven shifts give
// 0x80000000 and the eighth yields 0x04C11DB7.
constexpr uint32_t shiftOutEightBits(uint32_t crc)
{
    for (int bit = 0; bit < 8; ++bit)
        crc = (crc & 0x80000000u) ? (crc << 1) ^ polynomial : crc << 1;
    return crc;
}

constexpr std::array<uint32_t, 256> makeByteTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = shiftOutEightBits(i << 24);
    return table;
}

constexpr std::array<uint32_t, 256> byteTable = makeByteTable();

// The cast keeps bytes from 0x80 up from being sign-extended, which would corrupt the higher bits
// when bytes are combined.
uint8_t byteAt(const QByteArray& bytes, int offset)
{
    return static_cast<uint8_t>(bytes.at(offset));
}

}

uint32_t crc32Mpeg2UpdateByte(uint32_t crc, uint8_t byte)
{
    return (crc << 8) ^ byteTable[((crc >> 24) ^ byte) & 0xFFu];
}

// Equals feeding the four bytes of the word highest first, so little-endian words generally give
// another result than crc32Mpeg2() over the same memory.
uint32_t crc32Mpeg2UpdateWord(uint32_t crc, uint32_t word)
{
    crc ^= word;
    for (int step = 0; step < 4; ++step)
        crc = (crc << 8) ^ byteTable[crc >> 24];
    return crc;
}

uint32_t crc32Mpeg2(const char* data, int length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i)
        crc = crc32Mpeg2UpdateByte(crc, static_cast<uint8_t>(data[i]));
    return crc;
}

uint32_t crc32Mpeg2Words(const uint32_t* words, int count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 0; i < count; ++i)
        crc = crc32Mpeg2UpdateWord(crc, words[i]);
    return crc;
}

bool isFrameCrcValid(const QByteArray& frame, int payloadLength)
{
    const int covered = answerHeaderSize + payloadLength;
    // Guarantees that the checksum read below stays inside the frame. Bytes beyond the checksum
    // are ignored.
    if (payloadLength < 0 || frame.size() < covered + checksumSize)
        return false;
    return readU32(frame, covered) == crc32Mpeg2(frame.constData(), covered);
}

uint16_t frameLength(const QByteArray& frame)
{
    return readU16(frame, 2);
}

uint8_t frameType(const QByteArray& frame)
{
    return byteAt(frame, 1);
}

uint32_t readU32(const QByteArray& bytes, int offset)
{
    // Widening before the shift keeps a top byte of 0x80 or more out of the sign bit of int.
    return static_cast<uint32_t>(byteAt(bytes, offset)) | static_cast<uint32_t>(byteAt(bytes, offset + 1)) << 8 |
        static_cast<uint32_t>(byteAt(bytes, offset + 2)) << 16 | static_cast<uint32_t>(byteAt(bytes, offset + 3)) << 24;
}

uint16_t readU16(const QByteArray& bytes, int offset)
{
    return static_cast<uint16_t>(byteAt(bytes, offset) | byteAt(bytes, offset + 1) << 8);
}

int16_t readI16(const QByteArray& bytes, int offset)
{
    return static_cast<int16_t>(readU16(bytes, offset));
}

void writeU16(char* buffer, int offset, uint16_t value)
{
    buffer[offset] = static_cast<char>(value & 0xFF);
    buffer[offset + 1] = static_cast<char>(value >> 8);
}

void writeU24(char* buffer, int offset, uint32_t value)
{
    writeU16(buffer, offset, static_cast<uint16_t>(value & 0xFFFF));
    buffer[offset + 2] = static_cast<char>((value >> 16) & 0xFF);
}

void writeU32(char* buffer, int offset, uint32_t value)
{
    writeU16(buffer, offset, static_cast<uint16_t>(value & 0xFFFF));
    writeU16(buffer, offset + 2, static_cast<uint16_t>(value >> 16));
}

}
