#include "SimulatedModule.h"

#include "SimulatedScene.h"
#include "comlib/FrameFormat.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cmath>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
constexpr uint8_t answerAck = 0;
constexpr uint8_t answerNack = 1;
constexpr int partialFrameTimeoutMs = 100;
constexpr int imagerCalibrationSize = 1676;
constexpr int rangeCalibrationSize = 172;
constexpr double ambientLevel = 200.0;
constexpr double dcsMidScale = 2048.0;
const QByteArray defaultNoise = QByteArray::fromHex("00133700");

uint8_t byteAt(const QByteArray& frame, int offset)
{
    return uint8_t(frame.at(offset));
}

QByteArray twoBytes(uint8_t first, uint8_t second)
{
    QByteArray bytes;
    bytes.append(char(first)).append(char(second));
    return bytes;
}

uint32_t readU24(const QByteArray& frame, int offset)
{
    return ComLib::readU32(frame, offset) & 0xFFFFFFu;
}

void setCloseOnExec(int fd)
{
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

template <typename T> void appendLittleEndian(QByteArray& bytes, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes.append(char((uint64_t(value) >> (8 * i)) & 0xFF));
}

template <typename T> T clampTo(double value)
{
    return T(std::clamp<double>(std::lround(value), double(std::numeric_limits<T>::min()),
                                double(std::numeric_limits<T>::max())));
}
}

SimulatedModule::Fault SimulatedModule::Fault::nack()
{
    return Fault{Nack, 0, 1, QByteArray(), -1};
}

SimulatedModule::Fault SimulatedModule::Fault::silence()
{
    return Fault{Silence, 0, 1, QByteArray(), -1};
}

SimulatedModule::Fault SimulatedModule::Fault::delay(int ms)
{
    return Fault{Delay, ms, 1, QByteArray(), -1};
}

SimulatedModule::Fault SimulatedModule::Fault::chunked(int size, int pauseMs)
{
    return Fault{Chunked, pauseMs, size, QByteArray(), -1};
}

SimulatedModule::Fault SimulatedModule::Fault::badChecksum()
{
    return Fault{BadChecksum, 0, 1, QByteArray(), -1};
}

SimulatedModule::Fault SimulatedModule::Fault::leadingNoise(const QByteArray& noise, int pauseMs)
{
    return Fault{LeadingNoise, pauseMs, 1, noise, -1};
}

SimulatedModule::Fault SimulatedModule::Fault::rawBytes(const QByteArray& bytes)
{
    return Fault{RawBytes, 0, 1, bytes, -1};
}

SimulatedModule::SimulatedModule(Product product) : productType(product)
{
    resetProductState();
}

SimulatedModule::~SimulatedModule()
{
    stop();
}

bool SimulatedModule::start(const QString& linkPath)
{
    if (running)
        return true;
    if (openpty(&masterFd, &slaveFd, nullptr, nullptr, nullptr) != 0)
        return false;
    termios settings;
    tcgetattr(slaveFd, &settings);
    cfmakeraw(&settings);
    tcsetattr(slaveFd, TCSANOW, &settings);
    fcntl(masterFd, F_SETFL, fcntl(masterFd, F_GETFL) | O_NONBLOCK);
    setCloseOnExec(masterFd);
    setCloseOnExec(slaveFd);
    slave = QString::fromLocal8Bit(ttyname(slaveFd));
    if (pipe2(wakeFd, O_CLOEXEC | O_NONBLOCK) != 0 || !linkTo(linkPath)) {
        closeDescriptors();
        return false;
    }
    clock.start();
    running = true;
    server = std::thread(&SimulatedModule::serve, this);
    return true;
}

bool SimulatedModule::linkTo(const QString& linkPath)
{
    if (linkPath.isEmpty())
        return true;
    if (QFileInfo(linkPath).isSymLink())
        QFile::remove(linkPath);
    if (!QFile::link(slave, linkPath))
        return false;
    link = linkPath;
    return true;
}

void SimulatedModule::stop()
{
    if (!running)
        return;
    running = false;
    const char wake = 1;
    [[maybe_unused]] ssize_t written = write(wakeFd[1], &wake, 1);
    server.join();
    closeDescriptors();
}

