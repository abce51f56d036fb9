#ifndef PROGRAMDRIVER_H
#define PROGRAMDRIVER_H

#include <QGenericPlugin>
#include <QJsonObject>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QWidget;

// Lets a test drive the real program from outside by the object names of its widgets. Loaded into the
// program as a generic plugin (QT_QPA_GENERIC_PLUGINS=kestrovadriver:SOCKET), it answers one JSON
// request a line on that local socket: {"op", "window" (a window title, optional), "name", "text"}.
// Clicks, triggers and closes are queued, so that they run in the program's own event loop after the
// answer went out; a modal loop or a long run they start keeps serving the next requests.
class ProgramDriver : public QObject
{
    Q_OBJECT

public:
    explicit ProgramDriver(const QString& socketPath);

private:
    void serve(QLocalSocket* socket);
    QJsonObject answer(const QJsonObject& request) const;
    QWidget* window(const QString& title) const;
    QObject* object(const QString& title, const QString& name) const;

    QLocalServer* server;
};

class ProgramDriverPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ProgramDriver.json")

public:
    QObject* create(const QString& key, const QString& socketPath) override;
};

#endif
