#ifndef SIMULATORCOMMANDLINE_H
#define SIMULATORCOMMANDLINE_H

#include "CalibrationScene.h"
#include "SimulatedModule.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

// The options of kestrova-simulator: which module, on which link, how paced, what it sees, and how it
// misbehaves.
class SimulatorCommandLine
{
public:
    struct CommandFault
    {
        int commandCode = -1; // -1: the answers to every command
        SimulatedModule::Fault fault;
    };

    SimulatorCommandLine();

    // The arguments with the program's name first; false with errorText() for options the simulator
    // cannot carry out.
    bool parse(const QStringList& arguments);
    bool helpRequested() const;
    QString helpText() const;
    QString errorText() const;

    QString linkPath() const;
    QList<CommandFault> faults() const;
    // Gives the module everything but the link; false with errorText() when the log cannot be written.
    bool configure(SimulatedModule& module);

private:
    struct FaultOption
    {
        QCommandLineOption option;
        SimulatedModule::Fault::Kind kind;
        bool silentAfter; // n counts the answers given before the fault, not its period
    };

    bool fail(const QString& message);
    bool parseProduct();
    bool parseBaudRate();
    bool parseRelease();
    bool parseScene();
    bool parseFaults();
    bool parseFault(const FaultOption& faultOption, const QString& value);
    bool addFault(const CommandFault& commandFault);

    QCommandLineParser parser;
    QCommandLineOption helpOption;
    QCommandLineOption productOption;
    QCommandLineOption linkOption;
    QCommandLineOption baudOption;
    QCommandLineOption logOption;
    QCommandLineOption releaseOption;
    QCommandLineOption sceneOption;
    QCommandLineOption targetOption;
    QCommandLineOption temperatureJumpOption;
    QList<FaultOption> faultOptions;

    QString error;
    SimulatedModule::Product productType = SimulatedModule::Product::Imager;
    int baudRate = 0;
    bool releaseSet = false;
    uint8_t releaseMajor = 0;
    uint16_t releaseBuild = 0;
    uint8_t releaseMinor = 0;
    bool calibrationRig = false;
    CalibrationScene::Setup rigSetup;
    QList<CommandFault> commandFaults;
};

#endif
