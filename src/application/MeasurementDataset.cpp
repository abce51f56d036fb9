/*
 * Holds a measurement series in flat arrays: DCS, distance and amplitude values for each pixel,
 * frame and step, and temperatures for each frame and step. The arrays get their full size at
 * construction, and the accessors turn coordinates into an offset, returning a reference for
 * writing or a copy from a const object.
 */
#include "MeasurementDataset.h"

#include <cstddef>

namespace {

constexpr int stepsPerPixel = MeasurementDataset::frameCapacity * MeasurementDataset::stepCapacity;
// This has to fit an int, as pixelIndex counts in int; an overflow here would not compile.
constexpr int pixelValues = MeasurementDataset::rowCapacity * MeasurementDataset::colCapacity * stepsPerPixel;

}

MeasurementDataset::MeasurementDataset()
    : dcsValues(std::size_t(dcsCapacity) * pixelValues), distanceValues(pixelValues), amplitudeValues(pixelValues),
      temperatureValues(stepsPerPixel)
{
}

// The step varies fastest, then frame, column and row, so loops run through memory in order with
// the step innermost. Column 1 with all else 0 gives stepsPerPixel. Indices must stay below their
// capacities: a step equal to stepCapacity would address step 0 of the next frame.
int MeasurementDataset::pixelIndex(int row, int col, int frame, int step)
{
    return ((row * colCapacity + col) * frameCapacity + frame) * stepCapacity + step;
}

double& MeasurementDataset::dcs(int dcsIndex, int row, int col, int frame, int step)
{
    // Each DCS fills its own block of pixelValues entries; the cast makes the product std::size_t
    // rather than int.
    return dcsValues[std::size_t(dcsIndex) * pixelValues + pixelIndex(row, col, frame, step)];
}

double MeasurementDataset::dcs(int dcsIndex, int row, int col, int frame, int step) const
{
    return dcsValues[std::size_t(dcsIndex) * pixelValues + pixelIndex(row, col, frame, step)];
}

double& MeasurementDataset::distance(int row, int col, int frame, int step)
{
    return distanceValues[pixelIndex(row, col, frame, step)];
}

double MeasurementDataset::distance(int row, int col, int frame, int step) const
{
    return distanceValues[pixelIndex(row, col, frame, step)];
}

double& MeasurementDataset::amplitude(int row, int col, int frame, int step)
{
    return amplitudeValues[pixelIndex(row, col, frame, step)];
}

double MeasurementDataset::amplitude(int row, int col, int frame, int step) const
{
    return amplitudeValues[pixelIndex(row, col, frame, step)];
}

double& MeasurementDataset::temperature(int frame, int step)
{
    return temperatureValues[frame * stepCapacity + step];
}

double MeasurementDataset::temperature(int frame, int step) const
{
    return temperatureValues[frame * stepCapacity + step];
}
