/*
 * Implements the device interface on top of a serial connection, leaving the decoding of
 * measurement data to a derived class. A call becomes a fixed-size frame that goes out through
 * sendCommand, with a timer guarding the answer. Incoming bytes reach onReceivedData and are
 * dispatched by type, either to a private decoder or to a virtual one, and the decoded values
 * leave as signals. Blocking calls wait for those signals and then fill their reference arguments;
 * measurement requests return nothing and leave the result to the signal.
 */
#ifndef COMLIB_COMMUNICATION_H
#define COMLIB_COMMUNICATION_H

#include "comlib/Communication_IF.h"
#include "comlib/FrameFormat.h"
#include "comlib/UpdateController.h"

#include <QList>
#include <QSerialPort>

#include <functional>

class QTimer;

namespace ComLib {

class SerialConnection;

// The protocol engine: one command in flight at a time, time-outs, answer dispatch and error reports.
class Communication : public Communication_IF
{
    Q_OBJECT

public:
    // The class stays abstract, since setMode and the decoders below are left to the derived
    // class. During this constructor the derived part does not exist yet, so none of those
    // functions may be called from it.
    Communication();
    ~Communication() override;

    QStringList getDeviceList() override;
    bool openDevice(uint index) override;
    void closeDevice() override;
    ErrorNumber_e setChipEnable(uint8_t on) override;
    ErrorNumber_e getIdentification(uint& deviceType, bool& noFirmware) override;
    ErrorNumber_e getIdentificationDetails(uint& deviceType, bool& noFirmware, uint& identificationDetail,
                                           const uint8_t& identification) override;
    ErrorNumber_e getChipInformation(uint16_t& chipId, uint16_t& waferId) override;
    ErrorNumber_e getFirmwareRelease(uint& major, uint& build, uint& minor) override;
    QString getDeviceName() override;
    ErrorNumber_e getProductionInformation(uint& year, uint& week) override;
    ErrorNumber_e readRegister(uint8_t address, uint8_t page, uint8_t& byte0, uint8_t& byte1) override;
    ErrorNumber_e setIntegrationTime3d(uint8_t index, uint16_t time) override;
    ErrorNumber_e setIntegrationTimeGrayscale(uint16_t time) override;
    ErrorNumber_e setModulationFrequency(uint index) override;
    ErrorNumber_e setFilter(uint16_t threshold, uint16_t factor) override;
    ErrorNumber_e setCalibrationMode(bool on) override;
    ErrorNumber_e writeRegister(uint8_t address, uint8_t page, uint8_t value) override;
    ErrorNumber_e updateFirmware(const QByteArray& image) override;

    virtual bool setDeviceType(uint deviceType) = 0;
    virtual void decodeDistanceAmplitude(const QByteArray* payload) = 0;
    virtual void decodeDistance(const QByteArray* payload) = 0;
    virtual void decodeDcsDistanceAmplitude(const QByteArray* payload) = 0;
    virtual void decodeDcs(const QByteArray* payload) = 0;
    virtual void decodeGrayscale(const QByteArray* payload) = 0;
    virtual void decodeCalibrationData(const QByteArray* payload) = 0;
    virtual uint getBaudRate() = 0;

    ErrorNumber_e setDllStep(uint8_t step);
    // The bound in the brackets is not checked, because an array parameter is only a pointer. The
    // caller must supply commandPayloadSize readable bytes.
    ErrorNumber_e sendCalibrationPacket(const uint8_t packet[commandPayloadSize]);
    ErrorNumber_e nop(uint8_t& byte0, uint8_t& byte1);
    ErrorNumber_e setIntegrationMode(uint8_t mode);
    ErrorNumber_e getValidPixelRegion();

    ErrorNumber_e sendUpdatePrepare();
    ErrorNumber_e sendUpdateStart(uint size);
    // The offset places a piece within the whole image, so an image can go out in parts: after a
    // first piece of 100 bytes the next one starts at offset 100.
    ErrorNumber_e sendUpdateData(const uint8_t* data, uint offset, uint length);
    ErrorNumber_e sendUpdateEnd();

