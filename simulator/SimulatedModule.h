#ifndef SIMULATEDMODULE_H
#define SIMULATEDMODULE_H

#include "FlashTransfer.h"
#include "SimulatedScene.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

// Stand-in for the sensor module's firmware: answers the host's command frames on a pseudo-terminal,
// served from a thread of its own. Every setter and getter may be called while it runs.
class SimulatedModule
{
public:
    enum class Product
    {
        Range,
        Imager
    };

    // Misbehaviour for the answers to one command code. Nack refuses the command (it is not carried
    // out); every other kind carries the command out and changes only how (or whether) it is answered.
    struct Fault
    {
        enum Kind
        {
            None,
            Nack,
            Silence,
            Delay,
            Chunked,
            BadChecksum,
            LeadingNoise,
            RawBytes
        };
        Kind kind = None;
        int delayMs = 0; // Delay: before the answer; Chunked and LeadingNoise: the pause between writes
        int chunkSize = 1; // Chunked: bytes per write
        QByteArray raw; // RawBytes: sent instead of the answer; LeadingNoise: the noise (default bytes if empty)
        int times = -1; // answers it applies to before it clears itself; -1 = until cleared

        static Fault nack();
        static Fault silence();
        static Fault delay(int ms);
        static Fault chunked(int size, int pauseMs = 5);
        static Fault badChecksum();
        static Fault leadingNoise(const QByteArray& noise = QByteArray(), int pauseMs = 20);
        static Fault rawBytes(const QByteArray& bytes);
    };

    struct LoggedFrame
    {
        qint64 msecs = 0; // since start()
        QByteArray bytes; // the 14 bytes as received
        bool checksumValid = false;
    };

    static constexpr uint32_t defaultGuardCode = 0x5AA5C3;
    static constexpr int commandFrameSize = 14;

    explicit SimulatedModule(Product product = Product::Imager);
    ~SimulatedModule();
    SimulatedModule(const SimulatedModule&) = delete;
    SimulatedModule& operator=(const SimulatedModule&) = delete;

    bool start(const QString& linkPath = QString());
    void stop();
    bool isRunning() const;
    QString portPath() const;
    QString slavePath() const;

    void setFirmwareRelease(uint8_t major, uint16_t build, uint8_t minor);
    void setProduct(Product product);
    Product product() const;
    void setTemperature(int16_t centiDegrees);
    void setValidPixelRegion(uint8_t length, uint8_t width);
    void setProductionInformation(uint8_t year, uint8_t week);
    void setGuardCode(uint32_t guardCode);
    void setBaudRate(int baud);
    bool setLogFile(const QString& path); // appends a line per received frame: msecs and hex bytes

    void setFault(uint8_t commandCode, const Fault& fault);
    void clearFaults();

    // Module state as the host's commands left it.
    uint16_t integrationTime3d() const;
    uint8_t modulationFrequencyIndex() const;
    bool chipEnabled() const;
    uint8_t mode() const;
    uint8_t dllStep() const;
    uint8_t integrationMode() const;
    uint16_t filterThreshold() const;
    uint16_t filterFactor() const;
    uint8_t registerValue(uint8_t address, uint8_t page) const;
    int pixelCount() const;
    int dcsSampleBytes() const; // width of the DCS samples in answers 7 and 8: 2 or 4

    QByteArray firmwareImage() const; // the image of the last complete firmware download
    QByteArray calibrationImage() const; // answered to 0x43
    void setCalibrationImage(const QByteArray& image);

    QList<LoggedFrame> receivedFrames() const;
    QList<uint8_t> receivedCommandCodes() const;
    void clearLog();
    // Waits until the log holds at least count frames, processing Qt events meanwhile.
    bool waitForFrames(int count, int timeoutMs = 5000) const;

    // Time the link needs for bytes at baud, 10 bits a byte.
    static qint64 transferMicros(int bytes, int baud);
    static QByteArray answerFrame(uint8_t type, const QByteArray& payload);

private:
    struct Answer
    {
        uint8_t type = 0;
        QByteArray payload;
    };

    bool linkTo(const QString& linkPath);
    void closeDescriptors();
    void serve();
    void receive(const char* data, int length);
    void takeFrame(const QByteArray& frame);
    Answer execute(const QByteArray& frame);
    Answer executeFlashPacket(FlashTransfer& transfer, const QByteArray& frame, QByteArray& image);
    QByteArray measurementPayload(uint8_t answerType) const;
    QByteArray encodePixels(uint8_t answerType, const QVector<SimulatedScene::Pixel>& pixels) const;
    void appendDcs(QByteArray& payload, const QVector<SimulatedScene::Pixel>& pixels, bool unsignedSamples) const;
    void writeLogLine(const LoggedFrame& frame);
    Fault takeFault(uint8_t commandCode);
    void sendAnswer(const Answer& answer, const Fault& fault);
    bool writePaced(const QByteArray& bytes);
    bool pause(int ms);
    bool waitUntil(std::chrono::steady_clock::time_point deadline);
    void resetProductState();
    QByteArray factoryCalibrationImage() const;
    bool writeAll(const char* data, int length);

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

    QByteArray rxPending;
    qint64 rxLastMsecs = 0;
    QList<LoggedFrame> log;
    QHash<uint8_t, Fault> faults;
    std::unique_ptr<QFile> logFile;

    Product productType;
    uint8_t releaseMajor = 3;
    uint16_t releaseBuild = 12;
    uint8_t releaseMinor = 0;
    int16_t temperature = 3250;
    uint8_t validLength = 8;
    uint8_t validWidth = 8;
    uint8_t productionYear = 26;
    uint8_t productionWeek = 14;
    uint32_t guard = defaultGuardCode;
    int baudRate = 0;

    uint16_t integrationTime = 500;
    uint8_t modulationIndex = 1;
    bool chipOn = false;
    uint8_t sensorMode = 0;
    bool wideDcs = false;
    uint8_t dll = 0;
    uint8_t integrationModeValue = 1;
    uint16_t threshold = 0;
    uint16_t factor = 0;
    QMap<uint16_t, uint8_t> registers;
    bool updatePrepared = false;
    FlashTransfer firmwareTransfer{1u << 24};
    FlashTransfer calibrationTransfer{4096};
    QByteArray firmware;
    QByteArray calibration;
};

#endif
