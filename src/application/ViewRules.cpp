/*
 * Turns raw distances and amplitudes into what the views show: texts, colours, axis spans, cell
 * positions and fonts. The functions keep no state, so a caller stores results such as the
 * smoothed distance and passes them in again. The codes for low amplitude, ADC overflow and
 * saturation share the number range with the readings; codeText and colorOfValue therefore test
 * from the highest code down before they treat a value as a measurement.
 */
#include "ViewRules.h"

#include "Settings.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <algorithm>

namespace ViewRules {

uint32_t smoothDistance(uint32_t smoothedDistance, uint32_t distance)
{
    // A new reading counts for a twentieth: 1000 followed by 2000 gives 950 + 100 = 1050.
    return static_cast<uint32_t>(smoothedDistance * 0.95 + distance * 0.05);
}

QString readoutText(uint32_t smoothedDistance)
{
    // From tenths of a millimetre to whole ones, rounded: 12346 reads "1235 mm".
    return QString::asprintf("%d mm", static_cast<int>(smoothedDistance / 10.0 + 0.5));
}

RangeReading rangeReading(uint32_t distance, uint32_t amplitude, uint32_t smoothedDistance, int filterMinAmplitude)
{
    // A code hands the smoothed distance back unchanged, as averaging it in would pull the readout
    // far off.
    switch (distance) {
    case SaturationCode: return {QStringLiteral("Saturated"), -3, -3, smoothedDistance};
    case AdcOverflowCode: return {QStringLiteral("ADC overflow"), -2, -2, smoothedDistance};
    case LowAmplitudeCode: return {QStringLiteral("Low Amplitude"), -1, -1, smoothedDistance};
    default: break;
    }
    const uint32_t smoothed = smoothDistance(smoothedDistance, distance);
    // Unlike a code, a weak reading has already entered the smoothing. The signed 64-bit
    // comparison keeps a negative limit from being converted to a huge unsigned one.
    if (filterMinAmplitude > static_cast<qint64>(amplitude))
        return {QStringLiteral("Low Amplitude"), -1, double(amplitude), smoothed};
    return {readoutText(smoothed), distanceToMm(distance), double(amplitude), smoothed};
}

AxisSpan scrollSamples(QVector<QPointF>& samples, double newValue)
{
    // The span starts inverted so that the first ordinary value sets both ends; it stays inverted
    // when the samples hold nothing but codes.
    AxisSpan span{1000000, 0};
    if (samples.isEmpty())
        return span;
    QPointF* points = samples.data();
    for (int i = 1; i < samples.size(); ++i) {
        const double value = points[i].y();
        // Only y moves one place to the left; each point keeps its x. Codes move along too but are
        // left out of the span, which they would stretch.
        points[i - 1].setY(value);
        if (value >= LowAmplitudeCode)
            continue;
        if (value < span.min)
            span.min = static_cast<qint64>(value);
        if (value > span.max)
            span.max = static_cast<int>(value);
    }
    points[samples.size() - 1].setY(newValue);
    return span;
}

AxisSpan withMinimumSpan(AxisSpan span)
{
    // A span that is too small grows upward from its minimum when it ends at 4000 or below, and
    // otherwise downward from its maximum.
    if (span.max - span.min < MinimumAxisSpan) {
        if (span.max <= 4000)
            span.max = static_cast<int>(span.min + MinimumAxisSpan);
        else
            span.min = span.max - MinimumAxisSpan;
    }
    return span;
}

AxisSpan withAmplitudeLimit(AxisSpan span)
{
    span.max = std::min(span.max, AmplitudeAxisLimit);
    return span;
}

int belowMaximum(int value, int maximum)
{
    // A minimum that meets or passes the maximum lands one below it: 50 against 40 gives 39.
    return value >= maximum ? maximum - 1 : value;
}

int aboveMinimum(int value, int minimum)
{
    return value <= minimum ? minimum + 1 : value;
}

QString codeText(int value)
{
    if (value >= int(SaturationCode))
        return QStringLiteral("SAT");
    if (value >= int(AdcOverflowCode))
        return QStringLiteral("ADC");
    if (value >= int(LowAmplitudeCode))
        return QStringLiteral("LOW");
    // An empty text tells the two cell functions that the value is an ordinary reading.
    return QString();
}

QString distanceCellText(int distance)
{
    const QString code = codeText(distance);
    return code.isEmpty() ? QString::number(distanceToMmRounded(static_cast<unsigned>(distance))) : code;
}

QString amplitudeCellText(int amplitude)
{
    const QString code = codeText(amplitude);
    return code.isEmpty() ? QString::number(amplitude) : code;
}

int colorIndex(int value, int min, int max)
{
    // Equal limits would divide by zero below.
    if (min == max)
        return value > max ? ColorMapEntries - 1 : 0;
    const int clamped = value > max ? max : (value < min ? min : value);
    // The product is formed in 64 bits, as a wide range times the number of entries may not fit an
    // int. A value equal to max gives ColorMapEntries, one past the last entry, which the clamp
    // brings back.
    const qint64 index = (qint64(clamped) - min) * ColorMapEntries / (qint64(max) - min);
    return static_cast<int>(std::clamp<qint64>(index, 0, ColorMapEntries - 1));
}

Qwt3D::RGBA colorFromMap(const Qwt3D::ColorVector& colorMap, int value, int min, int max)
{
    return colorMap[static_cast<size_t>(colorIndex(value, min, max))];
}

Qwt3D::RGBA colorOfValue(const Qwt3D::ColorVector& colorMap, int value, int min, int max)
{
    if (value >= int(SaturationCode))
        return Qwt3D::RGBA(1.0, 0.0, 0.5, 1.0);
    if (value >= int(AdcOverflowCode))
        return Qwt3D::RGBA(0.66, 0.05, 1.0, 1.0);
    if (value >= int(LowAmplitudeCode))
        return Qwt3D::RGBA(0.0, 0.0, 0.0, 1.0);
    return colorFromMap(colorMap, value, min, max);
}

QColor cellBackground(const Qwt3D::RGBA& color)
{
    return QColor(int(color.r * 255), int(color.g * 255), int(color.b * 255), 255);
}

ShownPixel shownDistance(const Qwt3D::ColorVector& colorMap, int distance, int amplitude, int filterMinAmplitude,
                         int minDistance, int maxDistance)
{
    // Codes are handled before the filter and the limits, so they keep their own colour whatever
    // the amplitude.
    if (distance >= int(LowAmplitudeCode))
        return {colorOfValue(colorMap, distance, minDistance, maxDistance), uint32_t(distance)};
    if (amplitude < filterMinAmplitude)
        return {Qwt3D::RGBA(0.0, 0.0, 0.0, 1.0), 0};
    if (distance < minDistance || distance > maxDistance)
        return {colorFromMap(colorMap, 0, minDistance, maxDistance), 0};
    return {colorOfValue(colorMap, distance, minDistance, maxDistance), uint32_t(distance)};
}

ShownPixel shownAmplitude(const Qwt3D::ColorVector& colorMap, int amplitude, int minAmplitude, int maxAmplitude)
{
    // Values on both sides of the range, too large ones included, are drawn at the minimum.
    const int plotted = (amplitude < minAmplitude || amplitude > maxAmplitude) ? minAmplitude : amplitude;
    return {colorOfValue(colorMap, plotted, minAmplitude, maxAmplitude), uint32_t(plotted)};
}

int flippedRow(int row, int gridSize)
{
    return gridSize - 1 - row;
}

int pixelIndexOfCell(int row, int column, int gridSize)
{
    // Pixel 0 is at the bottom left while table rows count from the top: in a grid of 8, row 0,
    // column 3 is pixel 7 * 8 + 3 = 59. cellOfPixel reverses this.
    return flippedRow(row, gridSize) * gridSize + column;
}

Cell cellOfPixel(int index, int gridSize)
{
    return {flippedRow(index / gridSize, gridSize), index % gridSize};
}

Cell defaultInfoCell(int gridSize)
{
    // A grid of 2 has no row 2, so its cell is 1, 1.
    const int side = std::min(2, gridSize - 1);
    return {side, side};
}

QString pixelCaption(int row, int column, int gridSize)
{
    return QString::asprintf("Pixel xy:  %d, %d", column, flippedRow(row, gridSize));
}

int cellSectionSize(int tableExtent, int headerExtent)
{
    // One eighth of the room left beside the header, less a half so that eight sections stay
    // within it: 640 - 40 gives 74, and 8 * 74 = 592.
    return static_cast<int>((tableExtent - headerExtent) * 0.125 - 0.5);
}

int cellFontPointSize(int tableWidth)
{
    if (tableWidth > 600)
        return 14;
    return tableWidth >= 300 ? 10 : 6;
}

namespace {

constexpr int SmallestCellPoints = 6;

// The widest texts of a cell in practice: four digits and the codes. Fractions count: a text a fraction of a
// pixel too wide is elided.
qreal widestCellText(const QFont& font)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QString(4, QLatin1Char(digit))));
    for (uint32_t code : {LowAmplitudeCode, AdcOverflowCode, SaturationCode})
        widest = std::max(widest, metrics.horizontalAdvance(codeText(static_cast<int>(code))));
    return widest;
}

}

QFont cellFont(int tableWidth, int textWidth)
{
    const QString family = QStringLiteral("Arial");
    QFont font(family, cellFontPointSize(tableWidth), QFont::Normal, false);
    // Points grow in pixels with the screen's DPI while the sections follow the window, and a font standing in
    // for Arial may be wider: step down a pixel at a time rather than elide the values.
    const int smallest = QFontInfo(QFont(family, SmallestCellPoints)).pixelSize();
    // pixels keeps step with the font's real size. The loop ends when the widest text fits or the
    // smallest size is reached, at which a text may still be too wide.
    for (int pixels = QFontInfo(font).pixelSize(); pixels > smallest && widestCellText(font) > textWidth; --pixels)
        font.setPixelSize(pixels - 1);
    return font;
}

}
