#ifndef SIMULATEDSCENE_H
#define SIMULATEDSCENE_H

#include "ModuleScene.h"

// The live scene: a tilted wall with a slowly moving bump and a dark patch, giving distances that vary
// smoothly in space and time and amplitudes that grow with the integration time.
class SimulatedScene : public ModuleScene
{
public:
    Pixel measure(const ModuleState& state, double x, double y, double seconds) override;
    static double trueDistanceMm(double x, double y, double seconds);
};

#endif
