#ifndef SETTINGSMANAGER_H
#define SETTINGSMANAGER_H

#include <QObject>
#include <QString>

class ApplicationContext;
class Settings;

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
    Settings& set;
    QString currentElement;
};

#endif
