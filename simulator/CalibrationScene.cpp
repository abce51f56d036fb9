/*
 * Computes what a module on a calibration rig would measure. A raw distance is built from target,
 * bias, DLL step and error pattern; outside calibration mode the flash image's correction is taken
 * off, then the result is wrapped and scaled to tenths of a millimetre. The amplitude follows
 * separately from integration time, target distance and reflectivity. Noise is hashed from a
 * running measurement counter, so the same sequence of calls gives the same values again.
 */
#include "CalibrationScene.h"

#include "comlib/FrameFormat.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double imagerGain = 3.0; // LSB a microsecond at the imager's rig distance
constexpr double rangeGain20MHz = 100.0; // at the range product's rig distance
constexpr double rangeGain10MHz = 120.0;
constexpr double imagerRigMm = 150.0;
constexpr double rangeRigMm = 500.0;
constexpr double distanceNoiseMm = 1.0; // peak to peak
constexpr double amplitudeNoise = 0.01; // relative, peak to peak
constexpr int gridSize = ModuleScene::gridSize;
constexpr int imagerSteps = 26;
constexpr int rangeSteps20MHz = 26;
constexpr int rangeSteps10MHz = 50;
constexpr int headerSize = 12;
constexpr int range10MHzBlock = 64;

// Evenly spread in -0.5 .. 0.5, the same for the same arguments.
double spread(uint64_t measurement, int salt)
{
    uint64_t x = measurement * 0x9E3779B97F4A7C15ull + uint64_t(salt) * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 29;
    // The remainder runs from 0 to 100000, so both ends, -0.5 and 0.5, can occur; a peak-to-peak
    // noise of 1 mm moves a distance by at most 0.5 mm.
    return double(x % 100001) / 100000.0 - 0.5;
}

}

CalibrationScene::CalibrationScene(const Setup& setup) : setup(setup)
{
}

double CalibrationScene::targetMm(bool imager) const
{
    if (setup.targetMm > 0.0)
        return setup.targetMm;
    return imager ? imagerRigMm : rangeRigMm;
}

double CalibrationScene::firmwareReferenceMm(bool imager)
{
    // Not the rig's distance: the fine offset makes up the difference.
    return imager ? 148.0 : 515.0;
}

// A constant of each pixel and a ripple over the steps.
double CalibrationScene::dllErrorMm(int pixel, int step, uint8_t modulationIndex)
{
    const double pixelOffset = 6.0 * std::sin(1.7 * pixel);
    if (modulationIndex == 0)
        return pixelOffset + 5.0 * std::sin(2.0 * pi * step / 17.0 + 0.5 * pixel);
    return pixelOffset + 4.0 * std::sin(2.0 * pi * step / 9.0 + 0.37 * pixel);
}

double CalibrationScene::rawDistanceMm(bool imager, int pixel, int step, uint8_t modulationIndex) const
{
    return targetMm(imager) + deviceBiasMm + step * dllStepMm + dllErrorMm(pixel, step, modulationIndex);
}

double CalibrationScene::amplitude(bool imager, int pixel, uint16_t integrationTimeUs, uint8_t modulationIndex) const
{
    const double rig = imager ? imagerRigMm : rangeRigMm;
    const double gain = imager ? imagerGain : (modulationIndex == 0 ? rangeGain10MHz : rangeGain20MHz);
    const double field = 1.0 + 0.02 * std::sin(0.9 * pixel);
    const double distance = std::max(1.0, targetMm(imager));
    // Light falls with the square of the distance, and the factor is 1 at the rig: at 100 us and
    // reflectivity 1 an imager gets about 300 LSB at 150 mm but 75 at 300 mm.
    return integrationTimeUs * gain * field * setup.reflectivity * (rig / distance) * (rig / distance);
}

// What the module takes off a raw distance once calibrated; an image without a DLL step is no calibration.
double CalibrationScene::correctionMm(const ModuleState& state, int pixel)
{
    const QByteArray& image = state.calibrationImage;
    const bool imager = state.isImager();
    const bool tenMHz = state.modulationIndex == 0;
    if (imager && tenMHz)
        return 0.0;
    // The 20 MHz block starts at byte 4 and its 26 two-byte errors end at 12 + 52 = 64, where the
    // 10 MHz block begins.
    const int block = tenMHz ? range10MHzBlock : 4;
    const int requiredSize =
        imager ? headerSize + gridSize * gridSize * imagerSteps : range10MHzBlock + 8 + 2 * rangeSteps10MHz;
    if (image.size() < requiredSize || ComLib::readI16(image, block + 4) == 0)
        return 0.0;
    const double offset = ComLib::readI16(image, block) / 10.0;
    const double fineOffset = ComLib::readI16(image, block + 2) / 10.0;
    const double dllStep = ComLib::readI16(image, block + 4) / 10.0;
    const int step = state.dllStep;
    double error = 0.0;
    // Imager errors are signed bytes in whole millimetres, a row of steps for each pixel; range
    // product errors are 16-bit tenths for its single pixel.
    if (imager && step < imagerSteps)
        error = int8_t(image.at(headerSize + pixel * imagerSteps + step));
    else if (!imager && step < (tenMHz ? rangeSteps10MHz : rangeSteps20MHz))
        error = ComLib::readI16(image, block + 8 + 2 * step) / 10.0;
    // With an offset of 175 mm (target plus bias) and no error, an imager's raw 175 mm at step 0
    // becomes 148 mm plus the fine offset, so a fine offset of 2 mm restores the true 150.
    return step * dllStep + error + offset - firmwareReferenceMm(imager) - fineOffset;
}

ModuleScene::Pixel CalibrationScene::measure(const ModuleState& state, double x, double y, double)
{
    ++measurements;
    const bool imager = state.isImager();
    const int pixel = imager ? int(y) * gridSize + int(x) : 0;
    const double range = unambiguousRangeMm(state.modulationHz());
    double distance =
        rawDistanceMm(imager, pixel, state.dllStep, state.modulationIndex) + distanceNoiseMm * spread(measurements, 1);
    if (state.registerValue(11, 4) != calibrationModeValue)
        distance -= correctionMm(state, pixel);
    // fmod keeps the sign, so the range is added before the second pass: with a range of 7500 mm,
    // -100 becomes 7400 and 100 stays 100.
    distance = std::fmod(std::fmod(distance, range) + range, range);
    const double lit = amplitude(imager, pixel, state.integrationTime, state.modulationIndex) *
        (1.0 + amplitudeNoise * spread(measurements, 2));
    Pixel measured;
    // The upper limit lies below 2^32, so the cast cannot overflow.
    measured.amplitude = uint32_t(std::clamp(lit, 0.0, 4.0e9));
    measured.distance = measured.amplitude < minimumAmplitude ? lowAmplitudeCode : uint32_t(distance * 10.0 + 0.5);
    measured.phase = 2.0 * pi * distance / range;
    return measured;
}

int16_t CalibrationScene::temperature(const ModuleState& state, double)
{
    ++temperatureReads;
    // The count includes this read: with 3 set, the first three answers are steady and the fourth
    // is the first to jump.
    const bool jumped = setup.temperatureJumpAfterReads > 0 && temperatureReads > setup.temperatureJumpAfterReads;
    return int16_t(state.temperature + (jumped ? setup.temperatureJump : 0));
}