void SimulatedModule::closeDescriptors()
{
    for (int* fd : {&masterFd, &slaveFd, &wakeFd[0], &wakeFd[1]}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    if (!link.isEmpty())
        QFile::remove(link);
    link.clear();
}

bool SimulatedModule::isRunning() const
{
    return running;
}

QString SimulatedModule::portPath() const
{
    return link.isEmpty() ? slave : link;
}

QString SimulatedModule::slavePath() const
{
    return slave;
}

void SimulatedModule::setFirmwareRelease(uint8_t major, uint16_t build, uint8_t minor)
{
    std::lock_guard<std::mutex> lock(mutex);
    releaseMajor = major;
    releaseBuild = build;
    releaseMinor = minor;
}

void SimulatedModule::setProduct(Product product)
{
    std::lock_guard<std::mutex> lock(mutex);
    productType = product;
    resetProductState();
}

SimulatedModule::Product SimulatedModule::product() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return productType;
}

void SimulatedModule::resetProductState()
{
    const bool imager = productType == Product::Imager;
    validLength = imager ? SimulatedScene::gridSize : 1;
    validWidth = validLength;
    sensorMode = imager ? 0 : 1;
    wideDcs = !imager;
    calibration = factoryCalibrationImage();
}

QByteArray SimulatedModule::factoryCalibrationImage() const
{
    QByteArray image(productType == Product::Imager ? imagerCalibrationSize : rangeCalibrationSize, '\0');
    image[0] = char(productionYear);
    image[1] = char(productionWeek);
    image[2] = 2;
    image[3] = 1;
    return image;
}

void SimulatedModule::setTemperature(int16_t centiDegrees)
{
    std::lock_guard<std::mutex> lock(mutex);
    temperature = centiDegrees;
}

void SimulatedModule::setValidPixelRegion(uint8_t length, uint8_t width)
{
    std::lock_guard<std::mutex> lock(mutex);
    validLength = std::clamp<uint8_t>(length, 1, SimulatedScene::gridSize);
    validWidth = std::clamp<uint8_t>(width, 1, SimulatedScene::gridSize);
}

void SimulatedModule::setProductionInformation(uint8_t year, uint8_t week)
{
    std::lock_guard<std::mutex> lock(mutex);
    productionYear = year;
    productionWeek = week;
}

void SimulatedModule::setGuardCode(uint32_t guardCode)
{
    std::lock_guard<std::mutex> lock(mutex);
    guard = guardCode & 0xFFFFFFu;
}

void SimulatedModule::setBaudRate(int baud)
{
    std::lock_guard<std::mutex> lock(mutex);
    baudRate = std::max(0, baud);
}

bool SimulatedModule::setLogFile(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    logFile = std::move(file);
    return true;
}

void SimulatedModule::setFault(uint8_t commandCode, const Fault& fault)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (fault.kind == Fault::None)
        faults.remove(commandCode);
    else
        faults.insert(commandCode, fault);
}

void SimulatedModule::clearFaults()
{
    std::lock_guard<std::mutex> lock(mutex);
    faults.clear();
}

uint16_t SimulatedModule::integrationTime3d() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return integrationTime;
}

uint8_t SimulatedModule::modulationFrequencyIndex() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return modulationIndex;
}

bool SimulatedModule::chipEnabled() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return chipOn;
}

uint8_t SimulatedModule::mode() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return sensorMode;
}

uint8_t SimulatedModule::dllStep() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return dll;
}

uint8_t SimulatedModule::integrationMode() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return integrationModeValue;
}

uint16_t SimulatedModule::filterThreshold() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return threshold;
}

uint16_t SimulatedModule::filterFactor() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return factor;
}

uint8_t SimulatedModule::registerValue(uint8_t address, uint8_t page) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return registers.value(uint16_t(page << 8 | address), 0);
}

int SimulatedModule::pixelCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return validLength * validWidth;
}

int SimulatedModule::dcsSampleBytes() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return wideDcs ? 4 : 2;
}

QByteArray SimulatedModule::firmwareImage() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return firmware;
}

QByteArray SimulatedModule::calibrationImage() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return calibration;
}

void SimulatedModule::setCalibrationImage(const QByteArray& image)
{
    std::lock_guard<std::mutex> lock(mutex);
    calibration = image;
}

QList<SimulatedModule::LoggedFrame> SimulatedModule::receivedFrames() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return log;
}

