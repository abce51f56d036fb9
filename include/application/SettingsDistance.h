#ifndef SETTINGSDISTANCE_H
#define SETTINGSDISTANCE_H

#include <QObject>

// Display range of the views: distances in mm, amplitudes in LSB.
class SettingsDistance : public QObject
{
    Q_OBJECT

public:
    explicit SettingsDistance(QObject* parent = nullptr);

    int minDistance() const;
    void setMinDistance(int mm);
    int maxDistance() const;
    void setMaxDistance(int mm);
    int minAmplitude() const;
    void setMinAmplitude(int value);
    int maxAmplitude() const;
    void setMaxAmplitude(int value);

signals:
    // In device units of 0.1 mm.
    void minDistanceChanged(int value);
    void maxDistanceChanged(int value);
    // In mm.
    void minDistanceMMChanged(int value);
    void maxDistanceMMChanged(int value);
    void minAmplitudeChanged(int value);
    void maxAmplitudeChanged(int value);

private:
    int mMinDistance = 100;
    int mMaxDistance = 2000;
    int mMinAmplitude = 0;
    int mMaxAmplitude = 8000;
};

#endif
