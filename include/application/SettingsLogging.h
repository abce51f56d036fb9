/*
 * Keeps the recording choices as single values behind getter and setter pairs. The only signal is
 * startCaptureImages(), so a changed choice is not announced and whoever records has to read the
 * current values.
 */
#ifndef SETTINGSLOGGING_H
#define SETTINGSLOGGING_H

#include <QObject>
#include <QString>

// What the recording window records and where.
class SettingsLogging : public QObject
{
    Q_OBJECT

public:
    explicit SettingsLogging(QObject* parent = nullptr);

    bool isLogCsv() const;
    void setLogCsv(bool value);
    bool isLogPng() const;
    void setLogPng(bool value);
    int numberOfPictures() const;
    void setNumberOfPictures(int value);
    bool isLogAmplitude() const;
    void setLogAmplitude(bool value);
    bool isLogDistance() const;
    void setLogDistance(bool value);
    QString path() const;
    void setPath(const QString& value);
    QString fileName() const;
    void setFileName(const QString& value);

    // No caller in the program: kept with the recording settings.
    void captureImages();

signals:
    void startCaptureImages();

private:
    bool mLogCsv = true;
    bool mLogPng = true;
    int mNumberOfPictures = 1;
    bool mLogAmplitude = true;
    bool mLogDistance = true;
    // Has no default here, unlike the file name: it is a null string unless the constructor or
    // setPath() fills it.
    QString mPath;
    QString mFileName = QStringLiteral("image");
};

#endif
