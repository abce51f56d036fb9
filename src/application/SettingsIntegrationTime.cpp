/*
 * Holds the integration time and whether it is controlled automatically, and reports changes by
 * signal. The manual time is kept while automatic control is on, so it is there again when that is
 * switched off.
 */
#include "SettingsIntegrationTime.h"

SettingsIntegrationTime::SettingsIntegrationTime(QObject* parent) : QObject(parent)
{
}

int SettingsIntegrationTime::integrationTime() const
{
    return mIntegrationTime;
}

void SettingsIntegrationTime::setIntegrationTime(int value)
{
    mIntegrationTime = value;
    emit integrationTimeChanged(value);
}

bool SettingsIntegrationTime::isAutomatic() const
{
    return mAutomatic;
}

void SettingsIntegrationTime::setAutomatic(bool value)
{
    mAutomatic = value;
    emit automaticChanged(value);
}

bool SettingsIntegrationTime::isAutomaticAvailable() const
{
    return mAutomaticAvailable;
}

void SettingsIntegrationTime::setAutomaticAvailable(bool available)
{
    mAutomaticAvailable = available;
    // Withdrawing automatic control also switches it off. Making it available again does not
    // switch it back on.
    if (!available)
        mAutomatic = false;
    // Sent even when the switch stays the same, as no other signal here tells listeners that the
    // availability may have changed.
    emit automaticChanged(mAutomatic);
}
