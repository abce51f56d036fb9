#ifndef SETTINGSFILTER_H
#define SETTINGSFILTER_H

#include <QObject>

// The module's temporal filter and the views' amplitude floor.
class SettingsFilter : public QObject
{
    Q_OBJECT

public:
    explicit SettingsFilter(QObject* parent = nullptr);

    bool isEnabled() const;
    void setEnabled(bool value);
    int factor() const;
    void setFactor(int thousandths);
    int threshold() const;
    void setThreshold(int value);
    int minAmplitude() const;
    void setMinAmplitude(int value);

signals:
    void filterIsEnabledChanged(bool enabled);
    // The factor itself (200 thousandths give 0.2).
    void filterFactorChanged(double factor);
    // Whole mm, while the field holds 0.1 mm.
    void filterThresholdChanged(int mm);
    void filterMinAmplitudeChanged(int value);

private:
    int mEnabled = 0;
    int mFactor = 200;
    int mThreshold = 1000;
    int mMinAmplitude = 0;
};

#endif
