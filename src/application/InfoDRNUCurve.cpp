/*
 * Plots distance correction against DLL step as a family of curves in a window of its own. The
 * constructor creates the curves and their data objects once, without attaching the curves. After
 * that setCurveSizes fixes how many points each curve has, and updateCurves copies that many
 * values from curveData into the series, attaches the curves and redraws. The sizes therefore have
 * to be set before updateCurves can show new data.
 */
#include "InfoDRNUCurve.h"

#include "ui_InfoDRNUCurve.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_series_data.h>
#include <qwt_text.h>

#include <QPen>
#include <QResizeEvent>

#include <algorithm>

namespace {

QwtText axisTitle(const QString& text)
{
    QwtText title(text);
    QFont font(QStringLiteral("Arial"), 10);
    font.setBold(true);
    title.setFont(font);
    return title;
}

}

InfoDRNUCurve::InfoDRNUCurve(QWidget* parent) : QWidget(parent), ui(new Ui::InfoDRNUCurve), plot(new QwtPlot(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Closing the last other window may end the application even while this one is still open.
    setAttribute(Qt::WA_QuitOnClose, false);

    QFont axisFont(QStringLiteral("Arial"));
    axisFont.setPixelSize(10);
    plot->setAxisFont(QwtPlot::xBottom, axisFont);
    plot->setAxisFont(QwtPlot::yLeft, axisFont);
    plot->setAxisTitle(QwtPlot::yLeft, axisTitle(QStringLiteral("distance correction [mm]")));
    plot->setAxisTitle(QwtPlot::xBottom, axisTitle(QStringLiteral("dll step #")));
    plot->canvas()->setCursor(Qt::CrossCursor);

    auto* grid = new QwtPlotGrid;
    grid->setPen(QColor(220, 220, 220), 1.0, Qt::SolidLine);
    grid->attach(plot);

    for (int k = 0; k < curveCount; ++k) {
        curves[size_t(k)] = new QwtPlotCurve(QString());
        curves[size_t(k)]->setStyle(QwtPlotCurve::Lines);
        // The colour runs from blue to green with the index: curve 0 is (0, 0, 255), curve 10 is
        // (0, 40, 215). The components stay within 0 to 255 up to index 63.
        curves[size_t(k)]->setPen(QColor(0, 4 * k, 255 - 4 * k), 1.9, Qt::SolidLine);
        curves[size_t(k)]->setYAxis(QwtPlot::yLeft);
        series[size_t(k)] = new QwtPointSeriesData;
        // The curve owns its data object from here on.
        curves[size_t(k)]->setData(series[size_t(k)]);
    }
}

// The plot deletes the curves attached to it.
InfoDRNUCurve::~InfoDRNUCurve()
{
    // A curve is attached only once it has had points to show; one that never had any belongs to
    // no plot and is deleted here.
    for (QwtPlotCurve* curve : curves)
        if (!curve->plot())
            delete curve;
    delete ui;
}

void InfoDRNUCurve::setCurveSizes(int16_t rows, int16_t cols, const std::vector<int>& counts)
{
    curveRows = rows;
    curveCols = cols;
    // Curves beyond the end of counts keep this zero, and updateCurves passes over them.
    pointCounts.fill(0);
    for (size_t k = 0; k < std::min(counts.size(), pointCounts.size()); ++k)
        pointCounts[k] = std::clamp(counts[k], 0, maximumPoints);
}

void InfoDRNUCurve::updateCurves()
{
    // The lists are appended to below, so without this each update would add to the points of the
    // last one.
    for (QVector<QPointF>& list : points)
        list.resize(0);
    for (size_t k = 0; k < size_t(curveCount); ++k) {
        if (pointCounts[k] == 0)
            continue;
        for (int i = 0; i < pointCounts[k]; ++i)
            points[k].append(QPointF(i, curveData[k][i]));
        series[k]->setSamples(points[k]);
        curves[k]->attach(plot);
    }
    plot->replot();
}

void InfoDRNUCurve::resizeEvent(QResizeEvent* event)
{
    plot->setGeometry(0, 0, event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}