QList<uint8_t> SimulatedModule::receivedCommandCodes() const
{
    QList<uint8_t> codes;
    for (const LoggedFrame& frame : receivedFrames())
        codes.append(byteAt(frame.bytes, 1));
    return codes;
}

void SimulatedModule::clearLog()
{
    std::lock_guard<std::mutex> lock(mutex);
    log.clear();
}

bool SimulatedModule::waitForFrames(int count, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        std::unique_lock<std::mutex> lock(mutex);
        if (log.size() >= count)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        logChanged.wait_for(lock, std::chrono::milliseconds(2));
    }
}

qint64 SimulatedModule::transferMicros(int bytes, int baud)
{
    return baud > 0 ? qint64(bytes) * 10 * 1000000 / baud : 0;
}

QByteArray SimulatedModule::answerFrame(uint8_t type, const QByteArray& payload)
{
    QByteArray frame(8 + payload.size(), '\0');
    frame[0] = char(0xFA);
    frame[1] = char(type);
    ComLib::writeU16(frame.data(), 2, uint16_t(payload.size()));
    std::copy(payload.cbegin(), payload.cend(), frame.begin() + 4);
    ComLib::writeU32(frame.data(), 4 + payload.size(), ComLib::crc32Mpeg2(frame.constData(), 4 + payload.size()));
    return frame;
}

void SimulatedModule::serve()
{
    pollfd descriptors[2] = {{masterFd, POLLIN, 0}, {wakeFd[0], POLLIN, 0}};
    char buffer[512];
    while (running) {
        if (poll(descriptors, 2, partialFrameTimeoutMs) < 0 && errno != EINTR)
            return;
        if (descriptors[1].revents != 0)
            return;
        if ((descriptors[0].revents & POLLIN) == 0)
            continue;
        const ssize_t length = read(masterFd, buffer, sizeof buffer);
        if (length > 0)
            receive(buffer, int(length));
    }
}

void SimulatedModule::receive(const char* data, int length)
{
    const qint64 now = clock.elapsed();
    if (now - rxLastMsecs > partialFrameTimeoutMs)
        rxPending.clear();
    rxLastMsecs = now;
    rxPending.append(data, length);
    while (true) {
        const int start = rxPending.indexOf(char(0xF5));
        rxPending.remove(0, start < 0 ? rxPending.size() : start);
        if (rxPending.size() < commandFrameSize)
            return;
        takeFrame(rxPending.left(commandFrameSize));
        rxPending.remove(0, commandFrameSize);
    }
}

void SimulatedModule::takeFrame(const QByteArray& frame)
{
    const uint8_t code = byteAt(frame, 1);
    const bool valid = ComLib::crc32Mpeg2(frame.constData(), 10) == ComLib::readU32(frame, 10);
    Answer answer;
    Fault fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const LoggedFrame logged{clock.elapsed(), frame, valid};
        log.append(logged);
        writeLogLine(logged);
        logChanged.notify_all();
        if (!valid)
            return;
        fault = takeFault(code);
        answer = fault.kind == Fault::Nack ? Answer{answerNack, QByteArray()} : execute(frame);
    }
    sendAnswer(answer, fault);
}

void SimulatedModule::writeLogLine(const LoggedFrame& frame)
{
    if (!logFile)
        return;
    logFile->write(QByteArray::number(frame.msecs) + ' ' + frame.bytes.toHex(' ') + '\n');
    logFile->flush();
}

SimulatedModule::Fault SimulatedModule::takeFault(uint8_t commandCode)
{
    const auto found = faults.find(commandCode);
    if (found == faults.end())
        return Fault();
    const Fault fault = *found;
    if (found->times > 0 && --found->times == 0)
        faults.erase(found);
    return fault;
}

