/*
 * Keeps a sliding window of the latest samples and computes its statistics afresh on each request.
 * Below two samples the mean, deviation, minimum and maximum all read 0.0, so a caller has to use
 * tooFewSamples() to tell that from a real zero.
 */
#include "SampleStatistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

SampleStatistics::SampleStatistics(int windowSize) : windowSize(windowSize)
{
}

void SampleStatistics::add(double value)
{
    samples.append(value);
    // One removal is enough, because samples arrive one at a time and the window is at most one
    // over.
    if (samples.size() > windowSize)
        samples.removeFirst();
}

void SampleStatistics::clear()
{
    samples.clear();
}

bool SampleStatistics::tooFewSamples() const
{
    return samples.size() < 2;
}

// Divides by the sample count, so callers must first rule out an empty window.
double SampleStatistics::rawMean() const
{
    return std::accumulate(samples.cbegin(), samples.cend(), 0.0) / samples.size();
}

double SampleStatistics::mean() const
{
    return tooFewSamples() ? 0.0 : rawMean();
}

double SampleStatistics::standardDeviation() const
{
    if (tooFewSamples())
        return 0.0;
    const double average = rawMean();
    double sumOfSquares = 0.0;
    for (double value : samples)
        sumOfSquares += (value - average) * (value - average);
    // Dividing by n - 1 gives the sample deviation: 1 and 3 have mean 2 and squares summing to 2,
    // so the result is about 1.41. The check above keeps the divisor from being zero.
    return std::sqrt(sumOfSquares / (samples.size() - 1));
}

double SampleStatistics::minimum() const
{
    return tooFewSamples() ? 0.0 : *std::min_element(samples.cbegin(), samples.cend());
}

double SampleStatistics::maximum() const
{
    return tooFewSamples() ? 0.0 : *std::max_element(samples.cbegin(), samples.cend());
}
