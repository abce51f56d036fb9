/*
 * Holds the application's shared settings and run state and announces changes through Qt signals.
 * Many setters only store their value, while those for the mode, the module, the firmware version
 * and the run state also emit. The run state is driven by start(), pause() and stop(), and
 * readyIfRunning() keeps the measuring cycle going only while it is on. Firmware update and
 * calibration are joined into one busy state. The free functions at the top convert raw distances,
 * which are in tenths of a millimetre.
 */
#include "Settings.h"

double distanceToMm(unsigned int value)
{
    return value / 10.0;
}

int distanceToMmRounded(unsigned int value)
{
    // Adding 0.5 before the cut rounds halves up: 125 gives 13 and 124 gives 12. The input is
    // unsigned, so negative rounding does not arise.
    return static_cast<int>(value / 10.0 + 0.5);
}

double distanceToInch(unsigned int value)
{
    // Goes through millimetres first: 254 is 25.4 mm, which is about 1 inch.
    return value / 10.0 * 0.0393701;
}

Settings::Settings(QObject* parent) : QObject(parent)
{
}

uint8_t Settings::validPixelLength() const
{
    return mValidPixelLength;
}

void Settings::setValidPixelLength(uint8_t value)
{
    mValidPixelLength = value;
}

uint8_t Settings::validPixelWidth() const
{
    return mValidPixelWidth;
}

void Settings::setValidPixelWidth(uint8_t value)
{
    mValidPixelWidth = value;
}

QString Settings::bootloaderPath() const
{
    return mBootloaderPath;
}

void Settings::setBootloaderPath(const QString& path)
{
    mBootloaderPath = path;
}

QString Settings::firmwarePath() const
{
    return mFirmwarePath;
}

void Settings::setFirmwarePath(const QString& path)
{
    mFirmwarePath = path;
}

bool Settings::isShortCalibration() const
{
    return mShortCalibration;
}

void Settings::setShortCalibration(bool value)
{
    mShortCalibration = value;
}

bool Settings::isRunning() const
{
    return mRunning;
}

bool Settings::isDeveloper() const
{
    return mDeveloper;
}

void Settings::setDeveloper(bool value)
{
    mDeveloper = value;
}

// Stays true through pause() and is cleared only by stop(), so a paused measurement can be told
// from one that was ended.
bool Settings::isStartedByUser() const
{
    return mStartedByUser;
}

bool Settings::isPixelInfoShown() const
{
    return mPixelInfoShown;
}

void Settings::setPixelInfoShown(bool value)
{
    mPixelInfoShown = value;
}

bool Settings::isSystemInfoShown() const
{
    return mSystemInfoShown;
}

void Settings::setSystemInfoShown(bool value)
{
    mSystemInfoShown = value;
}

bool Settings::isFirmwareUpdating() const
{
    return mFirmwareUpdating;
}

void Settings::setFirmwareUpdating(bool value)
{
    setModuleFlag(mFirmwareUpdating, value);
}

bool Settings::isCalibrationRunning() const
{
    return mCalibrationRunning;
}

void Settings::setCalibrationRunning(bool value)
{
    setModuleFlag(mCalibrationRunning, value);
}

bool Settings::isModuleBusy() const
{
    return mFirmwareUpdating || mCalibrationRunning;
}

// Both busy flags are set through here, so moduleBusyChanged follows the combined state and not
// the single flag. If calibration starts during a firmware update, nothing is emitted, and the
// signal with false comes only once both flags are off.
void Settings::setModuleFlag(bool& flag, bool value)
{
    // Must be read before the flag is stored, or the comparison below would never see a change.
    const bool wasBusy = isModuleBusy();
    flag = value;
    if (isModuleBusy() != wasBusy)
        emit moduleBusyChanged(!wasBusy);
}

int Settings::modeIndex() const
{
    return mModeIndex;
}

int Settings::moduleIndex() const
{
    return mModuleIndex;
}

int Settings::waferId() const
{
    return mWaferId;
}

// Emits nothing; systemInfo() picks up the new ID the next time it is called.
void Settings::setWaferId(int value)
{
    mWaferId = value;
}

int Settings::chipId() const
{
    return mChipId;
}

void Settings::setChipId(int value)
{
    mChipId = value;
}

int Settings::numberOfValues() const
{
    return mNumberOfValues;
}

void Settings::setNumberOfValues(int value)
{
    mNumberOfValues = value;
}

int Settings::calibrationOffset() const
{
    return mCalibrationOffset;
}

void Settings::setCalibrationOffset(int value)
{
    mCalibrationOffset = value;
}

int Settings::calibrationNumberFrames() const
{
    return mCalibrationNumberFrames;
}

void Settings::setCalibrationNumberFrames(int value)
{
    mCalibrationNumberFrames = value;
}

