#include "SimulatedScene.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double pi = 3.14159265358979323846;
constexpr double dllShiftMm = 300.0;
constexpr double amplitudeScale = 2.0e6; // LSB x mm^2 per microsecond
constexpr double maximumAmplitude = 100000.0;

double reflectivity(double x, double y)
{
    return (x >= 6.0 && y >= 6.0) ? 0.01 : 1.0;
}
}

double SimulatedScene::trueDistanceMm(double x, double y, double seconds)
{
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
        std::min(maximumAmplitude, state.integrationTime * reflectivity(x, y) * amplitudeScale / (truth * truth));
    Pixel pixel;
    pixel.amplitude = uint32_t(amplitude);
    pixel.distance = pixel.amplitude < minimumAmplitude ? lowAmplitudeCode : uint32_t(measured * 10.0 + 0.5);
    pixel.phase = 2.0 * pi * measured / range;
    return pixel;
}
