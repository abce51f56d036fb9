#ifndef RIGSCENE_H
#define RIGSCENE_H

#include "CalibrationScene.h"

#include <atomic>

// The calibration rig with faults a test can set while the module serves (from the test's thread): a
// DLL step that is off by some mm at one frequency, one pixel far off at one DLL step, a target that
// moves, and a 20 MHz signal of another strength.
class RigScene : public CalibrationScene
{
public:
    static constexpr int distortedStep = 5;

    explicit RigScene(const Setup& setup = Setup());

    Pixel measure(const ModuleState& state, double x, double y, double seconds) override;

    std::atomic<double> extraStepMm20{0.0};
    std::atomic<double> extraStepMm10{0.0};
    std::atomic<double> firstPixelErrorMm{0.0}; // pixel 0 at distortedStep
    std::atomic<double> shiftMm{0.0};
    std::atomic<double> amplitudeScale20{1.0};
};

#endif
