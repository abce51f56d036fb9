#include "ModuleScene.h"

namespace {
constexpr double speedOfLight = 299792458.0;
}

int16_t ModuleScene::temperature(const ModuleState& state, double)
{
    return state.temperature;
}

double ModuleScene::unambiguousRangeMm(double modulationHz)
{
    return speedOfLight / (2.0 * modulationHz) * 1000.0;
}
