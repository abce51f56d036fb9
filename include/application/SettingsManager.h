#ifndef SETTINGSMANAGER_H
#define SETTINGSMANAGER_H

#include <QObject>
#include <QString>

class ApplicationContext;
class Settings;
class QXmlStreamReader;
class QXmlStreamWriter;

// Writes Settings to the XML configuration file and reads it back through the setters.
class SettingsManager : public QObject
{
    Q_OBJECT

public:
    explicit SettingsManager(ApplicationContext* context, QObject* parent = nullptr);
    ~SettingsManager() override;

    void saveConfig(const QString& fileName);
    // False only when the file cannot be opened (or is refused as not safely ours).
    bool loadConfig(const QString& filename);

private:
    void writeWindows(QXmlStreamWriter& xml);
    void writeDeveloper(QXmlStreamWriter& xml);
    void writeIntegrationTime(QXmlStreamWriter& xml);
    void writeModulation(QXmlStreamWriter& xml);
    void writeLogging(QXmlStreamWriter& xml);
    void writeDistance(QXmlStreamWriter& xml);
    void writeFilter(QXmlStreamWriter& xml);
    void writeCalibration(QXmlStreamWriter& xml);
    void writeIntegrationLimits(QXmlStreamWriter& xml);

    void readWindows(QXmlStreamReader& xml);
    void readDeveloper(QXmlStreamReader& xml);
    void readIntegrationTime(QXmlStreamReader& xml);
    void readModulation(QXmlStreamReader& xml);
    void readLogging(QXmlStreamReader& xml);
    void readDistance(QXmlStreamReader& xml);
    void readFilter(QXmlStreamReader& xml);
    void readCalibration(QXmlStreamReader& xml);
    void readIntegrationLimits(QXmlStreamReader& xml);

    Settings& set;
    QString currentElement;
};

#endif
