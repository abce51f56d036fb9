/*
 * Joins the model to the transport and puts a lock around the model, which has none of its own.
 * Command frames reach the model on the transport's thread, while callers read and change it from
 * theirs; modelMutex keeps the two apart. The transport calls the handler with its own mutex held,
 * so the order is transport first, then model. Nothing here may call the transport while holding
 * modelMutex, or the two threads could block each other.
 */
#include "SimulatedModule.h"

// The result is returned by value, since a reference into the state would outlive the lock.
template <typename Result, typename Read> Result SimulatedModule::read(Read reading) const
{
    std::lock_guard<std::mutex> lock(modelMutex);
    return reading(model.state());
}

// The whole change happens under one lock, so a command sees all of it or nothing.
template <typename Change> void SimulatedModule::change(Change changing)
{
    std::lock_guard<std::mutex> lock(modelMutex);
    changing(model.state());
}

// The handler captures this, but it runs only once start() has created the transport's thread,
// when all members exist.
SimulatedModule::SimulatedModule(Product product)
    : model(product), transport([this](const QByteArray& frame, qint64 msecs) {
          std::lock_guard<std::mutex> lock(modelMutex);
          // The model counts in seconds: 1500 ms becomes 1.5.
          return model.execute(frame, msecs / 1000.0);
      })
{
}

SimulatedModule::~SimulatedModule()
{
    // Joins the thread before any member is destroyed, as the handler uses both the model and its
    // mutex.
    stop();
}

bool SimulatedModule::start(const QString& linkPath)
{
    return transport.start(linkPath);
}

// Waits for the thread to end, so it must not be called with modelMutex held: a command being
// carried out may need it.
void SimulatedModule::stop()
{
    transport.stop();
}

bool SimulatedModule::isRunning() const
{
    return transport.isRunning();
}

QString SimulatedModule::portPath() const
{
    return transport.portPath();
}

QString SimulatedModule::slavePath() const
{
    return transport.slavePath();
}

void SimulatedModule::setFirmwareRelease(uint8_t major, uint16_t build, uint8_t minor)
{
    // One change for all three fields, so a release answer cannot mix old and new numbers.
    change([=](ModuleState& state) {
        state.releaseMajor = major;
        state.releaseBuild = build;
        state.releaseMinor = minor;
    });
}

void SimulatedModule::setProduct(Product product)
{
    std::lock_guard<std::mutex> lock(modelMutex);
    model.setProduct(product);
}

SimulatedModule::Product SimulatedModule::product() const
{
    return read<Product>([](const ModuleState& state) { return state.product; });
}

void SimulatedModule::setTemperature(int16_t centiDegrees)
{
    change([=](ModuleState& state) { state.temperature = centiDegrees; });
}

void SimulatedModule::setValidPixelRegion(uint8_t length, uint8_t width)
{
    std::lock_guard<std::mutex> lock(modelMutex);
    model.setValidPixelRegion(length, width);
}

void SimulatedModule::setProductionInformation(uint8_t year, uint8_t week)
{
    change([=](ModuleState& state) {
        state.productionYear = year;
        state.productionWeek = week;
    });
}

void SimulatedModule::setGuardCode(uint32_t guardCode)
{
    // Only the low 24 bits are kept: 0x125AA5C3 is stored as 0x5AA5C3.
    change([=](ModuleState& state) { state.guardCode = guardCode & 0xFFFFFFu; });
}

// The model owns the scene from here on. A caller that keeps a raw pointer to it shares it with
// the transport's thread, outside this lock.
void SimulatedModule::setScene(std::unique_ptr<ModuleScene> scene)
{
    std::lock_guard<std::mutex> lock(modelMutex);
    model.setScene(std::move(scene));
}

void SimulatedModule::setBaudRate(int baud)
{
    transport.setBaudRate(baud);
}

bool SimulatedModule::setLogFile(const QString& path)
{
    return transport.setLogFile(path);
}

