/*
 * Supplies the parts of the protocol engine that depend on the product: accepted device types,
 * baud rate, mode and the layout of the measurement data. Payloads come in from the base class's
 * dispatch, are unpacked into typed buffers and leave through the signals of Communication_IF.
 */
#ifndef COMLIB_COMMUNICATIONLINEAQUADRA740_H
#define COMLIB_COMMUNICATIONLINEAQUADRA740_H

#include "comlib/Communication.h"
#include "comlib/SampleBuffer.h"

namespace ComLib {

// The device object of the Linea 740 range sensor and the Quadra 740 imager.
class CommunicationLineaQuadra740 : public Communication
{
    Q_OBJECT

public:
    CommunicationLineaQuadra740();
    ~CommunicationLineaQuadra740() override;

    bool setDeviceType(uint deviceType) override;
    ErrorNumber_e setMode(uint mode) override;
    void decodeDistanceAmplitude(const QByteArray* payload) override;
    void decodeDistance(const QByteArray* payload) override;
    void decodeDcsDistanceAmplitude(const QByteArray* payload) override;
    void decodeDcs(const QByteArray* payload) override;
    void decodeGrayscale(const QByteArray* payload) override;
    void decodeCalibrationData(const QByteArray* payload) override;
    uint getBaudRate() override;

private:
    void decodeDcs32(const QByteArray* payload);
    void decodeDcs16(const QByteArray* payload);

    // Tells the 16-bit and the 32-bit DCS layout apart. It has no initial value here, so the
    // constructor must set it before a payload is decoded.
    int dcsFormat;
    // The signals pass bare pointers, so the samples live in members rather than in locals of a
    // decoder. A receiver that needs them beyond its slot should copy them, as the next decoding
    // may reuse the buffer.
    SampleBuffer<uint32_t> distanceBuffer;
    SampleBuffer<uint32_t> amplitudeBuffer;
    SampleBuffer<int16_t> dcsInt16Buffer;
    SampleBuffer<int32_t> dcsInt32Buffer;
    SampleBuffer<uint16_t> dcsUInt16Buffer;
    SampleBuffer<uint32_t> dcsUInt32Buffer;
    SampleBuffer<int8_t> calibrationBuffer;
};

}

#endif
