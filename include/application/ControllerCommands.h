#ifndef CONTROLLERCOMMANDS_H
#define CONTROLLERCOMMANDS_H

#include "Controller.h"

#include <QObject>
#include <QString>
#include <QVector>
#include <cstdint>

class ApplicationContext;
class Settings;
namespace ComLib {
class Communication;
}

// The device side of the command console: nop, chip reset, register write and read, and the
// register dump, each run while acquisition is paused.
class ControllerCommands : public QObject
{
    Q_OBJECT

public:
    explicit ControllerCommands(ApplicationContext* context);
    ~ControllerCommands() override;

    void executeCommand(const QString& command);
    void requestDump();

    // Reads up to count bytes from the blank-separated tokens after the command word; bytes
    // without a token keep their value.
    static void parseHexBytes(const QString& command, uint8_t* bytes, int count);

signals:
    void answerReceived(QString answer);
    void dumpReceived(QVector<QString> dump);
    void connectionFailed();
    void success(QString version);
    void failed();

private slots:
    void dumpRegister();
    void sendCommand();
    void startVideo();
    void startedVideo();
    void stopVideo();
    void stopedVideo();

private:
    using PausedSlot = void (ControllerCommands::*)();

    // The connection to a paused slot serves one request: the slot releases it first.
    void pauseThen(PausedSlot slot);
    void release(PausedSlot slot);
    QString runCommand();
    void resetChip();

    Settings* settings;
    ComLib::Communication* device;
    Controller controller;
    QString command;
};

#endif
