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

    static void showNotAvailable(const StatisticsLabels& labels);
    static bool allZero(const SampleStatistics& statistics);
    StatisticsLabels distanceLabels() const;
    StatisticsLabels amplitudeLabels() const;

    Ui_InfoDistance* ui;
    SampleStatistics distanceStatistics;
    SampleStatistics amplitudeStatistics;
    QElapsedTimer frameRateTimer;
};

#endif
