#ifndef PROGRAMHARNESS_H
#define PROGRAMHARNESS_H

#include "SimulatedModule.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QLocalSocket;

// Runs the real program against the simulator executable under the current X display and drives it
// from outside, as a user would: it finds its windows by title, clicks a button found by its colour
// and closes windows through the window manager's protocol. With the driver the program loads the
// test plugin that carries out requests by the object names of its widgets. The program works in its
// own directory, "work", with "../firmware" beside it.
class ProgramHarness
{
public:
    using WindowId = unsigned long;

    ProgramHarness();
    ~ProgramHarness();
    ProgramHarness(const ProgramHarness&) = delete;
    ProgramHarness& operator=(const ProgramHarness&) = delete;

    // The build folder: KESTROVA_BUILD_DIR, else the folder above this program's own.
    static QString buildDir();

    // Further options of the simulator follow its product, link, log and pace.
    bool startModule(const QString& product = "imager", int baud = 0, const QStringList& options = QStringList());
    // As the module's bridge unplugged: its port goes. A module started again serves on the same path,
    // with a log of its own.
    bool stopModule();
    void writeLastConfiguration(const QByteArray& xml);
    // Before startProgram.
    void useDriver();
    // Without a module the program sees no port at all.
    bool startProgram(const QStringList& arguments = QStringList());
    // A request to the driver ("click", "trigger", "setText", "text", "value", "styleSheet", "enabled",
    // "close", "chooseFile"; see ProgramDriver), false when the program refused it or did not answer.
    bool drive(const QString& operation, const QString& window, const QString& name, const QString& text = QString());
    // The answer's value, empty when there is none.
    QString query(const QString& operation, const QString& window, const QString& name);
    bool waitForProgramEnd(int timeoutMs);
    int programExitCode() const;
    QProcess::ExitStatus programExitStatus() const;
    QString programOutput() const;
    // CPU time (user and system) the program has used so far.
    double programCpuSeconds() const;

    QString tempPath() const;
    QString workingDirectory() const;
    QString lastConfigurationPath() const;
    // The frames the module received, with their times, as its log holds them.
    QList<SimulatedModule::LoggedFrame> moduleFrames() const;
    // The same commands, decoded as the wire log does ("4A", "40 1", ...).
    QStringList moduleCommands() const;

    // 0 when no mapped top-level window has that title within the time.
    WindowId waitForWindow(const QString& title, int timeoutMs) const;
    QRect windowArea(WindowId window) const;
    QImage grab(WindowId window) const;
    bool showsColour(WindowId window, const QColor& colour) const;
    // Clicks the middle of the area painted in that exact colour; false when there is none.
    bool clickColour(WindowId window, const QColor& colour) const;
    void click(WindowId window, const QPoint& position) const;
    void raise(WindowId window) const;
    void requestClose(WindowId window) const;

private:
    WindowId findWindow(unsigned long parent, const QString& title) const;
    qint64 windowProcess(WindowId window) const;
    QRect paintedArea(WindowId window, const QColor& colour) const;
    bool request(const QString& operation, const QString& window, const QString& name, const QString& text,
                 QString* value);

    QTemporaryDir dir;
    QProcess module;
    QProcess program;
    void* display = nullptr;
    bool moduleStarted = false;
    bool driven = false;
    std::unique_ptr<QLocalSocket> driver;
};

#endif
