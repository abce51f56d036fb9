/*
 * Lets the calibration scene measure a pixel, then applies the faults currently set to its
 * amplitude and distance.
 */
#include "RigScene.h"

#include <algorithm>

RigScene::RigScene(const Setup& setup) : CalibrationScene(setup)
{
}

ModuleScene::Pixel RigScene::measure(const ModuleState& state, double x, double y, double seconds)
{
    Pixel pixel = CalibrationScene::measure(state, x, y, seconds);
    const bool twentyMHz = state.modulationIndex != 0;
    if (twentyMHz)
        pixel.amplitude = uint32_t(pixel.amplitude * amplitudeScale20.load());
    // Values from this code up are left as they are, so no fault shifts them.
    if (pixel.distance >= lowAmplitudeCode)
        return pixel;
    double distanceMm = pixel.distance / 10.0 + shiftMm.load();
    // The error grows with the step: 2 mm at step 3 adds 6 mm.
    distanceMm += state.dllStep * (twentyMHz ? extraStepMm20.load() : extraStepMm10.load());
    const bool firstPixel = !state.isImager() || (int(x) == 0 && int(y) == 0);
    if (firstPixel && state.dllStep == distortedStep)
        distanceMm += firstPixelErrorMm.load();
    // Back to tenths of a millimetre, rounded and never below zero.
    pixel.distance = uint32_t(std::max(0.0, distanceMm) * 10.0 + 0.5);
    return pixel;
}
