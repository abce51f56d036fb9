#ifndef CONTROLLERCALIBRATION_H
#define CONTROLLERCALIBRATION_H

#include "CalibrationClock.h"
#include "DllErrorComputation.h"
#include "MeasurementDataset.h"
#include "StLinkTool.h"
#include "comlib/ErrorNumber.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class ApplicationContext;
class Settings;

namespace ComLib {
class Communication;
}

// Measures a module for its calibration: holds every measurement of a run, offers the blocking
// measurements the calibration procedures are built on, sets the module up for a run and gives it the
// live settings back afterwards. Progress goes out as console lines only.
class ControllerCalibration : public QObject
{
    Q_OBJECT

public:
    static constexpr int maximumFrames = MeasurementDataset::frameCapacity;
    // DLL steps of a sweep at each modulation frequency.
    static constexpr uint16_t steps10MHz = 50;
    static constexpr uint16_t steps20MHz = 26;

    static constexpr int imagerReferenceMm = 150;
    static constexpr int rangeReferenceMm = 500;

    explicit ControllerCalibration(ApplicationContext* context, QObject* parent = nullptr);
    // The same on another device object than the context's.
    ControllerCalibration(Settings* settings, ComLib::Communication* device, QObject* parent = nullptr);
    ~ControllerCalibration() override;

    void setClock(std::unique_ptr<CalibrationClock> calibrationClock);
    void setToolLimits(const StLinkTool::Limits& limits);

    // The whole calibration of the imager at 20 MHz and of the range product at 10 and 20 MHz; true only
    // when the verification passed and the record was written.
    bool calibrateFrame(bool preheat, int frames, bool temperatureCheck, int referenceMm);
    bool calibrateRange(bool preheat, int frames, bool temperatureCheck, int referenceMm);
    bool loadBootloader();

    const DllErrorTable& getDllError(bool twentyMHz) const;
    int getDeviceType();
    bool connectDevice();
    void initCalibration(uint16_t dcsCount, uint16_t rowCount, uint16_t colCount, uint16_t frameCount,
                         uint16_t stepCount10, uint16_t stepCount20, int type);
    void setCalibrationMode(bool on);
    void setDllStep(int step, bool replaceLine);
    void restoreDeviceSettings();

    int16_t measureTemperature();
    bool measureFrame();
    const std::vector<double>& measureAmplitude();
    // 0 cancelled or failed, 1 done, 2 restart asked by the temperature rule.
    int measureDllSweep(MeasurementDataset& ds, uint8_t steps, int frameCount, bool temperatureCheck);
    bool measureDllSweepTempControlled(MeasurementDataset& ds, uint8_t steps, int frameCount, bool temperatureCheck);
    bool preheat(int seconds, int integrationTime);
    int searchIntegrationTime(int& targetAmplitude, int modulationIndex, int startTime);
    bool verifyCalibration(int referenceMm, int integrationTime, int modulationIndex);
    // A read that was not answered in time, or during which the device link reported an error, ends
    // the run; set until the next initCalibration.
    bool hasReadFailed() const;

    bool writeCalibrationToFlash(const std::vector<uint8_t>& image);
    ErrorNumber_e sendCalibrationPacket(uint8_t subCommand, uint8_t packet[8], uint32_t size);
    bool readCalibrationFromDevice(int type);

    bool createFileName(uint8_t& yearSince2000, uint8_t& isoWeek, int type);
    bool writeJsonFile(int amplSet10, int intTimeSet10, int amplSet20, int intTimeSet20, int dllStep10, int dllStep20,
                       const std::vector<uint8_t>& image, int type);
    bool writeZipFile(const QByteArray& json);

signals:
    void print(const QString& line);
    void deleteLastLine();

public slots:
    void readDcsDistanceAmplitude(const int16_t* dcs, const uint32_t* distance, const uint32_t* amplitude,
                                  const unsigned int numPixel);
    void readDcsDistanceAmplitude(const int32_t* dcs, const uint32_t* distance, const uint32_t* amplitude,
                                  const unsigned int numPixel);
    void readDistanceAmplitude(const uint32_t* distance, const uint32_t* amplitude, const unsigned int numPixel);
    void readCalibrationData(const int8_t* data, int numData);
    void readTemperature(int16_t val);
    void cancelCalibration();

private:
    using Request = void (ComLib::Communication::*)();
    // One frequency of the range product's calibration.
    struct RangeFrequency
    {
        unsigned int modulation;
        int longestTime;
        int preheatSeconds; // 0: no preheat
        bool preheatJudged;
        uint16_t steps;
    };

    bool awaitAnswer(const char* signal, const char* slot, Request request);
    template <typename Sample>
    void takeFrame(const Sample* dcs, const uint32_t* distance, const uint32_t* amplitude, unsigned int numPixel);
    bool moduleAnswers();
    bool mayGoOn();
    bool fitsDatasets(int frameCount);
    void printRecordNotWritten();
    int framesForRun(int frameCount);
    bool integrationTimeFits(int time, int lowest, int highest, const QString& name, const QString& tooLong);
    bool measureSweep(MeasurementDataset& ds, uint8_t steps, int frameCount, bool temperatureCheck);
    int measureRangeFrequency(const RangeFrequency& frequency, MeasurementDataset& ds, int& targetAmplitude,
                              int frameCount, bool temperatureCheck);
    void leaveCalibrationMode(uint8_t registerValue);
    bool reportDllError(DllErrorComputation::Outcome outcome, double dllStep20, double dllStep10);
    double pixelFieldAmplitudeSpread() const;
    double meanTemperature(const MeasurementDataset& ds, int steps) const;
    double meanDistanceAtStepZero(const MeasurementDataset& ds) const;

    ComLib::Communication* device;
    Settings* settings;
    uint32_t firmwareMajor = 0;
    uint32_t firmwareBuild = 0;
    uint32_t firmwareMinor = 0;
    uint16_t chipId = 0;
    uint16_t waferId = 0;
    MeasurementDataset sweep10;
    MeasurementDataset sweep20;
    MeasurementDataset fineOffset10;
    MeasurementDataset fineOffset20;
    bool waiting = false;
    bool setUp = false;
    bool cancelRequested = false;
    int16_t lastTemperature = 0;
    int deviceType = 0;
    uint32_t identificationDetail = 0;
    uint32_t identification = 0;
    uint16_t numDcs = 0;
    uint16_t rows = 0;
    uint16_t cols = 0;
    uint16_t frames = 0;
    uint16_t steps20 = 0;
    uint16_t steps10 = 0;
    double lastDcs[MeasurementDataset::dcsCapacity][MeasurementDataset::rowCapacity][MeasurementDataset::colCapacity] =
        {};
    double lastDistance[MeasurementDataset::rowCapacity][MeasurementDataset::colCapacity] = {};
    double lastAmplitude[MeasurementDataset::rowCapacity][MeasurementDataset::colCapacity] = {};
    double amplitudeDiff = 0.0;
    QString entryName;
    QString zipPath;
    std::vector<double> amplitudes;
    DllErrorTable dllError10;
    DllErrorTable dllError20;

    std::unique_ptr<CalibrationClock> clock;
    StLinkTool::Limits toolLimits;
    bool readFailed = false;
    bool answerUsable = true;
    QDateTime recordTime;
};

#endif
