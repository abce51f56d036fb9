/*
 * Receives frames through a slot and presents them in two ways: as a read-out text and as two
 * curves in a Qwt plot. Single samples enter through the two addSample slots, and the sample
 * vectors hold the points of the curves. Drawing is split from receiving: as a
 * FrameDrawQueue::View the window is called back through drawNewFrame. Changes of the form's
 * fields arrive in slots that Qt connects by object name.
 */
#ifndef WIDGETRANGE_H
#define WIDGETRANGE_H

#include "FrameDrawQueue.h"

#include <QPointF>
#include <QVector>
#include <QWidget>

#include <cstdint>

class InfoDistance;
class QwtPlot;
class QwtPlotCurve;
class QwtPointSeriesData;
class Settings;
class Ui_WidgetRange;

// Window of the single-point range product: smoothed distance read-out and a time scope of
// the distance and amplitude of the last frames.
class WidgetRange : public QWidget, public FrameDrawQueue::View
{
    Q_OBJECT

public:
    explicit WidgetRange(Settings* settings, QWidget* parent = nullptr);
    ~WidgetRange() override;

    void showPixelInfo(bool show);
    void updateTemperature(int temperature);
    void setRangeFieldsVisible(bool visible);
    void setControlsVisible(bool visible);
    void resetTimeScope();
    void updateView();

signals:
    void checkInfoDistance(bool checked);
    // Has no element count, unlike the slot that receives a frame, so a receiver must know from
    // elsewhere how many values it may read.
    void sendDistanceAmplitude(const uint32_t* distance, const uint32_t* amplitude);

public slots:
    void getDistanceAmplitude(const uint32_t* distance, const uint32_t* amplitude, uint size);
    void addSampleDistance(double value);
    void addSampleAmplitude(double value);
    void configLoaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void on_cbDistance_clicked();
    void on_cbAmplitude_clicked();
    void on_sbNumberOfValues_valueChanged(int value);
    void on_cbAutoScale_toggled(bool checked);
    void updateAutoScale(int);
    void lockFields(bool state);
    // Qt finds this slot and its neighbours by the object name between the underscores. Renaming a
    // spin box in the form leaves the code compiling but the slot unconnected, with only a
    // run-time warning.
    void on_sbDistMin_valueChanged(int value);
    void on_sbDistMax_valueChanged(int value);
    void on_sbAmpMin_valueChanged(int value);
    void on_sbAmpMax_valueChanged(int value);
    void showInfoDistance(bool state);

private:
    void setUpPlot();
    // One routine serves both curves: the axis, series data, samples and curve are passed in, so
    // distance and amplitude cannot drift apart in behaviour.
    void showCurve(bool shown, int axis, QwtPointSeriesData* data, const QVector<QPointF>& samples,
                   QwtPlotCurve* curve);
    void setReadoutStyle(const QString& styleSheet);
    void storeWindowGeometry();
    // The read-out and the scope's part in the draw queue.
    void drawNewFrame(bool inLoop) override;

    Ui_WidgetRange* ui;
    Settings* settings;
    QwtPlot* plot;
    QwtPlotCurve* distanceCurve;
    QwtPlotCurve* amplitudeCurve;
    QwtPointSeriesData* distanceSeriesData;
    QwtPointSeriesData* amplitudeSeriesData;
    // QVector shares its storage until one copy is changed, so handing the samples to the plot by
    // value costs no copy of the points.
    QVector<QPointF> distanceSamples;
    QVector<QPointF> amplitudeSamples;
    InfoDistance* infoDistance;
    // Kept between frames because smoothing needs the previous result; it starts at 0.
    uint32_t smoothedDistance = 0;
    // The lower limits are 64 bits wide and the upper ones int, so a difference is computed in 64
    // bits: 2147483647 minus -1 gives 2147483648, which would overflow an int.
    qint64 distanceAxisMin = 0;
    int distanceAxisMax = 0;
    qint64 amplitudeAxisMin = 0;
    int amplitudeAxisMax = 0;
    QString readoutText;
};

#endif