bool Settings::isCalibrationUsePreheat() const
{
    return mCalibrationUsePreheat;
}

void Settings::setCalibrationUsePreheat(bool value)
{
    mCalibrationUsePreheat = value;
}

bool Settings::isCalibrationControlTemperature() const
{
    return mCalibrationControlTemperature;
}

void Settings::setCalibrationControlTemperature(bool value)
{
    mCalibrationControlTemperature = value;
}

bool Settings::isCompensation() const
{
    return mCompensation;
}

void Settings::setCompensation(bool value)
{
    mCompensation = value;
}

int Settings::intTimeRangeMin() const
{
    return mIntTimeRangeMin;
}

void Settings::setIntTimeRangeMin(int value)
{
    mIntTimeRangeMin = value;
}

int Settings::intTimeRange10MHzMax() const
{
    return mIntTimeRange10MHzMax;
}

void Settings::setIntTimeRange10MHzMax(int value)
{
    mIntTimeRange10MHzMax = value;
}

int Settings::intTimeRange20MHzMax() const
{
    return mIntTimeRange20MHzMax;
}

void Settings::setIntTimeRange20MHzMax(int value)
{
    mIntTimeRange20MHzMax = value;
}

int Settings::intTimeFrameMin() const
{
    return mIntTimeFrameMin;
}

void Settings::setIntTimeFrameMin(int value)
{
    mIntTimeFrameMin = value;
}

int Settings::intTimeFrameMax() const
{
    return mIntTimeFrameMax;
}

void Settings::setIntTimeFrameMax(int value)
{
    mIntTimeFrameMax = value;
}

int Settings::ampDiffFrameMax() const
{
    return mAmpDiffFrameMax;
}

void Settings::setAmpDiffFrameMax(int value)
{
    mAmpDiffFrameMax = value;
}

// Emits even when the index stays the same, so setting it again makes the listeners run again.
void Settings::setModeIndex(int index)
{
    mModeIndex = index;
    emit modeIndexChanged(mModeIndex);
}

void Settings::setModuleIndex(int index)
{
    mModuleIndex = index;
    emit moduleIndexChanged(mModuleIndex);
}

// Only passes the request on. The state is not stored, so a listener connected later cannot ask
// for it.
void Settings::setFieldsLocked(bool locked)
{
    emit fieldsLocked(locked);
}

void Settings::start()
{
    // Both flags are set before the signals, because a directly connected slot may already call
    // isRunning() or readyIfRunning(). Listeners get started() before the first ready().
    mRunning = true;
    mStartedByUser = true;
    emit started();
    emit ready();
}

void Settings::stop()
{
    mRunning = false;
    mStartedByUser = false;
    emit stopped();
}

// Leaves mStartedByUser alone, which is the difference from stop().
void Settings::pause()
{
    mRunning = false;
    emit paused();
}

// Requests the next step of the cycle. After stop() or pause() the call does nothing, so a late
// caller cannot set the cycle going again.
void Settings::readyIfRunning()
{
    if (mRunning)
        emit ready();
}

void Settings::readyTemperatureIfRunning()
{
    if (mRunning)
        emit readyTemperature();
}

int Settings::guiVersionMajor() const
{
    return 3;
}

int Settings::guiVersionMinor() const
{
    return 5;
}

QString Settings::guiVersion() const
{
    return QStringLiteral("GUI%1.%2").arg(guiVersionMajor()).arg(guiVersionMinor());
}

// The build comes before the minor number here, but firmwareVersion() prints it last: (1, 7, 2)
// reads "FW 1.2.7". All three are stored before updateProduct, so listeners see a complete
// version.
void Settings::setFirmwareVersion(int major, int build, unsigned int minor)
{
    mFirmwareMajor = major;
    mFirmwareBuild = build;
    mFirmwareMinor = minor;
    emit updateProduct();
}

int Settings::firmwareMajor() const
{
    return mFirmwareMajor;
}

int Settings::firmwareBuild() const
{
    return mFirmwareBuild;
}

unsigned int Settings::firmwareMinor() const
{
    return mFirmwareMinor;
}

QString Settings::firmwareVersion() const
{
    return QStringLiteral("FW %1.%2.%3").arg(mFirmwareMajor).arg(mFirmwareMinor).arg(mFirmwareBuild);
}

QString Settings::systemInfo() const
{
    return guiVersion() + QStringLiteral("  ") + firmwareVersion() + QStringLiteral("\n\n Wafer ID: ") +
        QString::number(mWaferId) + QStringLiteral("  Chip ID: ") + QString::number(mChipId);
}

// SettingsManager calls this once after going through a configuration file, when the fields
// already hold the values read.
void Settings::notifyConfigLoaded()
{
    emit configLoaded();
}
