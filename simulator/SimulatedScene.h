#ifndef SIMULATEDSCENE_H
#define SIMULATEDSCENE_H

#include "ModuleScene.h"

// The live scene: a tilted wall with a slowly moving bump, lit brightest in the middle of the field, with a
// dark corner, a dull poster and a reflector. Distances vary smoothly in space and time; amplitudes grow
// with the integration time and, at the default 1600 us, spread over most of 0 to 3000 LSB with the dark
// corner below the low-amplitude limit and the reflector saturated.
class SimulatedScene : public ModuleScene
{
public:
    Pixel measure(const ModuleState& state, double x, double y, double seconds) override;
    static double trueDistanceMm(double x, double y, double seconds);
};

#endif
