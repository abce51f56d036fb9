/*
 * Plays the module's side of the device link: execute takes a whole command frame, reads or
 * changes moduleState and returns the reply. Settings go to executeSetting, flash packets through
 * a FlashTransfer, and the remaining commands to executeRequest, which lets the scene measure the
 * pixels and packs them into a little-endian payload. The scene is given moduleState with each
 * pixel, so a setting shows from the next measurement on. Firmware packets are refused until a
 * prepare command has come; calibration packets need none.
 */
#include "ModuleModel.h"

#include "SimulatedScene.h"
#include "comlib/FrameFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

using ModuleProtocol::Answer;
using ModuleProtocol::Command;
using ModuleProtocol::Reply;

namespace {
// These are the sizes the calibration scene's correction needs: 12 + 64 * 26 = 1676 for the imager
// and 64 + 8 + 2 * 50 = 172 for the range product.
constexpr int imagerCalibrationSize = 1676;
constexpr int rangeCalibrationSize = 172;
constexpr double ambientLevel = 200.0;
constexpr double dcsMidScale = 2048.0;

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
    // Four bytes are read and the top one is masked off, so the frame must reach one byte past the
    // 24-bit value.
    return ComLib::readU32(frame, offset) & 0xFFFFFFu;
}

template <typename T> void appendLittleEndian(QByteArray& bytes, T value)
{
    // Shifting byte by byte gives the same order on any host; a negative value keeps its two's
    // complement, so an int16_t of -2 is sent as FE FF.
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes.append(char((uint64_t(value) >> (8 * i)) & 0xFF));
}

template <typename T> T clampTo(double value)
{
    // The value is rounded and limited before the cast, since converting an out-of-range double is
    // undefined: as uint16_t, -5 becomes 0, and as int16_t, 40000 becomes 32767.
    return T(std::clamp<double>(std::lround(value), double(std::numeric_limits<T>::min()),
                                double(std::numeric_limits<T>::max())));
}

template <typename T> QByteArray littleEndian(T value)
{
    QByteArray bytes;
    appendLittleEndian(bytes, value);
    return bytes;
}
}

ModuleModel::ModuleModel(Product product) : measuredScene(std::make_unique<SimulatedScene>())
{
    setProduct(product);
}

ModuleModel::~ModuleModel() = default;

void ModuleModel::setProduct(Product product)
{
    // The product is stored first because isImager and factoryCalibrationImage below both read it.
    // Changing the product replaces the calibration image with the factory one, while the firmware
    // image is kept.
    moduleState.product = product;
    const bool imager = moduleState.isImager();
    moduleState.validLength = imager ? ModuleScene::gridSize : 1;
    moduleState.validWidth = moduleState.validLength;
    moduleState.sensorMode = imager ? 0 : 1;
    moduleState.wideDcs = !imager;
    moduleState.calibrationImage = factoryCalibrationImage();
}

QByteArray ModuleModel::factoryCalibrationImage() const
{
    // All bytes but the first four stay zero. That leaves the DLL step at zero in both blocks,
    // which the calibration scene takes as no calibration, so a factory module reports uncorrected
    // distances.
    QByteArray image(moduleState.isImager() ? imagerCalibrationSize : rangeCalibrationSize, '\0');
    image[0] = char(moduleState.productionYear);
    image[1] = char(moduleState.productionWeek);
    image[2] = 2;
    image[3] = 1;
    return image;
}

void ModuleModel::setValidPixelRegion(uint8_t length, uint8_t width)
{
    // The lower limit of 1 keeps a region of 0 from giving answers without pixels.
    moduleState.validLength = std::clamp<uint8_t>(length, 1, ModuleScene::gridSize);
    moduleState.validWidth = std::clamp<uint8_t>(width, 1, ModuleScene::gridSize);
}

void ModuleModel::setScene(std::unique_ptr<ModuleScene> scene)
{
    // The model owns the scene and calls it without a check, so the pointer must not be null. The
    // previous scene is destroyed here, along with any counters it kept.
    measuredScene = std::move(scene);
}

int ModuleModel::pixelCount() const
{
    return moduleState.validLength * moduleState.validWidth;
}

QByteArray ModuleModel::firmwareImage() const
{
    return firmware;
}

Reply ModuleModel::execute(const QByteArray& frame, double seconds)
{
    // Byte 0 is the start byte and byte 1 the command code, so the payload offsets used by the
    // handlers begin at 2.
    const auto command = Command(byteAt(frame, 1));
    switch (command) {
    case Command::SetIntegrationTime3d:
    case Command::SetIntegrationTimeGrayscale:
    case Command::SetMode:
    case Command::SetModulationFrequency:
    case Command::SetDllStep:
    case Command::SetFilter:
    case Command::SetChipEnable:
    case Command::WriteRegister:
    case Command::SetIntegrationMode: return executeSetting(command, frame);
    case Command::PrepareFirmwareUpdate:
        // A new prepare drops a half-received image; the stored firmware stays until a later
        // transfer completes.
        firmwareTransfer.abort();
        updatePrepared = true;
        return Reply::ack();
    case Command::FirmwarePacket: return writeFirmwarePacket(frame);
    case Command::CalibrationPacket:
        return executeFlashPacket(calibrationTransfer, frame, moduleState.calibrationImage);
    default: return executeRequest(command, frame, seconds);
    }
}

