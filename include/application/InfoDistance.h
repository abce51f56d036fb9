#ifndef INFODISTANCE_H
#define INFODISTANCE_H

#include "SampleStatistics.h"

#include <QElapsedTimer>
#include <QWidget>

class Ui_InfoDistance;
class QLabel;

// Stay-on-top window with the current values and the sliding statistics of one pixel.
class InfoDistance : public QWidget
{
    Q_OBJECT

public:
    explicit InfoDistance(QWidget* parent = nullptr);
    ~InfoDistance() override;

    void addDistance(int distance);
    void addAmplitude(int value, int maxValue);
    void setHeader(const QString& text);
    void setTemperature(double degrees);
    void setResetHintHidden(bool hidden);
    // No view calls it yet: kept for a view that shows its frame rate.
    void showFrameRate(bool show);

public slots:
    void statisticsClear(bool);

signals:
    void showInfoDistance(bool shown);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    struct StatisticsLabels
    {
        QLabel* current;
        QLabel* average;
        QLabel* variation;
        QLabel* minimum;
        QLabel* maximum;
    };

    // The four statistics of one window, each read once per sample.
    struct Summary
    {
        double mean;
        double deviation;
        double minimum;
        double maximum;

        bool allZero() const { return mean == 0.0 && deviation == 0.0 && minimum == 0.0 && maximum == 0.0; }
    };

    static void showNotAvailable(const StatisticsLabels& labels);
    static Summary summary(const SampleStatistics& statistics);
    StatisticsLabels distanceLabels() const;
    StatisticsLabels amplitudeLabels() const;

    Ui_InfoDistance* ui;
    SampleStatistics distanceStatistics;
    SampleStatistics amplitudeStatistics;
    QElapsedTimer frameRateTimer;
};

#endif
