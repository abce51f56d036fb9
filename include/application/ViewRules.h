#ifndef VIEWRULES_H
#define VIEWRULES_H

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QVector>
#include <cstdint>
#include <qwt3d_types.h>

// The display rules of the range time scope and the developer views, free of widgets.
namespace ViewRules {

// The lowest of the codes sent in place of a distance: every value from it up is a code.
constexpr uint32_t LowAmplitudeCode = 16001000;
constexpr uint32_t AdcOverflowCode = 16002000;
constexpr uint32_t SaturationCode = 16003000;
constexpr int ColorMapEntries = 30000;
constexpr int AmplitudeAxisLimit = 132000;
constexpr int MinimumAxisSpan = 1000;

// Range scope: what one frame puts into the read-out and the two curves.
struct RangeReading
{
    QString text;
    double distanceSample;
    double amplitudeSample;
    uint32_t smoothedDistance;
};

uint32_t smoothDistance(uint32_t smoothedDistance, uint32_t distance);
QString readoutText(uint32_t smoothedDistance);
RangeReading rangeReading(uint32_t distance, uint32_t amplitude, uint32_t smoothedDistance, int filterMinAmplitude);

// Auto-scale range of the values that scrolled, before the new sample joins them.
struct AxisSpan
{
    qint64 min;
    int max;
};

AxisSpan scrollSamples(QVector<QPointF>& samples, double newValue);
AxisSpan withMinimumSpan(AxisSpan span);
AxisSpan withAmplitudeLimit(AxisSpan span);

// Range boxes keep the minimum below the maximum.
int belowMaximum(int value, int maximum);
int aboveMinimum(int value, int minimum);

// Developer views: cell texts and colours.
QString codeText(int value);
QString distanceCellText(int distance);
QString amplitudeCellText(int amplitude);
int colorIndex(int value, int min, int max);
Qwt3D::RGBA colorFromMap(const Qwt3D::ColorVector& colorMap, int value, int min, int max);
Qwt3D::RGBA colorOfValue(const Qwt3D::ColorVector& colorMap, int value, int min, int max);
QColor cellBackground(const Qwt3D::RGBA& color);

// One pixel as a developer view shows it: its cell colour and the value handed to the plot.
struct ShownPixel
{
    Qwt3D::RGBA color;
    uint32_t plotted;
};

ShownPixel shownDistance(const Qwt3D::ColorVector& colorMap, int distance, int amplitude, int filterMinAmplitude,
                         int minDistance, int maxDistance);
ShownPixel shownAmplitude(const Qwt3D::ColorVector& colorMap, int amplitude, int minAmplitude, int maxAmplitude);

// Developer views: table row r shows pixel row N - 1 - r, so the mapping is its own inverse.
struct Cell
{
    int row;
    int column;
};

int flippedRow(int row, int gridSize);
int pixelIndexOfCell(int row, int column, int gridSize);
Cell cellOfPixel(int index, int gridSize);
Cell defaultInfoCell(int gridSize);
QString pixelCaption(int row, int column, int gridSize);

// Developer views: one eighth of a table's free extent per section, and the cell font by table width.
int cellSectionSize(int tableExtent, int headerExtent);
int cellFontPointSize(int tableWidth);
// Arial at the point size of the width rule, made smaller where four digits or a code would not fit the width a
// cell leaves for its text, but never below the rule's smallest size.
QFont cellFont(int tableWidth, int textWidth);

}

#endif
