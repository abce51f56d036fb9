#ifndef SETTINGSRULES_H
#define SETTINGSRULES_H

#include <QPair>
#include <cstdint>

// How the settings panels and the live page turn shown values into stored and sent ones.
namespace SettingsRules {

constexpr int MaxIntegrationTime = 1600;

int limitIntegrationTime(int time);
// Filter factor box (0 to 1) to thousandths, halves up.
int factorFromBox(double value);
// Threshold box (whole mm) to device units of 0.1 mm.
int thresholdFromBox(int mm);
// The module's threshold field has 16 bits: larger thresholds are sent as its maximum, not wrapped.
uint16_t sentThreshold(int threshold);
// What the module is given whenever its settings are sent again: the filter stays off while it is off.
uint16_t sentFilterThreshold(bool enabled, int threshold);

// A handler runs only when the value changes, so a neighbouring value goes first.
QPair<int, int> forcedFrequencySteps(int storedIndex);
QPair<double, double> forcedFactorSteps(int factor);
QPair<int, int> forcedThresholdSteps(bool enabled, int threshold);

// Module integration mode: 0 automatic, 1 manual.
uint8_t integrationMode(bool automatic);
// The module keeps its own time unless a manual time is set in developer mode.
int sentIntegrationTime(bool developer, bool automatic, int time);
unsigned int sentFrequencyIndex(int storedIndex);

}

#endif
