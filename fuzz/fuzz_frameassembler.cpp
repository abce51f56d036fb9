// Feeds arbitrary chunks of bytes, mixed with well-formed answer frames, into the device link's frame
// assembler and checks every step against the assembly rules: the buffer never holds more than one
// frame under assembly, a frame is handed on only whole and with a good checksum, and it has left the
// buffer by the time it is handed on.
#include "comlib/FrameFormat.h"
#include "comlib/SerialConnection.h"

#include <QCoreApplication>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <memory>

namespace {
constexpr uint8_t answerStartByte = 0xFA;
constexpr int answerOverhead = 8;

struct Expectation
{
    bool emitted = false;
    uint8_t type = 0;
    QByteArray payload;
    QByteArray bufferAfter;
};

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The rules the assembler must follow, written out independently of it.
Expectation expectedStep(const QByteArray& buffer)
{
    Expectation expectation;
    if (buffer.isEmpty())
        return expectation;
    if (uint8_t(buffer.at(0)) != answerStartByte)
        return expectation;
    expectation.bufferAfter = buffer;
    if (buffer.size() < 4)
        return expectation;
    const int length = ComLib::frameLength(buffer);
    if (buffer.size() < length + answerOverhead)
        return expectation;
    expectation.bufferAfter.clear();
    expectation.emitted = ComLib::isFrameCrcValid(buffer, length);
    expectation.type = ComLib::frameType(buffer);
    expectation.payload = buffer.mid(4, length);
    return expectation;
}

bool holdsAtMostOnePartialFrame(const QByteArray& buffer)
{
    if (buffer.isEmpty())
        return true;
    if (uint8_t(buffer.at(0)) != answerStartByte)
        return false;
    return buffer.size() < 4 || buffer.size() < ComLib::frameLength(buffer) + answerOverhead;
}

QByteArray goodFrame(uint8_t type, const QByteArray& payload)
{
    QByteArray frame(4 + payload.size(), '\0');
    frame[0] = char(answerStartByte);
    frame[1] = char(type);
    ComLib::writeU16(frame.data(), 2, uint16_t(payload.size()));
    std::copy(payload.cbegin(), payload.cend(), frame.begin() + 4);
    QByteArray crc(4, '\0');
    ComLib::writeU32(crc.data(), 0, ComLib::crc32Mpeg2(frame.constData(), frame.size()));
    return frame + crc;
}

QByteArray nextChunk(FuzzedDataProvider& input)
{
    if (input.ConsumeBool()) {
        const uint8_t type = input.ConsumeIntegral<uint8_t>();
        return goodFrame(type, QByteArray::fromStdString(input.ConsumeRandomLengthString(600)));
    }
    return QByteArray::fromStdString(input.ConsumeRandomLengthString(700));
}

struct Receiver
{
    const QByteArray* buffer = nullptr;
    int count = 0;
    uint8_t type = 0;
    QByteArray payload;
};
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ComLib::SerialConnection connection;
    static Receiver receiver;
    static const QMetaObject::Connection signal = QObject::connect(
        &connection, &ComLib::SerialConnection::receivedData, [](const QByteArray* array, uint8_t type) {
            require(receiver.buffer->isEmpty());
            ++receiver.count;
            receiver.type = type;
            receiver.payload = QByteArray(array->constData(), array->size());
        });
    Q_UNUSED(signal);

    FuzzedDataProvider input(data, size);
    QByteArray buffer;
    receiver.buffer = &buffer;
    while (input.remaining_bytes() > 0) {
        const QByteArray chunk = nextChunk(input);
        // Pieces as small as one byte, the way a serial port may deliver them.
        for (int offset = 0; offset < chunk.size();) {
            const int piece = input.ConsumeIntegralInRange<int>(1, std::max(1, chunk.size() - offset));
            buffer.append(chunk.mid(offset, piece));
            offset += piece;

            const Expectation expectation = expectedStep(buffer);
            receiver.count = 0;
            connection.processRxBuffer(&buffer);
            require(receiver.count == (expectation.emitted ? 1 : 0));
            require(!expectation.emitted ||
                    (receiver.type == expectation.type && receiver.payload == expectation.payload));
            require(buffer == expectation.bufferAfter);
            require(holdsAtMostOnePartialFrame(buffer));
        }
    }
    return 0;
}
