#ifndef INFODRNUCURVE_H
#define INFODRNUCURVE_H

#include <QPointF>
#include <QVector>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class QResizeEvent;
class QwtPlot;
class QwtPlotCurve;
class QwtPointSeriesData;
namespace Ui {
class InfoDRNUCurve;
}

// The "DRNU Average" window: the DLL error of each pixel over the DLL steps, one line per pixel (curve
// r x 8 + c), or for the range product curve 0 at 20 MHz and curve 60 at 10 MHz.
class InfoDRNUCurve : public QWidget
{
    Q_OBJECT

public:
    static constexpr int curveCount = 64;
    static constexpr int maximumPoints = 50;

    explicit InfoDRNUCurve(QWidget* parent = nullptr);
    ~InfoDRNUCurve() override;

    void setCurveSizes(int16_t rows, int16_t cols, const std::vector<int>& counts);
    // A curve without points keeps what it showed before.
    void updateCurves();

    // Correction in whole mm of each curve's steps; written by the calibration page before updateCurves.
    int16_t curveData[curveCount][maximumPoints] = {};

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int16_t curveRows = 8;
    int16_t curveCols = 8;
    Ui::InfoDRNUCurve* ui;
    QwtPlot* plot;
    std::array<QwtPlotCurve*, curveCount> curves{};
    std::array<QwtPointSeriesData*, curveCount> series{};
    std::array<QVector<QPointF>, curveCount> points;
    std::array<int, curveCount> pointCounts{};
};

#endif
