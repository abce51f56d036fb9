#ifndef MODULEPROTOCOL_H
#define MODULEPROTOCOL_H

#include <QByteArray>
#include <cstdint>

// The serial protocol as the simulated module speaks it. Written apart from the program's own tables on
// purpose: a second reading of the protocol is what lets the simulated module catch the program's mistakes.
namespace ModuleProtocol {

constexpr uint8_t commandStart = 0xF5;
constexpr uint8_t answerStart = 0xFA;
constexpr int commandFrameSize = 14;
constexpr int commandPayloadOffset = 2;
constexpr int commandChecksumOffset = 10;
constexpr int answerHeaderSize = 4; // start byte, type, 16-bit payload length
constexpr int checksumSize = 4;
constexpr uint32_t defaultGuardCode = 0x5AA5C3;

enum class Command : uint8_t
{
    SetIntegrationTime3d = 0x00,
    SetIntegrationTimeGrayscale = 0x01,
    SetMode = 0x04,
    SetModulationFrequency = 0x05,
    SetDllStep = 0x06,
    SetFilter = 0x07,
    GetDistance = 0x20,
    GetDcsDistanceAmplitude = 0x23,
    GetGrayscale = 0x24,
    GetDcs = 0x25,
    GetIntegrationTime3d = 0x27,
    GetDistanceAmplitude = 0x28,
    SetChipEnable = 0x40,
    GetCalibrationImage = 0x43,
    PrepareFirmwareUpdate = 0x44,
    FirmwarePacket = 0x45,
    GetFirmwareRelease = 0x49,
    GetTemperature = 0x4A,
    CalibrationPacket = 0x4B,
    WriteRegister = 0x4C,
    ReadRegister = 0x4D,
    Nop = 0x4E,
    GetProductionInformation = 0x50,
    SetIntegrationMode = 0x55,
    GetValidPixelRegion = 0x57
};

enum class Answer : uint8_t
{
    Ack = 0,
    Nack = 1,
    Distance = 3,
    DistanceAmplitude = 5,
    Grayscale = 6,
    Dcs = 7,
    DcsDistanceAmplitude = 8,
    IntegrationTime = 9,
    ValidPixelRegion = 12,
    ProductionInformation = 249,
    CalibrationImage = 250,
    RegisterBytes = 251,
    Temperature = 252,
    FirmwareRelease = 254
};

// Byte 2 of a flash packet (firmware 0x45, calibration 0x4B).
enum class FlashStep : uint8_t
{
    Start = 0,
    Data = 1,
    End = 2
};

// An answer before framing: its type byte and payload.
struct Reply
{
    uint8_t type = uint8_t(Answer::Ack);
    QByteArray payload;

    static Reply ack();
    static Reply nack();
    static Reply of(Answer type, const QByteArray& payload);
};

QByteArray answerFrame(uint8_t type, const QByteArray& payload);
// The frame's own checksum matches bytes 0 to 9.
bool isCommandChecksumValid(const QByteArray& frame);

}

#endif
