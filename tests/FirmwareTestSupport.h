#ifndef FIRMWARETESTSUPPORT_H
#define FIRMWARETESTSUPPORT_H

#include "LinkTestSupport.h"
#include "SimulatedModule.h"
#include "WireLog.h"
#include "comlib/FrameFormat.h"
#include "comlib/PortableSleep.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// A firmware download as the simulated module sees it.

// The download's 7 s start pause is divided by this in the tests that do not measure it.
constexpr unsigned int startPauseDivisor = 100;

// The start pause at its full length while this lives.
class FullStartPause
{
public:
    FullStartPause() { ComLib::PortableSleep::setDivisor(1); }
    ~FullStartPause() { ComLib::PortableSleep::setDivisor(startPauseDivisor); }
    FullStartPause(const FullStartPause&) = delete;
    FullStartPause& operator=(const FullStartPause&) = delete;
};

inline QByteArray tenByteImage()
{
    return QByteArray::fromHex("00112233445566778899");
}

// Prepare, start with guard code and size, the image in packets of four bytes at contiguous offsets (the
// last one's rest zero), end.
inline QList<QByteArray> downloadFrames(const QByteArray& image)
{
    QByteArray start(8, '\0');
    ComLib::writeU24(start.data(), 1, SimulatedModule::defaultGuardCode);
    ComLib::writeU32(start.data(), 4, uint32_t(image.size()));
    QList<QByteArray> frames{expectedCommandFrame(0x44), expectedCommandFrame(0x45, start)};
    for (int offset = 0; offset < image.size(); offset += 4) {
        QByteArray data(4, '\1');
        ComLib::writeU24(data.data(), 1, uint32_t(offset));
        frames.append(expectedCommandFrame(0x45, data + image.mid(offset, 4)));
    }
    frames.append(expectedCommandFrame(0x45, QByteArray(1, '\2')));
    return frames;
}

// Prepare, start with guard code and size, data at offsets 0, 4 and 8 with 4, 4 and 2 bytes, end.
inline QList<QByteArray> tenByteDownloadFrames()
{
    const auto packet = [](const char* hex) { return expectedCommandFrame(0x45, QByteArray::fromHex(hex)); };
    return {expectedCommandFrame(0x44), packet("00c3a55a0a000000"), packet("0100000000112233"),
            packet("0104000044556677"), packet("0108000088990000"), packet("02")};
}

// The download's own frames (0x44 and 0x45) among those the module received.
inline QList<QByteArray> receivedDownloadFrames(const SimulatedModule& module)
{
    QList<QByteArray> frames;
    for (const SimulatedModule::LoggedFrame& logged : module.receivedFrames()) {
        const auto code = uint8_t(logged.bytes.at(1));
        if (code == 0x44 || code == 0x45)
            frames.append(logged.bytes);
    }
    return frames;
}

// The milliseconds between the prepare command and the start packet.
inline qint64 startPauseMs(const SimulatedModule& module)
{
    const QList<SimulatedModule::LoggedFrame> frames = module.receivedFrames();
    return frames.size() < 2 ? -1 : frames.at(1).msecs - frames.at(0).msecs;
}

// The commands that followed the download's own (0x44 and 0x45).
inline QStringList commandsAfterDownload(const SimulatedModule& module)
{
    QStringList wire = describeCommands(module);
    while (!wire.isEmpty() && (wire.first() == "44" || wire.first() == "45"))
        wire.removeFirst();
    return wire;
}

#endif
