#include "DataProcessing.h"

#include "GestureCode.h"
#include "ViewRules.h"

#include <cmath>
#include <limits>

namespace {

constexpr uint32_t centroidLow = 50;
constexpr uint32_t centroidHigh = 10000;
constexpr double depthStep = 0.1;
constexpr double pixelStep = 1;

uint32_t quadrantMean(const DataProcessing::Grid& grid, int firstColumn, int firstRow)
{
    uint32_t sum = 0;
    for (int c = firstColumn; c < firstColumn + 4; ++c)
        for (int r = firstRow; r < firstRow + 4; ++r)
            sum += grid[c][r];
    return sum / 16;
}

}

DataProcessing::DataProcessing(QObject* parent)
    : QObject(parent), previousColumn(std::numeric_limits<double>::quiet_NaN()),
      previousRow(std::numeric_limits<double>::quiet_NaN()), previousDepth(std::numeric_limits<double>::quiet_NaN())
{
}

int DataProcessing::detectGesture(const uint32_t* frame)
{
    gestureCode = GestureNone;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            grid[c][r] = frame[side * r + c];

    double column = 0;
    double row = 0;
    double mean = 0;
    computeCentroid(grid, column, row, mean, centroidLow, centroidHigh);
    const double depth = mean / 10000;

    gestureCode = decide(column - previousColumn, row - previousRow, depth - previousDepth);
    previousColumn = column;
    previousRow = row;
    previousDepth = depth;
    return gestureCode;
}

int DataProcessing::decide(double dx, double dy, double dz)
{
    // Every test is false for an undefined (NaN) change, which yields no gesture.
    if (std::fabs(dz) > std::fabs(dx)) {
        if (dz > depthStep)
            return GestureUp;
        if (dz < -depthStep)
            return GestureDown;
        return GestureNone;
    }
    if (std::fabs(dx) > std::fabs(dy)) {
        if (dx > pixelStep)
            return GestureFront;
        if (dx < -pixelStep)
            return GestureBack;
        return GestureNone;
    }
    if (dy > pixelStep)
        return GestureLeft;
    if (dy < -pixelStep)
        return GestureRight;
    return GestureNone;
}

void DataProcessing::computeCentroid(const Grid& grid, double& column, double& row, double& mean, uint32_t low,
                                     uint32_t high)
{
    double count = 0;
    double columnSum = 0;
    double rowSum = 0;
    double valueSum = 0;
    for (int c = 0; c < side; ++c) {
        for (int r = 0; r < side; ++r) {
            const uint32_t value = grid[c][r];
            if (value < low || value > high)
                continue;
            count += 1;
            columnSum += c;
            rowSum += r;
            valueSum += value;
        }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    column = count > 0 ? columnSum / count : nan;
    row = count > 0 ? rowSum / count : nan;
    mean = count > 0 ? valueSum / count : nan;
}

int DataProcessing::findLargestJump(const Grid& grid, bool alongColumns) const
{
    std::array<int64_t, side> lineMean{};
    for (int i = 0; i < side; ++i) {
        uint32_t sum = 0;
        uint32_t count = 0;
        for (int k = 0; k < side; ++k) {
            const uint32_t value = alongColumns ? grid[i][k] : grid[k][i];
            if (value < ViewRules::LowAmplitudeCode) {
                sum += value;
                ++count;
            }
        }
        lineMean[i] = count > 0 ? sum / count : 0;
    }

    int result = 0;
    int64_t largestRise = 0;
    for (int i = 2; i < side; ++i) {
        const int64_t rise = lineMean[i] - lineMean[i - 2];
        if (rise > jumpThreshold && rise > largestRise) {
            result = i - 2;
            largestRise = rise;
        }
    }
    return result;
}

void DataProcessing::quadrantMeans(const Grid& grid, uint32_t& q1, uint32_t& q2, uint32_t& q3, uint32_t& q4)
{
    q1 = quadrantMean(grid, 0, 0);
    q2 = quadrantMean(grid, 4, 0);
    q3 = quadrantMean(grid, 0, 4);
    q4 = quadrantMean(grid, 4, 4);
}
