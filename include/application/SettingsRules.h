#ifndef SETTINGSRULES_H
#define SETTINGSRULES_H

#include <QPair>
#include <cstdint>

class Settings;
namespace ComLib {
class Communication;
}

// How the settings panels and the live page turn shown values into stored and sent ones.
namespace SettingsRules {

constexpr int MaxIntegrationTime = 1600;
// The widest range of the boxes that show a distance (the developer views'), in mm.
constexpr int MaxDistanceMm = 999999;
// The top of the filter panel's threshold box, in mm.
constexpr int MaxThresholdMm = 20000;

int limitIntegrationTime(int time);
// Filter factor box (0 to 1) to thousandths, halves up.
int factorFromBox(double value);
// Threshold box (whole mm) to device units of 0.1 mm.
int thresholdFromBox(int mm);
// The module's threshold field has 16 bits: larger thresholds are sent as its maximum, not wrapped.
uint16_t sentThreshold(int threshold);
// What the module is given whenever its settings are sent again: the filter stays off while it is off.
uint16_t sentFilterThreshold(bool enabled, int threshold);

// A configuration file may hold any number: its distances (mm) and its threshold (0.1 mm) are bounded to
// what the boxes can show before anything is computed from them.
int distanceFromFile(int mm);
int thresholdFromFile(int threshold);

// A handler runs only when the value changes, so a neighbouring value goes first.
QPair<int, int> forcedFrequencySteps(int storedIndex);
QPair<double, double> forcedFactorSteps(int factor);
QPair<int, int> forcedThresholdSteps(bool enabled, int threshold);

// Module integration mode: 0 automatic, 1 manual.
uint8_t integrationMode(bool automatic);
// The module keeps its own time unless a manual time is set in developer mode.
int sentIntegrationTime(bool developer, bool automatic, int time);
// The same for the stored developer flag and integration-time settings.
int sentIntegrationTime(const Settings& settings);
unsigned int sentFrequencyIndex(int storedIndex);

// How every resend of the settings ends: the filter (threshold 0 while it is off), then the modulation. A port
// that closed while the filter was sent gets nothing more.
void sendFilterAndModulation(ComLib::Communication& device, const Settings& settings);

}

#endif
