/*
 * Draws a square field of values as a 3D plot, as bars or as a surface, with a colour legend.
 * setData keeps the raw frame, turns its values into heights in grid and announces them through
 * frameArrived; the plot's data are built later, when updateGUI or drawNewFrame runs. New limits
 * reach the heights with the next setData, which updateAxis calls itself while nothing is running.
 * The heights lie in one block reached through column pointers, and the function object is built
 * on those pointers.
 */
#include "WidgetPointCloud.h"

#include "Bar.h"
#include "FunctionDistance.h"
#include "RangedSurfacePlot.h"
#include "Settings.h"
#include "ViewRules.h"
#include "WidgetPointCloud1_1.h"
#include "WidgetPointCloud2_2.h"
#include "WidgetPointCloud3_3.h"
#include "WidgetPointCloud4_4.h"
#include "WidgetPointCloud5_5.h"
#include "WidgetPointCloud6_6.h"
#include "WidgetPointCloud7_7.h"
#include "ui_WidgetPointCloud.h"

#include <QDebug>
#include <QFileDialog>
#include <QMouseEvent>

#include <qwt3d_color.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double floorHeight = 0.001;
constexpr double barRadiusFactor = 0.028;
constexpr double barLevel = 0.5;
// The legend stands over 32 % of the plot's height, where the library places it. Two quads a pixel row draw
// the same strip as the library's one quad per colour entry, at a fraction of the cost.
constexpr double legendHeightShare = 0.32;

// A height of 310 gives 310 * 0.32 = 99.2, rounded up to 100 rows and so 200 quads. The minimum of
// 2 keeps the count above zero for a plot without height, as legendColors divides by it.
int legendQuads(int plotHeight)
{
    return std::max(2, 2 * static_cast<int>(std::ceil(plotHeight * legendHeightShare)));
}

Qwt3D::ColorVector legendColors(const ColorMap& colors, int count)
{
    Qwt3D::ColorVector legend;
    legend.reserve(count);
    // Takes the entry at the middle of each quad's share: 100 entries on 4 quads give 12, 37, 62
    // and 87. The half step also keeps the index below the size, provided the colours are not
    // empty.
    for (int i = 0; i < count; ++i)
        legend.push_back(colors[static_cast<size_t>((i + 0.5) * colors.size() / count)]);
    return legend;
}

// One channel of the colour scale: x is the position on the scale shifted by a quarter. The falling ramp is
// computed as 255 over its span, in that order: a precomputed slope (255 / 0.375 = 680) rounds differently and
// loses one step at some entries.
int channel(double x, double rise, double top, double fallEnd)
{
    // The value climbs during the 0.25 before rise, holds 255 up to top and falls to 0 at fallEnd.
    // Positions outside that span keep this 0.
    double value = 0;
    if (x >= rise - 0.25 && x < rise)
        value = (x - (rise - 0.25)) * 255 * 4;
    else if (x >= rise && x < top)
        value = 255;
    else if (x >= top && x < fallEnd)
        value = 255 - (x - top) * 255 / (fallEnd - top);
    return static_cast<int>(value);
}

}

WidgetPointCloud::WidgetPointCloud(Settings* settings, int mode, QWidget* parent)
    : WidgetPointCloud(settings, mode, parent, 8, staticMetaObject.className())
{
}

// Takes the grid size and class name from the caller; the shorter constructor passes 8.
// gridColumns must be declared before grid, which takes its data pointer during initialisation,
// and neither gridColumns nor gridCells may be resized later, or the stored pointers would dangle.
WidgetPointCloud::WidgetPointCloud(Settings* settings, int mode, QWidget* parent, int gridSize, const char* className)
    : QWidget(parent), FrameDrawQueue::View(settings), mGridSize(gridSize), className(className),
      ui(new Ui_WidgetPointCloud), settings(settings), gridCells(gridSize * gridSize, 0.0), gridColumns(gridSize),
      grid(gridColumns.data()), mode(mode), lastValues(gridSize * gridSize, 0), lastCount(gridSize * gridSize)
{
    setObjectName(className);
    ui->setupUi(this);
    setWindowTitle(QCoreApplication::translate(className, "Form"));

    plot = new RangedSurfacePlot(this, nullptr);
    plot->installEventFilter(this);
    plot->coordinates()->setGridLines(true, true, 0);
    plot->setCoordinateStyle(Qwt3D::NOCOORD);

    plot->setPlotStyle(Bar(barRadiusFactor, barLevel));

    // Has to run before fitLegend, which samples the colorVector filled here.
    setColor();

    SettingsDistance& dist = settings->dist;
    plot->legend()->setLimits(dist.minDistance(), dist.maxDistance());
    plot->legend()->setAutoScale(true);
    plot->showColorLegend(true);
    fitLegend();

    plot->setMinZ(plotMinZ);
    plot->setMaxZ(plotMaxZ);

    // Mode 0 follows the distance limits and any other mode the amplitude limits, the same split
    // as in applyZAxis.
    if (mode == 0) {
        connect(&dist, SIGNAL(minDistanceMMChanged(int)), this, SLOT(updateAxis(int)));
        connect(&dist, SIGNAL(maxDistanceMMChanged(int)), this, SLOT(updateAxis(int)));
    } else {
        connect(&dist, SIGNAL(minAmplitudeChanged(int)), this, SLOT(updateAxis(int)));
        connect(&dist, SIGNAL(maxAmplitudeChanged(int)), this, SLOT(updateAxis(int)));
    }

    loadDefault();

    // Column c starts at cell c * mGridSize, so with a grid size of 8 grid[2][1] is cell 17. This
    // must be done before the function object receives grid.
    for (int column = 0; column < mGridSize; ++column)
        gridColumns[column] = gridCells.data() + column * mGridSize;
    function = std::make_unique<FunctionDistance>(grid, plot);

    updateGUI();
}

