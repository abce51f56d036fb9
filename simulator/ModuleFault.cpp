/*
 * Builds the faults the simulated module can be given and applies them to its answers. The
 * factories fill in the fields their kind uses; strikes decides, answer by answer, whether the
 * fault acts, and shape or noise supplies the bytes to send. strikes changes the counters, so it
 * must be called once for each answer.
 */
#include "ModuleFault.h"

#include "ModuleProtocol.h"
#include "comlib/FrameFormat.h"

#include <algorithm>

namespace {
const QByteArray defaultNoise = QByteArray::fromHex("00133700");
}

ModuleFault ModuleFault::of(Kind kind)
{
    ModuleFault fault;
    fault.kind = kind;
    return fault;
}

ModuleFault ModuleFault::nack()
{
    return of(Nack);
}

ModuleFault ModuleFault::silence()
{
    return of(Silence);
}

ModuleFault ModuleFault::delay(int ms)
{
    ModuleFault fault = of(Delay);
    fault.delayMs = ms;
    return fault;
}

ModuleFault ModuleFault::chunked(int size, int pauseMs)
{
    ModuleFault fault = of(Chunked);
    fault.chunkSize = size;
    fault.delayMs = pauseMs;
    return fault;
}

ModuleFault ModuleFault::badChecksum()
{
    return of(BadChecksum);
}

ModuleFault ModuleFault::leadingNoise(const QByteArray& noise, int pauseMs)
{
    ModuleFault fault = of(LeadingNoise);
    fault.raw = noise;
    fault.delayMs = pauseMs;
    return fault;
}

ModuleFault ModuleFault::rawBytes(const QByteArray& bytes)
{
    ModuleFault fault = of(RawBytes);
    fault.raw = bytes;
    return fault;
}

ModuleFault ModuleFault::truncated(int keepBytes)
{
    ModuleFault fault = of(Truncated);
    fault.keepBytes = keepBytes;
    return fault;
}

ModuleFault ModuleFault::wrongType(uint8_t type)
{
    ModuleFault fault = of(WrongType);
    fault.answerType = type;
    return fault;
}

bool ModuleFault::strikes()
{
    if (kind == None || isSpent())
        return false;
    ++seen;
    // With after = 2 and every = 3 the fault strikes answers 5, 8, 11 and so on; max keeps an
    // every of 0 from dividing by zero.
    const bool struck = seen > after && (seen - after) % std::max(1, every) == 0;
    if (struck && times > 0)
        --times;
    return struck;
}

bool ModuleFault::isSpent() const
{
    // A negative count never gets here as 0, because strikes counts down only positive values.
    return times == 0;
}

QByteArray ModuleFault::shape(const QByteArray& answer) const
{
    switch (kind) {
    case BadChecksum: {
        QByteArray bytes = answer;
        // Flipping every bit of the last checksum byte makes it differ from the right one whatever
        // its value.
        bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0xFF);
        return bytes;
    }
    case RawBytes: return raw;
    case Truncated: return answer.left(keepBytes < 0 ? answer.size() / 2 : std::min(keepBytes, answer.size()));
    case WrongType: {
        // Only the payload is taken over; the frame around it is built anew for the other type.
        const int length = ComLib::frameLength(answer);
        return ModuleProtocol::answerFrame(answerType, answer.mid(ModuleProtocol::answerHeaderSize, length));
    }
    default: return answer;
    }
}

QByteArray ModuleFault::noise() const
{
    return raw.isEmpty() ? defaultNoise : raw;
}
