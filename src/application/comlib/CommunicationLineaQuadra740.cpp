/*
 * Splits answer payloads into typed sample arrays and emits them as signals, with a separate
 * decoder for each kind of measurement. Payloads are planar: all pixels of one block come before
 * the next block, so the pixel count is the payload size divided by the bytes per pixel. The DCS
 * decoders also depend on dcsFormat, which setDeviceType() and setMode() change, so the format
 * must be set before the data it describes is decoded.
 */
#include "comlib/CommunicationLineaQuadra740.h"

#include "comlib/CommandCode.h"
#include "comlib/FrameFormat.h"

#include <QDebug>

namespace ComLib {

namespace {

// Doubles as a mode number, because setMode() stores the mode in dcsFormat: mode 1 selects 32-bit
// samples, modes 0 and 2 select 16-bit ones.
constexpr int dcs32Format = 1;
constexpr int dcsBlocks = 4;
constexpr int minimumDcsEntries = dcsBlocks * 64;
constexpr uint baudRate = 921600;
constexpr uint highestMode = 2;

// Prints the first pixel of each of the four blocks. Even with numPixel 0 it reads dcs[0], so dcs
// must never be empty.
template <typename T> void logFirstDcsSamples(const T* dcs, int numPixel)
{
    qDebug().nospace() << "dcs0=" << dcs[0] << " dcs1=" << dcs[numPixel] << " dcs2=" << dcs[2 * numPixel]
                       << " dcs3=" << dcs[3 * numPixel] << ", numPixel=" << numPixel;
}

}

CommunicationLineaQuadra740::CommunicationLineaQuadra740() : dcsFormat(dcs32Format)
{
}

CommunicationLineaQuadra740::~CommunicationLineaQuadra740() = default;

bool CommunicationLineaQuadra740::setDeviceType(uint type)
{
    dcsFormat = type == DEVICE_TYPE_FRAME ? 0 : dcs32Format;
    return type <= DEVICE_TYPE_FRAME;
}

ErrorNumber_e CommunicationLineaQuadra740::setMode(uint mode)
{
    // A rejected mode is reported by both signal and return value, and leaves the device and
    // dcsFormat untouched.
    if (mode > highestMode) {
        emit error(ERROR_INVALID_ARGUMENT);
        return ERROR_INVALID_ARGUMENT;
    }
    const ErrorNumber_e result = sendCommandByte(COMMAND_SET_MODE, static_cast<uint8_t>(mode), true);
    dcsFormat = static_cast<int>(mode);
    return result;
}

void CommunicationLineaQuadra740::decodeDistanceAmplitude(const QByteArray* payload)
{
    // Each pixel takes 4 bytes of distance and 4 of amplitude: 80 bytes give 10 pixels, with
    // amplitudes starting at byte 40.
    const int numPixel = payload->size() / 8;
    const uint32_t* distance = distanceBuffer.fill(*payload, 0, numPixel);
    const uint32_t* amplitude = amplitudeBuffer.fill(*payload, 4 * numPixel, numPixel);
    emit receivedDistanceAmplitude(distance, amplitude, static_cast<uint>(numPixel));
}

void CommunicationLineaQuadra740::decodeDistance(const QByteArray* payload)
{
    Q_UNUSED(payload)
}

void CommunicationLineaQuadra740::decodeDcsDistanceAmplitude(const QByteArray* payload)
{
    if (dcsFormat == dcs32Format) {
        // Four 4-byte samples plus distance and amplitude make 24 bytes per pixel: with 240 bytes,
        // distances start at byte 160 and amplitudes at 200.
        const int numPixel = payload->size() / 24;
        const int32_t* dcs = dcsInt32Buffer.fill(*payload, 0, dcsBlocks * numPixel, minimumDcsEntries);
        emit receivedDcsDistanceAmplitude(dcs, distanceBuffer.fill(*payload, 16 * numPixel, numPixel),
                                          amplitudeBuffer.fill(*payload, 20 * numPixel, numPixel),
                                          static_cast<uint>(numPixel));
        return;
    }
    // With 2-byte samples a pixel takes 16 bytes, so the distances start after 8 bytes per pixel
    // instead of 16.
    const int numPixel = payload->size() / 16;
    const int16_t* dcs = dcsInt16Buffer.fill(*payload, 0, dcsBlocks * numPixel, minimumDcsEntries);
    emit receivedDcsDistanceAmplitude(dcs, distanceBuffer.fill(*payload, 8 * numPixel, numPixel),
                                      amplitudeBuffer.fill(*payload, 12 * numPixel, numPixel),
                                      static_cast<uint>(numPixel));
}

void CommunicationLineaQuadra740::decodeDcs(const QByteArray* payload)
{
    if (dcsFormat == dcs32Format)
        decodeDcs32(payload);
    else
        decodeDcs16(payload);
}

void CommunicationLineaQuadra740::decodeDcs32(const QByteArray* payload)
{
    const int numPixel = payload->size() / 16;
    const uint32_t* dcs = dcsUInt32Buffer.fill(*payload, 0, dcsBlocks * numPixel, minimumDcsEntries);
    emit receivedDcs(dcs, static_cast<uint>(numPixel));
    logFirstDcsSamples(dcs, numPixel);
}

void CommunicationLineaQuadra740::decodeDcs16(const QByteArray* payload)
{
    const int numPixel = payload->size() / 8;
    const uint16_t* dcs = dcsUInt16Buffer.fill(*payload, 0, dcsBlocks * numPixel, minimumDcsEntries);
    emit receivedDcs(dcs, static_cast<uint>(numPixel));
    logFirstDcsSamples(dcs, numPixel);
}

void CommunicationLineaQuadra740::decodeGrayscale(const QByteArray* payload)
{
    // readU16() needs two bytes. The values are only logged here, no signal is emitted.
    if (payload->size() < 2)
        return;
    qDebug().nospace() << "grayscale = " << readU16(*payload, 0) << ", numPixel = " << payload->size() / 2;
}

void CommunicationLineaQuadra740::decodeCalibrationData(const QByteArray* payload)
{
    const int numData = payload->size();
    emit receivedCalibrationData(calibrationBuffer.fill(*payload, 0, numData), numData);
}

uint CommunicationLineaQuadra740::getBaudRate()
{
    return baudRate;
}

}