// Sizes 1 to 7 have their own class; 8 and any number outside that range give the 8 by 8 widget.
// With a null parent the caller owns the result.
WidgetPointCloud* WidgetPointCloud::create(int gridSize, Settings* settings, int mode, QWidget* parent)
{
    switch (gridSize) {
    case 1: return new WidgetPointCloud1_1(settings, mode, parent);
    case 2: return new WidgetPointCloud2_2(settings, mode, parent);
    case 3: return new WidgetPointCloud3_3(settings, mode, parent);
    case 4: return new WidgetPointCloud4_4(settings, mode, parent);
    case 5: return new WidgetPointCloud5_5(settings, mode, parent);
    case 6: return new WidgetPointCloud6_6(settings, mode, parent);
    case 7: return new WidgetPointCloud7_7(settings, mode, parent);
    default: return new WidgetPointCloud(settings, mode, parent);
    }
}

WidgetPointCloud::~WidgetPointCloud()
{
    delete ui;
    // Inside this destructor metaObject() would report WidgetPointCloud even for a derived object,
    // so the name stored at construction is used.
    qDebug().noquote() << QStringLiteral("----------%1 destroyed").arg(QLatin1String(className));
}

void WidgetPointCloud::setColor()
{
    colorVector.clear();
    colorVector.reserve(ViewRules::ColorMapEntries);
    for (int i = 0; i < ViewRules::ColorMapEntries; ++i) {
        uint8_t blue = 0;
        uint8_t green = 0;
        uint8_t red = 0;
        // The entry is filled in the order blue, green, red, while the colour below takes red
        // first.
        colorMapEntry(ViewRules::ColorMapEntries, i, blue, green, red);
        colorVector.emplace_back(red / 255.0, green / 255.0, blue / 255.0, 1.0);
    }
    dataColor = new Qwt3D::StandardColor(plot, 100);
    dataColor->setColorVector(colorVector);
    plot->setDataColor(dataColor);
}

// The scale runs from red through green to blue. For i = 0, x is -0.25, giving red 127 and no
// green or blue; for i = n / 2 with an even n, x is 0.25, giving red 127, green 255 and blue 127.
// n must not be zero.
void WidgetPointCloud::colorMapEntry(int n, int i, uint8_t& blue, uint8_t& green, uint8_t& red)
{
    const double x = static_cast<double>(i) / n - 0.25;
    // red rises from -0.375 and falls from 0.125, green from -0.125 and 0.375, blue from 0.125 and 0.625
    red = static_cast<uint8_t>(channel(x, -0.125, 0.125, 0.375));
    green = static_cast<uint8_t>(channel(x, 0.125, 0.375, 0.75));
    blue = static_cast<uint8_t>(channel(x, 0.375, 0.625, 1.125));
}

// The arguments go in pairs, both low ends before both high ends: mapLinear(5, 0, 0, 10, 100)
// gives 0 + 5 * 100 / 10 = 50. An empty source range returns toLow instead of dividing by zero.
double WidgetPointCloud::mapLinear(double value, double fromLow, double toLow, double fromHigh, double toHigh)
{
    if (fromHigh == fromLow)
        return toLow;
    return toLow + (value - fromLow) * (toHigh - toLow) / (fromHigh - fromLow);
}

ColorMap WidgetPointCloud::getColorVector() const
{
    return colorVector;
}

