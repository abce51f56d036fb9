/*
 * Computes what one pixel of a simulated sensor reports for a scene that depends only on position
 * and time. measure takes the true distance, shifts it by the module's DLL step and wraps it at
 * the unambiguous range. The amplitude follows from integration time, reflectivity, illumination
 * and the inverse square of the true distance. No state is kept, so equal inputs give equal
 * pixels.
 */
#include "SimulatedScene.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double pi = 3.14159265358979323846;
constexpr double dllShiftMm = 300.0;
constexpr double amplitudeScale = 0.75e6; // LSB x mm^2 per microsecond, fully lit white wall

double reflectivity(double x, double y)
{
    if (x >= 6.0 && y >= 6.0)
        return 0.004; // dark corner
    if (x >= 1.0 && x <= 2.0 && y >= 6.0)
        return 12.0; // reflector
    if (x >= 4.0 && x <= 5.0 && y <= 1.0)
        return 0.45; // poster
    return 1.0;
}

// The illumination falls off towards the edges of the field, as a module's lens and light source do.
double illumination(double x, double y)
{
    constexpr double width = 2.6;
    const double r2 = (x - 3.5) * (x - 3.5) + (y - 3.5) * (y - 3.5);
    return 0.12 + 0.88 * std::exp(-r2 / (2.0 * width * width));
}
}

double SimulatedScene::trueDistanceMm(double x, double y, double seconds)
{
    // For x and y from 0 to 7 the wall stays beyond 647 mm and the bump takes off at most 200, so
    // measure never divides by zero there.
    const double wall = 900.0 + 35.0 * (x - 3.5) + 20.0 * (y - 3.5) + 60.0 * std::sin(2.0 * pi * seconds / 20.0);
    const double bumpX = 3.5 + 2.5 * std::cos(2.0 * pi * seconds / 12.0);
    const double bumpY = 3.5 + 2.5 * std::sin(2.0 * pi * seconds / 12.0);
    const double r2 = (x - bumpX) * (x - bumpX) + (y - bumpY) * (y - bumpY);
    return wall - 200.0 * std::exp(-r2 / (2.0 * 2.0 * 2.0));
}

ModuleScene::Pixel SimulatedScene::measure(const ModuleState& state, double x, double y, double seconds)
{
    const double truth = trueDistanceMm(x, y, seconds);
    const double range = unambiguousRangeMm(state.modulationHz());
    const double measured = std::fmod(truth + state.dllStep * dllShiftMm, range);
    const double amplitude =
        state.integrationTime * reflectivity(x, y) * illumination(x, y) * amplitudeScale / (truth * truth);
    Pixel pixel;
    // Capping before the conversion keeps the value within uint32_t and lets the saturation test
    // below match at the cap.
    pixel.amplitude = uint32_t(std::min<double>(amplitude, saturationAmplitude));
    // Tenths of a millimetre, rounded: 808.43 mm becomes 8084.
    pixel.distance = uint32_t(measured * 10.0 + 0.5);
    if (pixel.amplitude < minimumAmplitude)
        pixel.distance = lowAmplitudeCode;
    else if (pixel.amplitude >= saturationAmplitude)
        pixel.distance = saturationCode;
    pixel.phase = 2.0 * pi * measured / range;
    return pixel;
}
