#ifndef LINKTESTSUPPORT_H
#define LINKTESTSUPPORT_H

#include "ModuleFixture.h"
#include "SimulatedModule.h"
#include "comlib/CommunicationLineaQuadra740.h"
#include "comlib/FrameFormat.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <cstdint>

// Collects the program's debug lines while it lives.
class DebugLog
{
public:
    DebugLog()
    {
        QMutexLocker locker(&mutex());
        lines().clear();
        previous = qInstallMessageHandler(&DebugLog::handle);
    }
    ~DebugLog() { qInstallMessageHandler(previous); }
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    QStringList messages() const
    {
        QMutexLocker locker(&mutex());
        return lines();
    }
    bool contains(const QString& line) const { return messages().contains(line); }
    void clear()
    {
        QMutexLocker locker(&mutex());
        lines().clear();
    }

private:
    static QStringList& lines()
    {
        static QStringList collected;
        return collected;
    }
    static QMutex& mutex()
    {
        static QMutex lock;
        return lock;
    }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker locker(&mutex());
        lines().append(message);
    }

    QtMessageHandler previous = nullptr;
};

// A command frame as the host must put it on the wire: code, payload bytes, zero padding, checksum.
inline QByteArray expectedCommandFrame(uint8_t code, const QByteArray& payload = QByteArray())
{
    QByteArray frame(14, '\0');
    frame[0] = char(0xF5);
    frame[1] = char(code);
    frame.replace(2, payload.size(), payload);
    ComLib::writeU32(frame.data(), 10, ComLib::crc32Mpeg2(frame.constData(), 10));
    return frame;
}

inline QList<QByteArray> receivedCommandBytes(const SimulatedModule& module)
{
    QList<QByteArray> frames;
    for (const SimulatedModule::LoggedFrame& logged : module.receivedFrames())
        frames.append(logged.bytes);
    return frames;
}

// Scans the ports of KESTROVA_PORTS and opens the first module found.
inline bool openFirstModule(ComLib::Communication& device)
{
    return !device.getDeviceList().isEmpty() && device.openDevice(0);
}

// An imager module, opened through the device object, with an empty command log.
struct OpenLink
{
    ModuleFixture fixture;
    ComLib::CommunicationLineaQuadra740 device;
    bool opened = false;

    OpenLink()
    {
        opened = fixture.isValid() && openFirstModule(device);
        fixture.module().clearLog();
    }
    SimulatedModule& module() { return fixture.module(); }
};

#endif