double WidgetPointCloud::normalizedHeight(uint32_t value) const
{
    // Equal bounds leave no range to normalise into: everything lies on the floor.
    if (value >= ViewRules::LowAmplitudeCode || maxZ == minZ)
        return floorHeight;
    // Values from minZ to maxZ span the plot's own Z range.
    const double height = plotMinZ + (value - minZ) * (plotMaxZ - plotMinZ) / (maxZ - minZ);
    // Values beyond the upper limit drop to the floor instead of standing at the top: with limits
    // of 200 and 1000, 600 lands halfway up and 1200 on the floor.
    return height <= plotMinZ || height >= plotMaxZ ? floorHeight : height;
}

void WidgetPointCloud::setData(const uint32_t* values, uint count)
{
    const uint cells = static_cast<uint>(mGridSize * mGridSize);
    // Surplus values are ignored, which keeps the copy inside lastValues. lastCount remembers how
    // many cells were really filled, so a repeated frame leaves the same cells on the floor.
    const uint held = std::min(count, cells);
    std::copy(values, values + held, lastValues.begin());
    std::fill(lastValues.begin() + held, lastValues.end(), 0);
    lastCount = held;
    for (uint k = 0; k < cells; ++k) {
        // Values arrive row by row, while grid is indexed by column first: with a grid size of 8,
        // k = 10 is row 1, column 2.
        const int row = k / mGridSize;
        const int column = k % mGridSize;
        grid[column][row] = k < held ? normalizedHeight(lastValues[k]) : floorHeight;
    }
    // The plot's data are built only when the frame is drawn, so frames that are not drawn cost nothing more.
    frameArrived();
}

void WidgetPointCloud::updateGUI()
{
    buildPlotData();
    plot->updateGL();
}

void WidgetPointCloud::buildPlotData()
{
    // mGridSize points over 0 to last fall exactly on the cell indexes, for example 0 to 7 with a
    // grid size of 8.
    const double last = mGridSize - 1;
    function->setMesh(mGridSize, mGridSize);
    function->setDomain(0, last, 0, last);
    function->restrictRange(Qwt3D::ParallelEpiped(Qwt3D::Triple(0, 0, plotMinZ), Qwt3D::Triple(last, last, plotMaxZ)));
    if (!function->create())
        loadSmallField();
}

// Within a loop the new picture is drawn but held back until finishDrawing shows it; otherwise it
// is built and shown at once.
void WidgetPointCloud::drawNewFrame(bool inLoop)
{
    if (!inLoop) {
        updateGUI();
        return;
    }
    buildPlotData();
    plot->drawWithoutShowing();
}

bool WidgetPointCloud::finishDrawing()
{
    return plot->showHeldFrame();
}

void WidgetPointCloud::loadSmallField()
{
    // The library samples no mesh under 3 by 3: hand it the same points directly.
    std::vector<Qwt3D::Triple> points(mGridSize * mGridSize);
    std::vector<Qwt3D::Triple*> columns(mGridSize);
    for (int column = 0; column < mGridSize; ++column) {
        columns[column] = points.data() + column * mGridSize;
        for (int row = 0; row < mGridSize; ++row) {
            // This path bypasses create, so the range set by restrictRange is applied by hand.
            const double z = std::clamp((*function)(column, row), plotMinZ, plotMaxZ);
            columns[column][row] = Qwt3D::Triple(column, row, z);
        }
    }
    plot->loadFromData(columns.data(), mGridSize, mGridSize);
}

// minZ keeps the value as given, because normalizedHeight compares it with unconverted frame
// values; the conversion is for the legend alone.
void WidgetPointCloud::setMinZMM(int value)
{
    minZ = value;
    setLegendMinMax(distanceToMmRounded(static_cast<int>(minZ)), distanceToMmRounded(static_cast<int>(maxZ)));
}

void WidgetPointCloud::setMaxZMM(int value)
{
    maxZ = value;
    setLegendMinMax(distanceToMmRounded(static_cast<int>(minZ)), distanceToMmRounded(value));
}

// Unlike in setMinZMM, the same number serves the heights and the legend.
void WidgetPointCloud::setMinZ(int value)
{
    minZ = value;
    setLegendMinMax(value, static_cast<int>(maxZ));
}

void WidgetPointCloud::setMaxZ(int value)
{
    maxZ = value;
    setLegendMinMax(static_cast<int>(minZ), value);
}

void WidgetPointCloud::setLegendMinMax(int minValue, int maxValue)
{
    legendMin = minValue;
    legendMax = maxValue;
    plot->legend()->setLimits(minValue, maxValue);
    plot->legend()->setMajors(5);
    plot->legend()->setMinors(2);
    plot->decorationChanged();
}

