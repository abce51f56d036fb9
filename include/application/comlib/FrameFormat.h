#ifndef COMLIB_FRAMEFORMAT_H
#define COMLIB_FRAMEFORMAT_H

#include <QByteArray>
#include <cstdint>

// The frame layout, checksum and little-endian helpers shared by every frame builder and decoder of the
// device link.
namespace ComLib {

// Command frame, host to module: start byte, command code, payload, checksum of the bytes before it.
constexpr int commandFrameSize = 14;
constexpr uint8_t commandStartByte = 0xF5;
constexpr int commandPayloadOffset = 2;
constexpr int commandPayloadSize = 8;
constexpr int commandChecksumOffset = commandPayloadOffset + commandPayloadSize;

// Answer frame, module to host: start byte, answer type, 16-bit payload length, payload, checksum.
constexpr uint8_t answerStartByte = 0xFA;
constexpr int answerHeaderSize = 4;
constexpr int checksumSize = 4;
constexpr int answerOverhead = answerHeaderSize + checksumSize;

uint32_t crc32Mpeg2(const char* data, int length);
// No caller in the program: the word-wise checksum, kept with the byte-wise one.
uint32_t crc32Mpeg2Words(const uint32_t* words, int count);
uint32_t crc32Mpeg2UpdateByte(uint32_t crc, uint8_t byte);
uint32_t crc32Mpeg2UpdateWord(uint32_t crc, uint32_t word);

bool isFrameCrcValid(const QByteArray& frame, int payloadLength);
uint16_t frameLength(const QByteArray& frame);
uint8_t frameType(const QByteArray& frame);

uint32_t readU32(const QByteArray& bytes, int offset);
uint16_t readU16(const QByteArray& bytes, int offset);
int16_t readI16(const QByteArray& bytes, int offset);

void writeU16(char* buffer, int offset, uint16_t value);
void writeU24(char* buffer, int offset, uint32_t value);
void writeU32(char* buffer, int offset, uint32_t value);

}

#endif
