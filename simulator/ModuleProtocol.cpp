/*
 * Builds the module's replies, wraps them into checksummed answer frames and checks the checksum
 * of incoming command frames.
 */
#include "ModuleProtocol.h"

#include "comlib/FrameFormat.h"

#include <algorithm>

namespace ModuleProtocol {

Reply Reply::ack()
{
    return Reply{uint8_t(Answer::Ack), QByteArray()};
}

Reply Reply::nack()
{
    return Reply{uint8_t(Answer::Nack), QByteArray()};
}

Reply Reply::of(Answer type, const QByteArray& payload)
{
    return Reply{uint8_t(type), payload};
}

QByteArray answerFrame(uint8_t type, const QByteArray& payload)
{
    const int covered = answerHeaderSize + payload.size();
    QByteArray frame(covered + checksumSize, '\0');
    frame[0] = char(answerStart);
    frame[1] = char(type);
    ComLib::writeU16(frame.data(), 2, uint16_t(payload.size()));
    std::copy(payload.cbegin(), payload.cend(), frame.begin() + answerHeaderSize);
    // The CRC covers header and payload, so it comes last; a 2-byte payload gives covered = 6 and
    // a 10-byte frame.
    ComLib::writeU32(frame.data(), covered, ComLib::crc32Mpeg2(frame.constData(), covered));
    return frame;
}

// Expects a whole 14-byte frame, as the checksum sits in its last four bytes.
bool isCommandChecksumValid(const QByteArray& frame)
{
    return ComLib::crc32Mpeg2(frame.constData(), commandChecksumOffset) ==
        ComLib::readU32(frame, commandChecksumOffset);
}

}
