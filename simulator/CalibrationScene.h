#ifndef CALIBRATIONSCENE_H
#define CALIBRATIONSCENE_H

#include "ModuleScene.h"

#include <cstdint>

// A module on a calibration rig: a flat target at a known distance. Its raw distances (calibration mode,
// register 11 of page 4 holding 2) grow by about dllStepMm a DLL step, carry a device bias and an error
// pattern of each pixel and step, and wrap at the unambiguous range. Out of calibration mode it corrects
// them with the image in its flash as a calibrated module does: the DLL error, the offset and the fine
// offset, taking the target to stand at its firmware's reference distance. Amplitudes grow with the
// integration time and evenly over the pixel field; the temperature is steady or jumps once.
class CalibrationScene : public ModuleScene
{
public:
    struct Setup
    {
        double targetMm = 0.0; // 0: the product's rig distance, 150 mm (imager) or 500 mm (range product)
        double reflectivity = 1.0; // scales every amplitude
        int temperatureJumpAfterReads = 0; // 0: no jump; else the temperature rises after that many answers
        int16_t temperatureJump = 200; // 0.01 degrees C
    };

    static constexpr double dllStepMm = 320.0;
    static constexpr double deviceBiasMm = 25.0;
    static constexpr uint8_t calibrationModeValue = 2;

    explicit CalibrationScene(const Setup& setup);

    Pixel measure(const ModuleState& state, double x, double y, double seconds) override;
    int16_t temperature(const ModuleState& state, double seconds) override;

    double targetMm(bool imager) const;
    // The distance a raw measurement shows before wrapping, without noise.
    double rawDistanceMm(bool imager, int pixel, int step, uint8_t modulationIndex) const;
    static double dllErrorMm(int pixel, int step, uint8_t modulationIndex);
    static double firmwareReferenceMm(bool imager);
    double amplitude(bool imager, int pixel, uint16_t integrationTimeUs, uint8_t modulationIndex) const;

private:
    static double correctionMm(const ModuleState& state, int pixel);

    Setup setup;
    int temperatureReads = 0;
    uint64_t measurements = 0;
};

#endif
