#ifndef SETTINGS_H
#define SETTINGS_H

#include "SettingsDistance.h"
#include "SettingsFilter.h"
#include "SettingsIntegrationTime.h"
#include "SettingsLogging.h"
#include "SettingsModulation.h"
#include "SettingsWindows.h"

#include <QObject>
#include <QString>
#include <cstdint>

// Device distances come in units of 0.1 mm.
double distanceToMm(unsigned int value);
int distanceToMmRounded(unsigned int value);
// No caller in the program: kept beside the millimetre conversions.
double distanceToInch(unsigned int value);

// The shared state of a run and the run control of the acquisition loop.
class Settings : public QObject
{
    Q_OBJECT

public:
    explicit Settings(QObject* parent = nullptr);

    SettingsIntegrationTime intTime;
    SettingsModulation modulation;
    SettingsLogging logging;
    SettingsDistance dist;
    SettingsFilter filter;
    SettingsWindows windows;

    uint8_t validPixelLength() const;
    void setValidPixelLength(uint8_t value);
    // Stored with the length; no view reads it.
    uint8_t validPixelWidth() const;
    void setValidPixelWidth(uint8_t value);
    QString bootloaderPath() const;
    void setBootloaderPath(const QString& path);
    QString firmwarePath() const;
    void setFirmwarePath(const QString& path);
    bool isShortCalibration() const;
    void setShortCalibration(bool value);
    bool isRunning() const;
    bool isDeveloper() const;
    void setDeveloper(bool value);
    bool isStartedByUser() const;
    bool isPixelInfoShown() const;
    void setPixelInfoShown(bool value);
    bool isSystemInfoShown() const;
    void setSystemInfoShown(bool value);
    // Set for the span of a firmware update, from its start until the module is reopened after it. What
    // the other windows sent meanwhile would wait behind the download and reach the module after the
    // update's own settings, leaving it at values the settings no longer show.
    bool isFirmwareUpdating() const;
    void setFirmwareUpdating(bool value);
    // Set for the span of a calibration run, which has the module to itself: Start, recording, the live
    // page's settings, the save/load window's loads and update and the flash erase leave it alone. The
    // live loop's requests would keep the run's reads, and so its Cancel, from coming through; a setting
    // sent meanwhile would be measured with, and an update or an erase would change the module under the run.
    bool isCalibrationRunning() const;
    void setCalibrationRunning(bool value);
    // A firmware update or a calibration has the module: no control but the console sends to it.
    bool isModuleBusy() const;
    // No caller in the program: kept and signalled with the other indexes.
    int modeIndex() const;
    void setModeIndex(int index);
    int moduleIndex() const;
    void setModuleIndex(int index);
    int waferId() const;
    void setWaferId(int value);
    int chipId() const;
    void setChipId(int value);
    int numberOfValues() const;
    void setNumberOfValues(int value);
    int calibrationOffset() const;
    void setCalibrationOffset(int value);
    int calibrationNumberFrames() const;
    void setCalibrationNumberFrames(int value);
    bool isCalibrationUsePreheat() const;
    void setCalibrationUsePreheat(bool value);
    bool isCalibrationControlTemperature() const;
    void setCalibrationControlTemperature(bool value);
    // Written when the compensation is requested; nothing reads it back.
    bool isCompensation() const;
    void setCompensation(bool value);
    int intTimeRangeMin() const;
    void setIntTimeRangeMin(int value);
    int intTimeRange10MHzMax() const;
    void setIntTimeRange10MHzMax(int value);
    int intTimeRange20MHzMax() const;
    void setIntTimeRange20MHzMax(int value);
    int intTimeFrameMin() const;
    void setIntTimeFrameMin(int value);
    int intTimeFrameMax() const;
    void setIntTimeFrameMax(int value);
    int ampDiffFrameMax() const;
    void setAmpDiffFrameMax(int value);

    void setFieldsLocked(bool locked);

    void start();
    void stop();
    void pause();
    void readyIfRunning();
    void readyTemperatureIfRunning();

    int guiVersionMajor() const;
    int guiVersionMinor() const;
    QString guiVersion() const;
    // Takes the numbers in the order the device hands them out: major, build, minor.
    void setFirmwareVersion(int major, int build, unsigned int minor);
    // No caller in the program: the calibration reads the release from the module itself.
    int firmwareMajor() const;
    int firmwareBuild() const;
    unsigned int firmwareMinor() const;
    QString firmwareVersion() const;
    // No caller in the program: the title line builds its own system information.
    QString systemInfo() const;

    void notifyConfigLoaded();

signals:
    void started();
    void stopped();
    void paused();
    void ready();
    void readyTemperature();
    void pauseRequested(); // declared for listeners; nothing emits it
    void fieldsLocked(bool locked);
    void modeIndexChanged(int index);
    void moduleIndexChanged(int index);
    void configLoaded();
    void updateProduct();
    // Emitted when isModuleBusy() changes; an update inside a calibration run leaves it busy.
    void moduleBusyChanged(bool busy);

private:
    // Sets one of the flags that make the module busy.
    void setModuleFlag(bool& flag, bool value);

    uint8_t mValidPixelLength = 0;
    uint8_t mValidPixelWidth = 0;
    QString mBootloaderPath;
    QString mFirmwarePath;
    bool mShortCalibration = false;
    bool mRunning = false;
    bool mDeveloper = false;
    bool mStartedByUser = false;
    bool mPixelInfoShown = false;
    bool mSystemInfoShown = false;
    bool mFirmwareUpdating = false;
    bool mCalibrationRunning = false;
    int mModeIndex = 0;
    int mModuleIndex = 0;
    int mWaferId = 0;
    int mChipId = 0;
    int mFirmwareMajor = 0;
    int mFirmwareBuild = 0;
    unsigned int mFirmwareMinor = 0;
    int mNumberOfValues = 2000;
    int mCalibrationOffset = 0;
    int mCalibrationNumberFrames = 150;
    bool mCalibrationUsePreheat = true;
    bool mCalibrationControlTemperature = true;
    bool mCompensation = true;
    int mIntTimeRangeMin = 100;
    int mIntTimeRange10MHzMax = 600;
    int mIntTimeRange20MHzMax = 800;
    int mIntTimeFrameMin = 200;
    int mIntTimeFrameMax = 650;
    int mAmpDiffFrameMax = 500;
};

#endif
