/*
 * Holds the distance and amplitude limits and reports each change by signal. Distances are stored
 * in whole millimetres but announced twice, in tenths of a millimetre and in millimetres, so a
 * listener has to pick the signal of its unit.
 */
#include "SettingsDistance.h"

SettingsDistance::SettingsDistance(QObject* parent) : QObject(parent)
{
}

int SettingsDistance::minDistance() const
{
    return mMinDistance;
}

void SettingsDistance::setMinDistance(int mm)
{
    mMinDistance = mm;
    // Tenths of a millimetre, the unit of the raw distances: 1500 mm goes out as 15000. The
    // product is an int, so mm must stay within about 214 million either way.
    emit minDistanceChanged(mm * 10);
    emit minDistanceMMChanged(mm);
}

int SettingsDistance::maxDistance() const
{
    return mMaxDistance;
}

void SettingsDistance::setMaxDistance(int mm)
{
    mMaxDistance = mm;
    emit maxDistanceChanged(mm * 10);
    emit maxDistanceMMChanged(mm);
}

int SettingsDistance::minAmplitude() const
{
    return mMinAmplitude;
}

// Amplitudes have no second unit, so one signal carries the value as stored.
void SettingsDistance::setMinAmplitude(int value)
{
    mMinAmplitude = value;
    emit minAmplitudeChanged(value);
}

int SettingsDistance::maxAmplitude() const
{
    return mMaxAmplitude;
}

void SettingsDistance::setMaxAmplitude(int value)
{
    mMaxAmplitude = value;
    emit maxAmplitudeChanged(value);
}
