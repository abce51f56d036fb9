#ifndef WIDGETPOINTCLOUD_H
#define WIDGETPOINTCLOUD_H

#include "ColorMap.h"
#include "FrameDrawQueue.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class FunctionDistance;
class RangedSurfacePlot;
class Settings;
class Ui_WidgetPointCloud;

namespace Qwt3D {
class StandardColor;
}

// 3D plot of one square pixel field of distances (mode 0) or amplitudes, as bars or as a surface.
// Serves the 8 by 8 field; the classes for smaller fields derive from it and only pass their size.
class WidgetPointCloud : public QWidget, public FrameDrawQueue::View
{
    Q_OBJECT

public:
    WidgetPointCloud(Settings* settings, int mode, QWidget* parent = nullptr);
    ~WidgetPointCloud() override;

    // The plot class built for an n by n field; any n outside 1 to 7 gives the 8 by 8 plot.
    static WidgetPointCloud* create(int gridSize, Settings* settings, int mode, QWidget* parent = nullptr);

    int gridSize() const { return mGridSize; }

    void setData(const uint32_t* values, uint count);
    void setStyle(int style);
    ColorMap getColorVector() const;

    static void colorMapEntry(int n, int i, uint8_t& blue, uint8_t& green, uint8_t& red);
    // No caller in the program: a linear rescaling kept with the plots' helpers.
    static double mapLinear(double value, double fromLow, double toLow, double fromHigh, double toHigh);

    // The height drawn at a pixel; QWidget's own height() stays reachable beside it.
    double height(int column, int row) const { return grid[column][row]; }
    using QWidget::height;
    int legendMinimum() const { return legendMin; }
    int legendMaximum() const { return legendMax; }

public slots:
    void setMinZ(int value);
    void setMaxZ(int value);
    void setMinZMM(int value);
    void setMaxZMM(int value);
    void setLegendMinMax(int minValue, int maxValue);

protected:
    WidgetPointCloud(Settings* settings, int mode, QWidget* parent, int gridSize, const char* className);

    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void setColor();
    void updateGUI();
    void loadDefault();
    void updateAxis(int);

private:
    double normalizedHeight(uint32_t value) const;
    void applyZAxis();
    void loadSmallField();
    void buildPlotData();
    void drawNewFrame(bool inLoop) override;
    bool finishDrawing() override;
    void fitLegend();
    void saveImageOnRightButton(Qt::MouseButton button);

    const int mGridSize;
    const char* const className;
    Ui_WidgetPointCloud* ui;
    Settings* settings;
    std::vector<double> gridCells;
    std::vector<double*> gridColumns;
    double** grid;
    RangedSurfacePlot* plot;
    std::unique_ptr<FunctionDistance> function;
    ColorMap colorVector;
    Qwt3D::StandardColor* dataColor = nullptr;
    const int mode;
    double minZ = 0;
    double maxZ = 0;
    double plotMinZ = 0;
    double plotMaxZ = 10;
    std::vector<uint32_t> lastValues;
    uint lastCount;
    int legendMin = 0;
    int legendMax = 0;
};

#endif
