#ifndef SIMULATEDMODULE_H
#define SIMULATEDMODULE_H

#include "ModuleFault.h"
#include "ModuleModel.h"
#include "ModuleProtocol.h"
#include "ModuleScene.h"
#include "ModuleTransport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>

// Stand-in for the sensor module: its model (firmware, flash, scene) answering the host's command frames
// on a pseudo-terminal through its transport, served from a thread of its own. Every setter and getter
// may be called while it runs.
class SimulatedModule
{
public:
    using Product = ModuleState::Product;
    using Fault = ModuleFault;
    using LoggedFrame = ModuleTransport::LoggedFrame;

    static constexpr uint32_t defaultGuardCode = ModuleProtocol::defaultGuardCode;
    static constexpr int commandFrameSize = ModuleProtocol::commandFrameSize;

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
    void setScene(std::unique_ptr<ModuleScene> scene); // the live scene until then
    void setBaudRate(int baud);
    bool setLogFile(const QString& path); // appends a line per received frame: msecs and hex bytes

    void setFault(uint8_t commandCode, const Fault& fault);
    void setFaultForEveryCommand(const Fault& fault);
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
    template <typename Result, typename Read> Result read(Read reading) const;
    template <typename Change> void change(Change changing);

    mutable std::mutex modelMutex; // the transport's thread and the callers share the model
    ModuleModel model;
    ModuleTransport transport;
};

#endif
