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
    // False when the file cannot be opened, is refused as not safely ours, or holds no configuration
    // (empty, or a root other than "config"); nothing is read then.
    bool loadConfig(const QString& filename);
    // Why the last save or load failed, for the user; empty after a success and after a load of a
    // file that does not exist.
    QString errorString() const;

    // The resource holding the default configuration of the product with this module index.
    static QString defaultConfigPath(int moduleIndex);

private:
    Settings& set;
    QString currentElement;
    QString failure;
};

#endif