SimulatedModule::Answer SimulatedModule::execute(const QByteArray& frame)
{
    const Answer ack{answerAck, QByteArray()};
    const Answer nack{answerNack, QByteArray()};
    const uint8_t value = byteAt(frame, 2);
    switch (byteAt(frame, 1)) {
    case 0x00: integrationTime = ComLib::readU16(frame, 3); return ack;
    case 0x01: // the grayscale time shapes no answer
        return ack;
    case 0x04:
        if (value > 2)
            return nack;
        sensorMode = value;
        wideDcs = value == 1;
        return ack;
    case 0x05:
        if (value > 1)
            return nack;
        modulationIndex = value;
        return ack;
    case 0x06: dll = value; return ack;
    case 0x07:
        threshold = ComLib::readU16(frame, 2);
        factor = ComLib::readU16(frame, 4);
        return ack;
    case 0x20: return Answer{3, measurementPayload(3)};
    case 0x23: return Answer{8, measurementPayload(8)};
    case 0x24: return Answer{6, measurementPayload(6)};
    case 0x25: return Answer{7, measurementPayload(7)};
    case 0x27: {
        QByteArray payload;
        appendLittleEndian(payload, integrationTime);
        return Answer{9, payload};
    }
    case 0x28: return Answer{5, measurementPayload(5)};
    case 0x40: chipOn = value != 0; return ack;
    case 0x43: return Answer{250, calibration};
    case 0x44:
        firmwareTransfer.abort();
        updatePrepared = true;
        return ack;
    case 0x45:
        if (!updatePrepared)
            return nack;
        if (value == 2)
            updatePrepared = false;
        return executeFlashPacket(firmwareTransfer, frame, firmware);
    case 0x49: {
        QByteArray payload;
        appendLittleEndian(payload, releaseBuild);
        payload.append(char(releaseMinor)).append(char(releaseMajor));
        return Answer{254, payload};
    }
    case 0x4A: {
        QByteArray payload;
        appendLittleEndian(payload, temperature);
        return Answer{252, payload};
    }
    case 0x4B: return executeFlashPacket(calibrationTransfer, frame, calibration);
    case 0x4C: registers.insert(uint16_t(byteAt(frame, 3) << 8 | value), byteAt(frame, 4)); return ack;
    case 0x4D: {
        const uint16_t key = uint16_t(byteAt(frame, 3) << 8 | value);
        return Answer{251, twoBytes(registers.value(key), registers.value(uint16_t(key + 1)))};
    }
    case 0x4E: return Answer{251, QByteArray(2, '\0')};
    case 0x50: return Answer{249, twoBytes(productionYear, productionWeek)};
    case 0x55:
        if (value > 1)
            return nack;
        integrationModeValue = value;
        return ack;
    case 0x57: return Answer{12, twoBytes(validLength, validWidth)};
    default: return nack;
    }
}

SimulatedModule::Answer SimulatedModule::executeFlashPacket(FlashTransfer& transfer, const QByteArray& frame,
                                                            QByteArray& image)
{
    bool accepted = false;
    switch (byteAt(frame, 2)) {
    case 0: accepted = transfer.begin(readU24(frame, 3), guard, ComLib::readU32(frame, 6)); break;
    case 1: accepted = transfer.append(readU24(frame, 3), frame.constData() + 6); break;
    case 2: accepted = transfer.finish(image); break;
    default: transfer.abort(); break;
    }
    return Answer{accepted ? answerAck : answerNack, QByteArray()};
}

QByteArray SimulatedModule::measurementPayload(uint8_t answerType) const
{
    const bool imager = productType == Product::Imager;
    const int width = imager ? validWidth : 1;
    const int length = imager ? validLength : 1;
    const double columnOffset = (SimulatedScene::gridSize - width) / 2.0;
    const double rowOffset = (SimulatedScene::gridSize - length) / 2.0;
    const double seconds = clock.elapsed() / 1000.0;
    const double modulationHz = modulationIndex == 0 ? 10.0e6 : 20.0e6;
    QVector<SimulatedScene::Pixel> pixels;
    for (int row = 0; row < length; ++row)
        for (int column = 0; column < width; ++column)
            pixels.append(SimulatedScene::measure(columnOffset + column, rowOffset + row, seconds, integrationTime,
                                                  modulationHz, dll));
    return encodePixels(answerType, pixels);
}

QByteArray SimulatedModule::encodePixels(uint8_t answerType, const QVector<SimulatedScene::Pixel>& pixels) const
{
    QByteArray payload;
    if (answerType == 7 || answerType == 8)
        appendDcs(payload, pixels, answerType == 7);
    if (answerType == 6) {
        for (const SimulatedScene::Pixel& pixel : pixels)
            appendLittleEndian(payload, clampTo<uint16_t>(ambientLevel + pixel.amplitude / 4.0));
        return payload;
    }
    if (answerType != 7) {
        for (const SimulatedScene::Pixel& pixel : pixels)
            appendLittleEndian(payload, pixel.distance);
    }
    if (answerType == 5 || answerType == 8) {
        for (const SimulatedScene::Pixel& pixel : pixels)
            appendLittleEndian(payload, pixel.amplitude);
    }
    return payload;
}