    // The index in the last scan of the module opened last, found by its port name, else 0: a module is
    // reopened where the user chose it.
    uint chosenDeviceIndex() const;
    bool isOpen() const;
    int getLinkState() const;
    int getCommandTimeout() const;
    int getUpdateStep() const;
    static QString deviceTypeName(uint deviceType);

signals:
    // Carries the same argument as the inherited error signal but is declared at this level, so
    // code that holds only a Communication_IF cannot connect to it.
    void errorInternal(ErrorNumber_e errorNumber);
    void receivedIdentification(uint32_t identification);
    void receivedIntegrationTime(uint16_t integrationTime);
    void receivedChipInformation(uint16_t waferId, uint16_t chipId);
    void receivedFirmwareRelease(const QByteArray* array);
    void receivedProductionInfo(uint8_t year, uint8_t week);
    void receivedAck();
    void receivedAnswer();

public slots:
    void getTemperature() override;
    void getDistanceAmplitude() override;
    void getDistance() override;
    void getDcsDistanceAmplitude() override;
    void getDcs() override;
    void getGrayscale() override;
    ErrorNumber_e getIntegrationTime3d(uint& integrationTime) override;
    // Reads the calibration image back from the module's flash.
    void getCalibrationData();

protected:
    // The frame is not const, so its bytes may be changed in place; build a new one for each
    // command. The blocking flag decides whether the call waits for the end of the command.
    ErrorNumber_e sendCommand(uint8_t frame[commandFrameSize], bool blocking);
    ErrorNumber_e sendCommandCode(uint8_t code, bool blocking);
    ErrorNumber_e sendCommandByte(uint8_t code, uint8_t value, bool blocking);
    ErrorNumber_e sendCommandU16(uint8_t code, uint16_t value, bool blocking);
    ErrorNumber_e sendCommandU16U16(uint8_t code, uint16_t a, uint16_t b, bool blocking);
    void reportError(ErrorNumber_e errorNumber);

private slots:
    // The type byte selects the decoder; the array is only borrowed from the sender for the
    // duration of the call.
    void onReceivedData(const QByteArray* array, uint8_t type);
    void onFirmwareUpdateProgress(uint progress);
    void onFirmwareUpdateFinished();
    void onTimeout();
    void onError(QSerialPort::SerialPortError errorMessage);

private:
    bool probePort(int portIndex);
    bool openPortAndIdentify(int portIndex, uint& deviceType, bool& noFirmware);
    // Takes a callable rather than a bool so that the condition can be evaluated again while
    // waiting. A QTimer fires only when events are processed, so a wait that blocked the event
    // loop would also keep the command's time-out from ending it.
    void waitWhile(const std::function<bool()>& condition);
    void endFailedDownload();
    void dispatch(const QByteArray& payload, uint8_t type);
    void decodeIdentification(const QByteArray& payload);
    void decodeIntegrationTime(const QByteArray& payload);
    void decodeValidPixelRegion(const QByteArray& payload);
    void decodeProductionInformation(const QByteArray& payload);
    void decodeRegisterBytes(const QByteArray& payload);
    void decodeTemperature(const QByteArray& payload);
    void decodeChipInformation(const QByteArray& payload);
    void decodeFirmwareRelease(const QByteArray* payload);

    // Sends a blocking command while helper catches its answer signal.
    template <typename Signal, typename Helper, typename Slot>
    ErrorNumber_e requestInto(uint8_t code, Signal signal, Helper* helper, Slot slot)
    {
        // Connected before the command is sent, so an answer cannot slip past. The helper must
        // outlive the call, and it is also the context object: Qt drops the connection if it is
        // destroyed.
        const QMetaObject::Connection connection = connect(this, signal, helper, slot);
        // Has to block: the connection is removed right after this line, so an answer arriving
        // later would not reach the helper.
        const ErrorNumber_e result = sendCommandCode(code, true);
        // Removed on failure as well, otherwise each request would leave one more connection
        // behind and a later answer would still be written into this helper.
        disconnect(connection);
        return result;
    }

    QStringList deviceNames;
    // Maps a position in the device list to a port index, since not every port has a module: if
    // ports 0 and 2 answer and port 1 does not, entry 1 of the list stands for port 2. The three
    // lists must be filled and cleared together.
    QList<int> devicePortIndexes;
    QStringList devicePortNames;
    // A name rather than a position, because positions shift between scans: a module chosen as
    // entry 1 becomes entry 0 once the one before it is unplugged.
    QString chosenPortName;
    // This member, the two pointers below, linkState and commandTimeout have no initial value
    // here, so the constructor has to set them.
    uint deviceType;
    SerialConnection* serialConnection;
    QTimer* commandTimer;
    int linkState;
    UpdateController updateController;
    int commandTimeout;
    // The decoder of register bytes returns nothing, so the two bytes wait here until the blocking
    // call that asked for them copies them out.
    uint8_t registerByte0 = 0;
    uint8_t registerByte1 = 0;
};

}

#endif
