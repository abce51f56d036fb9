#ifndef MODULESCENE_H
#define MODULESCENE_H

#include "ModuleState.h"

#include <cstdint>

// What the simulated sensor sees. The module's model asks a scene for every pixel of every measurement
// and for the temperature it answers, and encodes the answers itself; a new scene is a new subclass.
class ModuleScene
{
public:
    static constexpr uint32_t lowAmplitudeCode = 16001000;
    static constexpr uint32_t saturationCode = 16003000;
    static constexpr uint32_t minimumAmplitude = 20;
    static constexpr uint32_t saturationAmplitude = 4095; // the correlation samples reach the ADC's rails
    static constexpr int gridSize = 8;

    struct Pixel
    {
        uint32_t distance; // 0.1 mm, or a distance code
        uint32_t amplitude; // LSB
        double phase; // radians of the modulation period
    };

    virtual ~ModuleScene() = default;

    // x, y in 0..7 (the range product sees the centre of the field); seconds since the module started.
    virtual Pixel measure(const ModuleState& state, double x, double y, double seconds) = 0;
    // The temperature answered to 0x4A: the one set on the bench unless the scene makes its own.
    virtual int16_t temperature(const ModuleState& state, double seconds);

    static double unambiguousRangeMm(double modulationHz);
};

#endif