void SimulatedModule::setFault(uint8_t commandCode, const Fault& fault)
{
    transport.setFault(commandCode, fault);
}

void SimulatedModule::setFaultForEveryCommand(const Fault& fault)
{
    transport.setFaultForEveryCommand(fault);
}

void SimulatedModule::clearFaults()
{
    transport.clearFaults();
}

// This getter and those after it lock once per call, so two calls in a row may have a command
// carried out between them.
uint16_t SimulatedModule::integrationTime3d() const
{
    return read<uint16_t>([](const ModuleState& state) { return state.integrationTime; });
}

uint8_t SimulatedModule::modulationFrequencyIndex() const
{
    return read<uint8_t>([](const ModuleState& state) { return state.modulationIndex; });
}

bool SimulatedModule::chipEnabled() const
{
    return read<bool>([](const ModuleState& state) { return state.chipOn; });
}

uint8_t SimulatedModule::mode() const
{
    return read<uint8_t>([](const ModuleState& state) { return state.sensorMode; });
}

uint8_t SimulatedModule::dllStep() const
{
    return read<uint8_t>([](const ModuleState& state) { return state.dllStep; });
}

uint8_t SimulatedModule::integrationMode() const
{
    return read<uint8_t>([](const ModuleState& state) { return state.integrationMode; });
}

uint16_t SimulatedModule::filterThreshold() const
{
    return read<uint16_t>([](const ModuleState& state) { return state.filterThreshold; });
}

uint16_t SimulatedModule::filterFactor() const
{
    return read<uint16_t>([](const ModuleState& state) { return state.filterFactor; });
}

uint8_t SimulatedModule::registerValue(uint8_t address, uint8_t page) const
{
    return read<uint8_t>([=](const ModuleState& state) { return state.registerValue(address, page); });
}

int SimulatedModule::pixelCount() const
{
    std::lock_guard<std::mutex> lock(modelMutex);
    return model.pixelCount();
}

int SimulatedModule::dcsSampleBytes() const
{
    return read<int>([](const ModuleState& state) { return state.wideDcs ? 4 : 2; });
}

QByteArray SimulatedModule::firmwareImage() const
{
    std::lock_guard<std::mutex> lock(modelMutex);
    return model.firmwareImage();
}

QByteArray SimulatedModule::calibrationImage() const
{
    return read<QByteArray>([](const ModuleState& state) { return state.calibrationImage; });
}

void SimulatedModule::setCalibrationImage(const QByteArray& image)
{
    // Capturing by reference is enough, because change() runs the lambda before it returns.
    change([&image](ModuleState& state) { state.calibrationImage = image; });
}

QList<SimulatedModule::LoggedFrame> SimulatedModule::receivedFrames() const
{
    return transport.receivedFrames();
}

// Lists codes in order of arrival, repeats included, and also those of frames whose checksum
// failed. Logged frames are 14 bytes long, so byte 1 exists.
QList<uint8_t> SimulatedModule::receivedCommandCodes() const
{
    QList<uint8_t> codes;
    for (const LoggedFrame& frame : receivedFrames())
        codes.append(uint8_t(frame.bytes.at(1)));
    return codes;
}

void SimulatedModule::clearLog()
{
    transport.clearLog();
}

// Takes no modelMutex, which the handler needs to finish a frame. Once this returns true, the
// getters show the effect of the counted commands that were carried out.
bool SimulatedModule::waitForFrames(int count, int timeoutMs) const
{
    return transport.waitForFrames(count, timeoutMs);
}

qint64 SimulatedModule::transferMicros(int bytes, int baud)
{
    return ModuleTransport::transferMicros(bytes, baud);
}

// An empty payload gives 8 bytes: the header and the checksum.
QByteArray SimulatedModule::answerFrame(uint8_t type, const QByteArray& payload)
{
    return ModuleProtocol::answerFrame(type, payload);
}
