/*
 * Holds the filter settings as integers and emits them in the units meant for display. The getters
 * return the stored units, so a reader of factor() or threshold() has to scale the value itself.
 */
#include "SettingsFilter.h"

#include "Settings.h"

SettingsFilter::SettingsFilter(QObject* parent) : QObject(parent)
{
}

bool SettingsFilter::isEnabled() const
{
    return mEnabled != 0;
}

void SettingsFilter::setEnabled(bool value)
{
    mEnabled = value ? 1 : 0;
    // Emitted without comparing to the old state; loading a configuration relies on this when it
    // sets the opposite first.
    emit filterIsEnabledChanged(value);
}

int SettingsFilter::factor() const
{
    return mFactor;
}

void SettingsFilter::setFactor(int thousandths)
{
    mFactor = thousandths;
    // 250 thousandths go out as 0.25.
    emit filterFactorChanged(thousandths / 1000.0);
}

int SettingsFilter::threshold() const
{
    return mThreshold;
}

void SettingsFilter::setThreshold(int value)
{
    mThreshold = value;
    // The threshold is stored in tenths of a millimetre and announced in rounded whole ones: 125
    // goes out as 13. It must not be negative, as the cast to unsigned would make it huge.
    emit filterThresholdChanged(distanceToMmRounded(static_cast<unsigned int>(value)));
}

int SettingsFilter::minAmplitude() const
{
    return mMinAmplitude;
}

void SettingsFilter::setMinAmplitude(int value)
{
    mMinAmplitude = value;
    emit filterMinAmplitudeChanged(value);
}