Reply ModuleModel::executeSetting(Command command, const QByteArray& frame)
{
    const uint8_t value = byteAt(frame, 2);
    switch (command) {
    // The time is read from bytes 3 and 4, not from the start of the payload; byte 2 has no
    // effect.
    case Command::SetIntegrationTime3d: moduleState.integrationTime = ComLib::readU16(frame, 3); break;
    case Command::SetMode: return setSensorMode(value);
    case Command::SetModulationFrequency:
        // An index above 1 is refused before anything is stored, so the old frequency stays in
        // force.
        if (value > 1)
            return Reply::nack();
        moduleState.modulationIndex = value;
        break;
    case Command::SetDllStep: moduleState.dllStep = value; break;
    case Command::SetFilter:
        moduleState.filterThreshold = ComLib::readU16(frame, 2);
        moduleState.filterFactor = ComLib::readU16(frame, 4);
        break;
    case Command::SetChipEnable: moduleState.chipOn = value != 0; break;
    case Command::WriteRegister: moduleState.setRegister(value, byteAt(frame, 3), byteAt(frame, 4)); break;
    case Command::SetIntegrationMode:
        if (value > 1)
            return Reply::nack();
        moduleState.integrationMode = value;
        break;
    default: break; // the grayscale time shapes no answer
    }
    return Reply::ack();
}

Reply ModuleModel::setSensorMode(uint8_t mode)
{
    if (mode > 2)
        return Reply::nack();
    moduleState.sensorMode = mode;
    // Mode 1 is the one that widens the DCS samples to 32 bits; modes 0 and 2 send 16 bits.
    moduleState.wideDcs = mode == 1;
    return Reply::ack();
}

Reply ModuleModel::executeRequest(Command command, const QByteArray& frame, double seconds)
{
    const ModuleState& state = moduleState;
    switch (command) {
    case Command::GetDistance: return measurement(Answer::Distance, seconds);
    case Command::GetDcsDistanceAmplitude: return measurement(Answer::DcsDistanceAmplitude, seconds);
    case Command::GetGrayscale: return measurement(Answer::Grayscale, seconds);
    case Command::GetDcs: return measurement(Answer::Dcs, seconds);
    case Command::GetDistanceAmplitude: return measurement(Answer::DistanceAmplitude, seconds);
    case Command::GetIntegrationTime3d: return Reply::of(Answer::IntegrationTime, littleEndian(state.integrationTime));
    case Command::GetCalibrationImage: return Reply::of(Answer::CalibrationImage, state.calibrationImage);
    case Command::GetFirmwareRelease:
        // The payload order is build low byte, build high byte, minor, major: build 0x0102 of
        // version 3.4 is sent as 02 01 04 03.
        return Reply::of(Answer::FirmwareRelease,
                         littleEndian(state.releaseBuild) + twoBytes(state.releaseMinor, state.releaseMajor));
    case Command::GetTemperature:
        return Reply::of(Answer::Temperature, littleEndian(measuredScene->temperature(state, seconds)));
    case Command::ReadRegister: {
        const uint8_t address = byteAt(frame, 2);
        const uint8_t page = byteAt(frame, 3);
        // A read returns two neighbouring registers of the page: address 10 gives register 10,
        // then 11.
        return Reply::of(Answer::RegisterBytes,
                         twoBytes(state.registerValue(address, page), state.registerValue(address + 1, page)));
    }
    // The reply is a register answer with two zero bytes, not an acknowledgement.
    case Command::Nop: return Reply::of(Answer::RegisterBytes, QByteArray(2, '\0'));
    case Command::GetProductionInformation:
        return Reply::of(Answer::ProductionInformation, twoBytes(state.productionYear, state.productionWeek));
    case Command::GetValidPixelRegion:
        return Reply::of(Answer::ValidPixelRegion, twoBytes(state.validLength, state.validWidth));
    default: return Reply::nack();
    }
}

// The packet is taken only after a prepare; its end closes the update.
Reply ModuleModel::writeFirmwarePacket(const QByteArray& frame)
{
    if (!updatePrepared)
        return Reply::nack();
    // The update is closed before the transfer is checked, so even an End that fails on an
    // incomplete image needs a new prepare.
    if (byteAt(frame, 2) == uint8_t(ModuleProtocol::FlashStep::End))
        updatePrepared = false;
    return executeFlashPacket(firmwareTransfer, frame, firmware);
}

