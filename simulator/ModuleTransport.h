#ifndef MODULETRANSPORT_H
#define MODULETRANSPORT_H

#include "ModuleFault.h"
#include "ModuleProtocol.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The simulated module's side of the wire: a pseudo-terminal served from a thread of its own, that cuts
// the host's bytes into command frames, logs each, hands the good ones to the module's model and writes
// the replies back, paced like the bridge and shaped by the faults. It knows nothing of what commands mean.
// Every setter and getter may be called while it runs.
class ModuleTransport
{
public:
    struct LoggedFrame
    {
        qint64 msecs = 0; // since start()
        QByteArray bytes; // the 14 bytes as received
        bool checksumValid = false;
    };

    // Carries out one command frame with a good checksum; msecs since start().
    using Handler = std::function<ModuleProtocol::Reply(const QByteArray& frame, qint64 msecs)>;

    explicit ModuleTransport(Handler handler);
    ~ModuleTransport();
    ModuleTransport(const ModuleTransport&) = delete;
    ModuleTransport& operator=(const ModuleTransport&) = delete;

    bool start(const QString& linkPath = QString());
    void stop();
    bool isRunning() const;
    QString portPath() const;
    QString slavePath() const;

    void setBaudRate(int baud);
    bool setLogFile(const QString& path); // appends a line per received frame: msecs and hex bytes

    void setFault(uint8_t commandCode, const ModuleFault& fault);
    void setFaultForEveryCommand(const ModuleFault& fault); // counts the answers to all commands
    void clearFaults();

    QList<LoggedFrame> receivedFrames() const;
    void clearLog();
    bool waitForFrames(int count, int timeoutMs) const;

    // Time the link needs for bytes at baud, 10 bits a byte.
    static qint64 transferMicros(int bytes, int baud);

private:
    bool linkTo(const QString& linkPath);
    void closeDescriptors();
    void serve();
    void receive(const char* data, int length);
    void takeFrame(const QByteArray& frame);
    void writeLogLine(const LoggedFrame& frame);
    ModuleFault takeFault(uint8_t commandCode);
    void sendAnswer(const QByteArray& answer, const ModuleFault& fault);
    bool writeChunked(const QByteArray& bytes, const ModuleFault& fault);
    bool writePaced(const QByteArray& bytes);
    bool writeAll(const char* data, int length);
    bool pause(int ms);
    bool waitUntil(std::chrono::steady_clock::time_point deadline);

    const Handler handler;
    mutable std::mutex mutex;
    mutable std::condition_variable logChanged;
    std::thread server;
    std::atomic<bool> running{false};
    int masterFd = -1;
    int slaveFd = -1;
    int wakeFd[2] = {-1, -1};
    QString slave;
    QString link;
    QElapsedTimer clock;
    int baudRate = 0;

    QByteArray rxPending;
    qint64 rxLastMsecs = 0;
    QList<LoggedFrame> log;
    std::unique_ptr<QFile> logFile;
    QHash<uint8_t, ModuleFault> faults;
    ModuleFault everyCommandFault;
};

#endif
