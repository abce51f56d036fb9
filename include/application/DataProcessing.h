#ifndef DATAPROCESSING_H
#define DATAPROCESSING_H

#include <QObject>

#include <array>
#include <cstdint>

// Finds the movement of an object in front of the 8 by 8 imager between two consecutive frames.
class DataProcessing : public QObject
{
    Q_OBJECT

public:
    static constexpr int side = 8;
    static constexpr int pixelCount = side * side;
    // grid[column][row]
    using Grid = std::array<std::array<uint32_t, side>, side>;

    explicit DataProcessing(QObject* parent = nullptr);

    int detectGesture(const uint32_t* frame);

    static void computeCentroid(const Grid& grid, double& column, double& row, double& mean, uint32_t low,
                                uint32_t high);
    int findLargestJump(const Grid& grid, bool alongColumns) const;
    static void quadrantMeans(const Grid& grid, uint32_t& q1, uint32_t& q2, uint32_t& q3, uint32_t& q4);

    const Grid& pixelGrid() const { return grid; }

private:
    static int decide(double dx, double dy, double dz);

    int32_t gestureCode = 0;
    int32_t jumpThreshold = 200;
    // Undefined until the first frame, so that frame yields no gesture.
    double previousColumn;
    double previousRow;
    double previousDepth;
    Grid grid{};
};

#endif
