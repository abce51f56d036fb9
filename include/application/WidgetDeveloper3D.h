#ifndef WIDGETDEVELOPER3D_H
#define WIDGETDEVELOPER3D_H

#include "ColorMap.h"
#include "FrameDrawQueue.h"
#include "ViewRules.h"

#include <QTableWidgetItem>
#include <QWidget>

#include <cstdint>

class DeveloperForm;
class InfoDistance;
class QTableWidget;
class Settings;
class WidgetPointCloud;

// Developer window of the imager: distance and amplitude of every pixel as coloured tables and as
// two 3D plots. Serves the 8 by 8 field; the classes for smaller fields derive from it and only
// pass their size and plot class.
class WidgetDeveloper3D : public QWidget, public FrameDrawQueue::View
{
    Q_OBJECT

public:
    static constexpr int MaxPixels = 64;

    explicit WidgetDeveloper3D(Settings* settings, QWidget* parent = nullptr);
    ~WidgetDeveloper3D() override;

    int gridSize() const { return mGridSize; }
    void updateTemperature(int temperature);
    void showPixelInfo(bool show);

signals:
    void checkInfoDistance(bool checked);

public slots:
    void getDistanceAmplitude(const uint32_t* distance, const uint32_t* amplitude, uint size);

private slots:
    void configLoaded();
    void showInfoDistance(bool state);
    void on_rbDistanceColumns_clicked();
    void on_rbDistanceSurface_clicked();
    void on_rbAmplitudeColumns_clicked();
    void on_rbAmplitudeSurface_clicked();
    void cellDistanceClicked(int row, int column);
    void cellAmplitudeClicked(int row, int column);
    void on_tableWidgetDistance_currentCellChanged(int currentRow, int currentColumn, int, int);
    void on_tableWidgetAmplitude_currentCellChanged(int currentRow, int currentColumn, int, int);
    void lockFields(bool state);
    void on_sbMinDistance_valueChanged(int value);
    void on_sbMaxDistance_valueChanged(int value);
    void on_sbMinAmplitude_valueChanged(int value);
    void on_sbMaxAmplitude_valueChanged(int value);

protected:
    using PlotFactory = WidgetPointCloud* (*)(Settings* settings, int mode);

    WidgetDeveloper3D(Settings* settings, QWidget* parent, int gridSize, const char* className, PlotFactory newPlot);

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class ClickedTable
    {
        Distance,
        Amplitude
    };

    // The view's own names for the colour rules; the frame display reaches them through ViewRules.
    Qwt3D::RGBA colorFromMap(int value, int min, int max);
    Qwt3D::RGBA colorOfValue(int value, int min, int max);
    void deselectCurrentCell();
    void storeWindowGeometry();

    bool isSubField() const;
    void setUpTables();
    void connectSignals();
    void applyStoredRanges();
    void placeCells();
    void selectPixel(int row, int column, ClickedTable clicked);
    void followCurrentCell(int currentRow, int currentColumn, QTableWidget* follower);
    void feedClickedPixel(int row, int column, ClickedTable clicked);
    void sizeCells(QTableWidget* table);
    int cellTextWidth(const QTableWidget* table) const;
    void fitTables();
    // The tables' part in the draw queue.
    void drawNewFrame(bool inLoop) override;
    // False when the cell already shows them.
    static bool showCell(QTableWidgetItem& item, const QString& text, const QColor& background);
    static QRect sectionRect(const QTableWidget* table, ViewRules::Cell cell);

    const int mGridSize;
    DeveloperForm* ui;
    Settings* settings;
    WidgetPointCloud* distancePlot = nullptr;
    WidgetPointCloud* amplitudePlot = nullptr;
    ColorMap colorMap;
    InfoDistance* infoDistance = nullptr;
    QTableWidgetItem distanceItems[MaxPixels];
    QTableWidgetItem amplitudeItems[MaxPixels];
    int mCurrentRow = -1;
    int mCurrentColumn = -1;
    uint32_t distCopy[MaxPixels] = {};
    uint32_t ampCopy[MaxPixels] = {};

    // The newest frame as the tables show it.
    struct ShownCell
    {
        int distance = 0;
        int amplitude = 0;
        QColor distanceBackground;
        QColor amplitudeBackground;
    };
    ShownCell shownCells[MaxPixels];
    int shownCellCount = 0;
};

#endif
