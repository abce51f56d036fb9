#ifndef SIMULATEDSCENE_H
#define SIMULATEDSCENE_H

#include <cstdint>

// What the simulated sensor sees: a tilted wall with a slowly moving bump and a dark patch, giving
// distances that vary smoothly in space and time and amplitudes that grow with the integration time.
class SimulatedScene
{
public:
    static constexpr uint32_t lowAmplitudeCode = 16001000;
    static constexpr uint32_t minimumAmplitude = 20;
    static constexpr int gridSize = 8;

    struct Pixel
    {
        uint32_t distance; // 0.1 mm, or the low-amplitude code
        uint32_t amplitude; // LSB
        double phase; // radians of the modulation period
    };

    // x, y in 0..7 (the range product sees the centre of the field); seconds since the module started.
    static Pixel measure(double x, double y, double seconds, uint16_t integrationTimeUs, double modulationHz,
                         int dllStep);
    static double trueDistanceMm(double x, double y, double seconds);
    static double unambiguousRangeMm(double modulationHz);
};

#endif
