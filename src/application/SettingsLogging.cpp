/*
 * Holds what is to be logged, where and under which name. The setters store silently, so code that
 * logs has to read the values when it needs them; captureImages() is the only method that emits.
 */
#include "SettingsLogging.h"

SettingsLogging::SettingsLogging(QObject* parent) : QObject(parent)
{
}

bool SettingsLogging::isLogCsv() const
{
    return mLogCsv;
}

void SettingsLogging::setLogCsv(bool value)
{
    mLogCsv = value;
}

bool SettingsLogging::isLogPng() const
{
    return mLogPng;
}

void SettingsLogging::setLogPng(bool value)
{
    mLogPng = value;
}

int SettingsLogging::numberOfPictures() const
{
    return mNumberOfPictures;
}

void SettingsLogging::setNumberOfPictures(int value)
{
    mNumberOfPictures = value;
}

bool SettingsLogging::isLogAmplitude() const
{
    return mLogAmplitude;
}

// Independent of the distance switch; together they decide which columns
// RecordingFormat::description() lists.
void SettingsLogging::setLogAmplitude(bool value)
{
    mLogAmplitude = value;
}

bool SettingsLogging::isLogDistance() const
{
    return mLogDistance;
}

void SettingsLogging::setLogDistance(bool value)
{
    mLogDistance = value;
}

QString SettingsLogging::path() const
{
    return mPath;
}

// Stored unchecked, and it may be empty: RecordingFormat::directoryOrCurrent() turns an empty path
// into the current directory.
void SettingsLogging::setPath(const QString& value)
{
    mPath = value;
}

QString SettingsLogging::fileName() const
{
    return mFileName;
}

void SettingsLogging::setFileName(const QString& value)
{
    mFileName = value;
}

// Changes no state here; the work is left to whatever is connected to the signal.
void SettingsLogging::captureImages()
{
    emit startCaptureImages();
}
