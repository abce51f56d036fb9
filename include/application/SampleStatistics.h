#ifndef SAMPLESTATISTICS_H
#define SAMPLESTATISTICS_H

#include <QVector>

// Sliding window over the last values of one measured quantity.
// Every statistic reads 0 while fewer than two values are held.
class SampleStatistics
{
public:
    explicit SampleStatistics(int windowSize);

    void add(double value);
    void clear();

    double mean() const;
    double standardDeviation() const;
    double minimum() const;
    double maximum() const;

private:
    bool tooFewSamples() const;
    double rawMean() const;

    QVector<double> samples;
    int windowSize;
};

#endif