// Four planar blocks of correlation samples; answer 7 carries them as unsigned ADC values around mid-scale.
void SimulatedModule::appendDcs(QByteArray& payload, const QVector<SimulatedScene::Pixel>& pixels,
                                bool unsignedSamples) const
{
    const double offset = unsignedSamples ? dcsMidScale : 0.0;
    for (int sample = 0; sample < 4; ++sample) {
        for (const SimulatedScene::Pixel& pixel : pixels) {
            const double value = offset - pixel.amplitude / 2.0 * std::cos(pixel.phase - sample * M_PI / 2.0);
            if (wideDcs && unsignedSamples)
                appendLittleEndian(payload, clampTo<uint32_t>(value));
            else if (wideDcs)
                appendLittleEndian(payload, clampTo<int32_t>(value));
            else if (unsignedSamples)
                appendLittleEndian(payload, clampTo<uint16_t>(value));
            else
                appendLittleEndian(payload, clampTo<int16_t>(value));
        }
    }
}

void SimulatedModule::sendAnswer(const Answer& answer, const Fault& fault)
{
    QByteArray bytes = answerFrame(answer.type, answer.payload);
    switch (fault.kind) {
    case Fault::Silence: return;
    case Fault::Delay:
        if (!pause(fault.delayMs))
            return;
        break;
    case Fault::Chunked: {
        const int chunk = std::max(1, fault.chunkSize);
        for (int offset = 0; offset < bytes.size(); offset += chunk) {
            if ((offset > 0 && !pause(fault.delayMs)) || !writePaced(bytes.mid(offset, chunk)))
                return;
        }
        return;
    }
    case Fault::BadChecksum: bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0xFF); break;
    case Fault::LeadingNoise:
        if (!writePaced(fault.raw.isEmpty() ? defaultNoise : fault.raw) || !pause(fault.delayMs))
            return;
        break;
    case Fault::RawBytes: bytes = fault.raw; break;
    default: break;
    }
    writePaced(bytes);
}

// Each piece goes out when the link would have carried it, so the last byte arrives after
// transferMicros(size, baud).
bool SimulatedModule::writePaced(const QByteArray& bytes)
{
    int baud = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        baud = baudRate;
    }
    if (baud == 0)
        return writeAll(bytes.constData(), bytes.size());
    const int piece = std::max(1, baud / 10 / 1000);
    const auto begin = std::chrono::steady_clock::now();
    for (int offset = 0; offset < bytes.size(); offset += piece) {
        const int length = std::min(piece, bytes.size() - offset);
        if (!waitUntil(begin + std::chrono::microseconds(transferMicros(offset + length, baud))) ||
            !writeAll(bytes.constData() + offset, length))
            return false;
    }
    return true;
}

bool SimulatedModule::writeAll(const char* data, int length)
{
    while (length > 0) {
        const ssize_t written = write(masterFd, data, size_t(length));
        if (written > 0) {
            data += written;
            length -= int(written);
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd descriptors[2] = {{masterFd, POLLOUT, 0}, {wakeFd[0], POLLIN, 0}};
        if (poll(descriptors, 2, partialFrameTimeoutMs) > 0 && descriptors[1].revents != 0)
            return false;
    }
    return true;
}

bool SimulatedModule::pause(int ms)
{
    return waitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
}

// False when stop() was asked for meanwhile. The last stretch is spun rather than slept: waking from a sleep
// takes tens of microseconds here, which would make every paced answer late by as much.
bool SimulatedModule::waitUntil(std::chrono::steady_clock::time_point deadline)
{
    constexpr auto spinnedStretch = std::chrono::microseconds(150);
    while (true) {
        const auto remaining = deadline - spinnedStretch - std::chrono::steady_clock::now();
        if (remaining <= std::chrono::steady_clock::duration::zero())
            break;
        const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(remaining).count();
        const timespec timeout{time_t(nanos / 1000000000), long(nanos % 1000000000)};
        pollfd wake{wakeFd[0], POLLIN, 0};
        const int result = ppoll(&wake, 1, &timeout, nullptr);
        if (result > 0)
            return false;
        if (result < 0 && errno != EINTR)
            break;
    }
    while (std::chrono::steady_clock::now() < deadline) { }
    return true;
}
