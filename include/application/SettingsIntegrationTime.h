/*
 * Holds an integration time next to two flags, automatic mode and its availability, and declares
 * change signals for the time and the mode.
 */
#ifndef SETTINGSINTEGRATIONTIME_H
#define SETTINGSINTEGRATIONTIME_H

#include <QObject>

// Integration time of the distance measurement and its automatic mode.
class SettingsIntegrationTime : public QObject
{
    Q_OBJECT

public:
    explicit SettingsIntegrationTime(QObject* parent = nullptr);

    int integrationTime() const;
    void setIntegrationTime(int value);
    bool isAutomatic() const;
    void setAutomatic(bool value);
    bool isAutomaticAvailable() const;
    void setAutomaticAvailable(bool available);

signals:
    void automaticChanged(bool automatic);
    void integrationTimeChanged(int value);

private:
    int mIntegrationTime = 700;
    bool mAutomatic = false;
    // No signal is declared for this flag, so a view has to ask isAutomaticAvailable().
    bool mAutomaticAvailable = false;
};

#endif
