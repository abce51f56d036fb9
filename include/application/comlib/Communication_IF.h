/*
 * Separates the users of a device from its protocol and product. Commands return an ErrorNumber_e
 * and put their results into reference arguments, while measurements are requested through slots
 * without a result and answered by signals. A caller lists the devices first, opens one by its
 * index in that list and then sends commands.
 */
#ifndef COMLIB_COMMUNICATION_IF_H
#define COMLIB_COMMUNICATION_IF_H

#include "comlib/DeviceType.h"
#include "comlib/ErrorNumber.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace ComLib {

// The device as every other part of the program sees it.
class Communication_IF : public QObject
{
    Q_OBJECT

public:
    Communication_IF() = default;
    // QObject's destructor is virtual, so a device can be deleted through this interface and the
    // derived parts are still torn down.
    ~Communication_IF() override = default;

    virtual QStringList getDeviceList() = 0;
    // The index counts entries of the list from getDeviceList, not serial ports, so it is
    // meaningful only for the latest scan.
    virtual bool openDevice(uint index) = 0;
    virtual void closeDevice() = 0;
    virtual ErrorNumber_e setChipEnable(uint8_t on) = 0;
    virtual ErrorNumber_e getIdentification(uint& deviceType, bool& noFirmware) = 0;
    // The last argument is an input despite being a reference; the three before it are written.
    // Check the returned error before using them.
    virtual ErrorNumber_e getIdentificationDetails(uint& deviceType, bool& noFirmware, uint& identificationDetail,
                                                   const uint8_t& identification) = 0;
    virtual ErrorNumber_e getChipInformation(uint16_t& chipId, uint16_t& waferId) = 0;
    // The build number stands between major and minor. All three have the same type, so arguments
    // in the usual order compile and end up swapped.
    virtual ErrorNumber_e getFirmwareRelease(uint& major, uint& build, uint& minor) = 0;
    // No caller in the program: kept with the identification commands.
    virtual QString getDeviceName() = 0;
    virtual ErrorNumber_e getProductionInformation(uint& year, uint& week) = 0;
    virtual ErrorNumber_e readRegister(uint8_t address, uint8_t page, uint8_t& byte0, uint8_t& byte1) = 0;
    virtual ErrorNumber_e setIntegrationTime3d(uint8_t index, uint16_t time) = 0;
    // No caller in the program: the module's command set is complete here.
    virtual ErrorNumber_e setIntegrationTimeGrayscale(uint16_t time) = 0;
    virtual ErrorNumber_e setModulationFrequency(uint index) = 0;
    // No caller in the program, like setIntegrationTimeGrayscale.
    virtual ErrorNumber_e setMode(uint mode) = 0;
    // Threshold comes first and factor second; both are 16 bits wide, so the compiler does not
    // notice an exchange, and larger values are cut to their low 16 bits: 65536 becomes 0.
    virtual ErrorNumber_e setFilter(uint16_t threshold, uint16_t factor) = 0;
    virtual ErrorNumber_e setCalibrationMode(bool on) = 0;
    virtual ErrorNumber_e writeRegister(uint8_t address, uint8_t page, uint8_t value) = 0;
    virtual ErrorNumber_e updateFirmware(const QByteArray& image) = 0;

signals:
    // No answer emits it; kept beside the other data signals.
    void receivedDistance(const uint32_t* distance, uint numPixel);
    // Both arrays belong to the sender and numPixel bounds each of them. A queued connection would
    // carry only the pointers, not the samples, so receivers should be connected directly or copy
    // the data first.
    void receivedDistanceAmplitude(const uint32_t* distance, const uint32_t* amplitude, uint numPixel);
    void receivedDcsDistanceAmplitude(const int16_t* dcs, const uint32_t* distance, const uint32_t* amplitude,
                                      uint numPixel);
    // Differs from the signal above only in the width of the DCS samples. A connect with function
    // pointers must name the wanted overload, for example with qOverload; the two receivedDcs
    // signals need the same.
    void receivedDcsDistanceAmplitude(const int32_t* dcs, const uint32_t* distance, const uint32_t* amplitude,
                                      uint numPixel);
    void receivedDcs(const uint16_t* dcs, uint numPixel);
    void receivedDcs(const uint32_t* dcs, uint numPixel);
    void receivedGrayscale(const uint16_t* grayscale, uint numPixel);
    // Signed, so temperatures below zero keep their sign; a receiver should not take it as
    // unsigned.
    void receivedTemperature(int16_t temperature);
    void receivedValidPixelRegionLengthWidth(uint8_t length, uint8_t width);
    void receivedCalibrationData(const int8_t* calibrationData, int numData);
    void firmwareUpdateProgress(uint progress);
    void error(ErrorNumber_e errorNumber);

public slots:
    // Returns no error code, as the reading arrives later through receivedTemperature; a failure
    // can only be learned from the error signal.
    virtual void getTemperature() = 0;
    virtual void getDistanceAmplitude() = 0;
    // No caller in the program, like setIntegrationTimeGrayscale.
    virtual void getDistance() = 0;
    virtual void getDcsDistanceAmplitude() = 0;
    // No caller in the program, like setIntegrationTimeGrayscale.
    virtual void getDcs() = 0;
    virtual void getGrayscale() = 0;
    // Unlike the other slots here it returns its result directly through the reference, together
    // with an error code, so the caller needs no signal.
    virtual ErrorNumber_e getIntegrationTime3d(uint& integrationTime) = 0;
};

}

#endif