void WidgetPointCloud::applyZAxis()
{
    Qwt3D::Axis& axis = plot->coordinates()->axes[Qwt3D::Z2];
    const SettingsDistance& dist = settings->dist;
    if (mode == 0) {
        axis.setLabelString("Dist.");
        axis.setLimits(dist.minDistance(), dist.maxDistance());
    } else {
        axis.setLabelString("Ampl.");
        axis.setLimits(dist.minAmplitude(), dist.maxAmplitude());
    }
    plot->decorationChanged();
}

void WidgetPointCloud::updateAxis(int)
{
    applyZAxis();
    // During a run the next frame brings the plot up to date. When stopped none is expected, so
    // the last one is put through again.
    if (!settings->isRunning())
        setData(lastValues.data(), lastCount);
}

// Style 1 is the surface inside a labelled box; any other number gives bars without coordinates.
void WidgetPointCloud::setStyle(int style)
{
    plot->decorationChanged();
    if (style != 1) {
        plot->setPlotStyle(Bar(barRadiusFactor, barLevel));
        plot->setCoordinateStyle(Qwt3D::NOCOORD);
        return;
    }

    plot->setPlotStyle(Qwt3D::FILLEDMESH);
    plot->setIsolines(0);
    plot->setCoordinateStyle(Qwt3D::BOX);

    Qwt3D::CoordinateSystem* coordinates = plot->coordinates();
    std::vector<Qwt3D::Axis>& axes = coordinates->axes;
    for (Qwt3D::AXIS index : {Qwt3D::X1, Qwt3D::Y2, Qwt3D::Z2})
        axes[index].setLabelFont("Courier", 10, 50, false);
    coordinates->setNumberFont("Courier", 10, 50, false);
    axes[Qwt3D::X1].setLabelString("X");
    axes[Qwt3D::Y2].setLabelString("Y");
    axes[Qwt3D::X1].setTicLength(0.5, 0);
    axes[Qwt3D::Y2].setTicLength(0.5, 0);
    axes[Qwt3D::Z2].setTicLength(0.75, 0);
    axes[Qwt3D::X1].adjustLabel(16);
    axes[Qwt3D::Y2].adjustLabel(1);
    axes[Qwt3D::Z2].adjustLabel(6);
    // Majors count intervals, not ticks: a grid size of 8 has indexes 0 to 7, so 7 intervals put
    // one tick on each index.
    axes[Qwt3D::X1].setMajors(mGridSize - 1);
    axes[Qwt3D::Y2].setMajors(mGridSize - 1);
    axes[Qwt3D::Z2].setMajors(5);
    for (Qwt3D::AXIS index : {Qwt3D::X1, Qwt3D::Y2, Qwt3D::Z2})
        axes[index].setNumbers(true);
    axes[Qwt3D::X1].setLimits(0, mGridSize - 1);
    axes[Qwt3D::Y2].setLimits(0, mGridSize - 1);
    applyZAxis();
}

void WidgetPointCloud::loadDefault()
{
    plot->setScale(1, 1, 1);
    plot->setRotation(30, 0, 300);
    plot->setZoom(0.9);
}

void WidgetPointCloud::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The plot is placed by hand over widget3D. The legend is fitted afterwards because its number
    // of quads depends on the plot's new height.
    plot->setGeometry(ui->widget3D->geometry());
    fitLegend();
}

void WidgetPointCloud::fitLegend()
{
    plot->legend()->colors = legendColors(colorVector, legendQuads(plot->height()));
    plot->decorationChanged();
}

// Takes releases that reach this widget itself; those over the plot come through eventFilter.
void WidgetPointCloud::mouseReleaseEvent(QMouseEvent* event)
{
    saveImageOnRightButton(event->button());
    QWidget::mouseReleaseEvent(event);
}

bool WidgetPointCloud::eventFilter(QObject* watched, QEvent* event)
{
    // The plot keeps its mouse releases to itself, so they are watched here.
    if (watched == plot && event->type() == QEvent::MouseButtonRelease)
        saveImageOnRightButton(static_cast<QMouseEvent*>(event)->button());
    // The base class returns false, so the plot still receives the event after it has been looked
    // at here.
    return QWidget::eventFilter(watched, event);
}

void WidgetPointCloud::saveImageOnRightButton(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    const QString fileName = QFileDialog::getSaveFileName(this, "save image as", QString(), ".png");
    // A cancelled dialog returns a null string, and nothing is saved then.
    if (!fileName.isNull())
        plot->savePixmap(fileName, "png");
}
