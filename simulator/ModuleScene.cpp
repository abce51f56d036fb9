#include "ModuleScene.h"

namespace {
// The module scales its phase with a rounded speed of light: 7500 mm at 20 MHz, 15000 mm at 10 MHz, the
// periods the host unwraps with.
constexpr double speedOfLight = 3.0e8;
}

int16_t ModuleScene::temperature(const ModuleState& state, double)
{
    return state.temperature;
}

double ModuleScene::unambiguousRangeMm(double modulationHz)
{
    return speedOfLight / (2.0 * modulationHz) * 1000.0;
}