Reply ModuleModel::executeFlashPacket(FlashTransfer& transfer, const QByteArray& frame, QByteArray& image)
{
    bool accepted = false;
    // Bytes 3 to 5 hold the guard code in a Start and the offset in a Data packet; the size or the
    // data block follows at byte 6. A Data packet refused for its offset leaves the transfer
    // running, so the sender can still go on with the right one. An unknown step ends it.
    switch (ModuleProtocol::FlashStep(byteAt(frame, 2))) {
    case ModuleProtocol::FlashStep::Start:
        accepted = transfer.begin(readU24(frame, 3), moduleState.guardCode, ComLib::readU32(frame, 6));
        break;
    case ModuleProtocol::FlashStep::Data: accepted = transfer.append(readU24(frame, 3), frame.constData() + 6); break;
    // The image is replaced only if all bytes have arrived; otherwise the old one stays.
    case ModuleProtocol::FlashStep::End: accepted = transfer.finish(image); break;
    default: transfer.abort(); break;
    }
    return accepted ? Reply::ack() : Reply::nack();
}

Reply ModuleModel::measurement(Answer type, double seconds)
{
    return Reply::of(type, encodePixels(type, measurePixels(seconds)));
}

// The valid region sits in the middle of the field; the range product sees its centre.
QVector<ModuleScene::Pixel> ModuleModel::measurePixels(double seconds)
{
    const bool imager = moduleState.isImager();
    const int width = imager ? moduleState.validWidth : 1;
    const int length = imager ? moduleState.validLength : 1;
    // An odd width gives half positions: in the 8-wide field, width 1 measures at 3.5, between the
    // two middle columns, and width 4 starts at 2.
    const double columnOffset = (ModuleScene::gridSize - width) / 2.0;
    const double rowOffset = (ModuleScene::gridSize - length) / 2.0;
    QVector<ModuleScene::Pixel> pixels;
    pixels.reserve(width * length);
    // Rows run outermost, so pixels are in row order; the payload blocks keep this order.
    for (int row = 0; row < length; ++row)
        for (int column = 0; column < width; ++column)
            pixels.append(measuredScene->measure(moduleState, columnOffset + column, rowOffset + row, seconds));
    return pixels;
}

QByteArray ModuleModel::encodePixels(Answer type, const QVector<ModuleScene::Pixel>& pixels) const
{
    QByteArray payload;
    // The blocks follow one another in a fixed order: DCS samples, then distances, then
    // amplitudes, each for the whole region and left out if the answer type does not carry it.
    if (type == Answer::Dcs || type == Answer::DcsDistanceAmplitude)
        appendDcs(payload, pixels, type == Answer::Dcs);
    if (type == Answer::Grayscale) {
        // Brightness is a quarter of the amplitude on top of the ambient level: an amplitude of
        // 400 gives 300.
        for (const ModuleScene::Pixel& pixel : pixels)
            appendLittleEndian(payload, clampTo<uint16_t>(ambientLevel + pixel.amplitude / 4.0));
        return payload;
    }
    if (type != Answer::Dcs) {
        for (const ModuleScene::Pixel& pixel : pixels)
            appendLittleEndian(payload, pixel.distance);
    }
    if (type == Answer::DistanceAmplitude || type == Answer::DcsDistanceAmplitude) {
        for (const ModuleScene::Pixel& pixel : pixels)
            appendLittleEndian(payload, pixel.amplitude);
    }
    return payload;
}

// Four planar blocks of correlation samples; answer 7 carries them as unsigned ADC values around mid-scale.
void ModuleModel::appendDcs(QByteArray& payload, const QVector<ModuleScene::Pixel>& pixels, bool unsignedSamples) const
{
    const double offset = unsignedSamples ? dcsMidScale : 0.0;
    for (int sample = 0; sample < 4; ++sample) {
        for (const ModuleScene::Pixel& pixel : pixels) {
            // The four samples lie 90 degrees apart. For amplitude 400 and phase 0 the signed
            // values are -200, 0, 200, 0, and the unsigned ones 1848, 2048, 2248, 2048.
            const double value = offset - pixel.amplitude / 2.0 * std::cos(pixel.phase - sample * M_PI / 2.0);
            // The sensor mode sets the sample width and the answer type the sign; clampTo limits
            // strong signals to the chosen type instead of letting them wrap.
            if (moduleState.wideDcs && unsignedSamples)
                appendLittleEndian(payload, clampTo<uint32_t>(value));
            else if (moduleState.wideDcs)
                appendLittleEndian(payload, clampTo<int32_t>(value));
            else if (unsignedSamples)
                appendLittleEndian(payload, clampTo<uint16_t>(value));
            else
                appendLittleEndian(payload, clampTo<int16_t>(value));
        }
    }
}
