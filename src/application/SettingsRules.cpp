/*
 * Converts settings between the units of the input boxes, the settings file and the device,
 * limiting those that have a range. sendFilterAndModulation combines the conversions to pass
 * filter and modulation on to a device.
 */
#include "SettingsRules.h"

#include "Settings.h"
#include "comlib/Communication.h"

#include <algorithm>

namespace SettingsRules {

int limitIntegrationTime(int time)
{
    return std::min(time, MaxIntegrationTime);
}

int factorFromBox(double value)
{
    // Adding 0.5 before the truncation rounds, so a product that floating point leaves just under
    // 290 still gives 290, not 289.
    return static_cast<int>(value * 1000.0 + 0.5);
}

int thresholdFromBox(int mm)
{
    return mm * 10;
}

uint16_t sentThreshold(int threshold)
{
    // Limiting comes before the narrowing: 70000 is sent as 65535, where the bare cast would give
    // 4464.
    return static_cast<uint16_t>(std::clamp(threshold, 0, 0xFFFF));
}

uint16_t sentFilterThreshold(bool enabled, int threshold)
{
    return enabled ? sentThreshold(threshold) : 0;
}

int distanceFromFile(int mm)
{
    return std::clamp(mm, -MaxDistanceMm, MaxDistanceMm);
}

int thresholdFromFile(int threshold)
{
    return std::clamp(threshold, 0, thresholdFromBox(MaxThresholdMm));
}

QPair<int, int> forcedFrequencySteps(int storedIndex)
{
    return storedIndex == 1 ? qMakePair(0, 1) : qMakePair(1, 0);
}

QPair<double, double> forcedFactorSteps(int factor)
{
    // The second step is the wanted factor and the first lies one thousandth above it, so applying
    // both is a change in any case: 250 gives 0.251, then 0.25.
    return qMakePair((factor + 1) / 1000.0, factor / 1000.0);
}

QPair<int, int> forcedThresholdSteps(bool enabled, int threshold)
{
    return enabled ? qMakePair((threshold + 1) / 10, threshold / 10) : qMakePair(1, 0);
}

uint8_t integrationMode(bool automatic)
{
    return automatic ? 0 : 1;
}

int sentIntegrationTime(bool developer, bool automatic, int time)
{
    return developer && !automatic ? time : 0;
}

int sentIntegrationTime(const Settings& settings)
{
    return sentIntegrationTime(settings.isDeveloper(), settings.intTime.isAutomatic(),
                               settings.intTime.integrationTime());
}

unsigned int sentFrequencyIndex(int storedIndex)
{
    return storedIndex != 0 ? 1 : 0;
}

void sendFilterAndModulation(ComLib::Communication& device, const Settings& settings)
{
    device.setFilter(sentFilterThreshold(settings.filter.isEnabled(), settings.filter.threshold()),
                     static_cast<uint16_t>(settings.filter.factor()));
    // The modulation goes only to an open device, the filter in either case.
    if (device.isOpen())
        device.setModulationFrequency(sentFrequencyIndex(settings.modulation.frequencyIndex()));
}

}
