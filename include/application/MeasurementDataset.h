#ifndef MEASUREMENTDATASET_H
#define MEASUREMENTDATASET_H

#include <vector>

// One recorded calibration measurement at its fixed capacities, indexed [dcs][row][col][frame][step].
// The storage is allocated once, on the heap, and never resized; a run writes into it.
class MeasurementDataset
{
public:
    static constexpr int dcsCapacity = 4;
    static constexpr int rowCapacity = 8;
    static constexpr int colCapacity = 8;
    static constexpr int frameCapacity = 150;
    static constexpr int stepCapacity = 52;

    MeasurementDataset();
    MeasurementDataset(const MeasurementDataset&) = delete;
    MeasurementDataset& operator=(const MeasurementDataset&) = delete;

    double& dcs(int dcsIndex, int row, int col, int frame, int step);
    double dcs(int dcsIndex, int row, int col, int frame, int step) const;
    // mm
    double& distance(int row, int col, int frame, int step);
    double distance(int row, int col, int frame, int step) const;
    // LSB
    double& amplitude(int row, int col, int frame, int step);
    double amplitude(int row, int col, int frame, int step) const;
    // 0.01 degrees C, as the module answers it
    double& temperature(int frame, int step);
    double temperature(int frame, int step) const;

private:
    static int pixelIndex(int row, int col, int frame, int step);

    std::vector<double> dcsValues;
    std::vector<double> distanceValues;
    std::vector<double> amplitudeValues;
    std::vector<double> temperatureValues;
};

#endif
