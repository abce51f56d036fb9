/*
 * Keeps the selected modulation frequency as an index into a list of named frequencies, which
 * callers fill through addFrequency. setFrequencyIndex stores and announces an index as it comes;
 * the range is checked when frequency looks it up.
 */
#include "SettingsModulation.h"

#include <stdexcept>

SettingsModulation::SettingsModulation(QObject* parent) : QObject(parent)
{
}

int SettingsModulation::frequencyIndex() const
{
    return mFrequencyIndex;
}

void SettingsModulation::setFrequencyIndex(int index)
{
    mFrequencyIndex = index;
    emit modulationFrequencyIndexChanged(index);
}

void SettingsModulation::addFrequency(const QString& name, int frequency)
{
    mFrequencyList.push_back({name, frequency});
}

std::vector<QString> SettingsModulation::frequencyNames() const
{
    std::vector<QString> names;
    for (const FrequencyEntry& entry : mFrequencyList)
        names.push_back(entry.name);
    return names;
}

std::vector<int> SettingsModulation::frequencies() const
{
    std::vector<int> values;
    for (const FrequencyEntry& entry : mFrequencyList)
        values.push_back(entry.frequency);
    return values;
}

int SettingsModulation::frequency(int index) const
{
    // A negative index is refused before the cast would turn it into a huge size_t. For an index
    // past the end, or with an empty list, at() throws the same std::out_of_range.
    if (index < 0)
        throw std::out_of_range("modulation frequency index");
    return mFrequencyList.at(static_cast<size_t>(index)).frequency;
}

int SettingsModulation::currentFrequency() const
{
    return frequency(mFrequencyIndex);
}
