/*
 * Runs the external st-link_cli program to erase or load a module. run blocks its caller through
 * the waits given in Limits and reports how the tool ended; the argument lists decide what it
 * does, and loadBootloader reduces the result to its outcome.
 */
#include "StLinkTool.h"

#include <QDebug>
#include <QProcess>

namespace {

// True once the tool has ended, also when it ended before the wait began.
bool waitForEnd(QProcess& process, int msecs)
{
    return process.waitForFinished(msecs) || process.state() == QProcess::NotRunning;
}

}

QString StLinkTool::programName()
{
    return QStringLiteral("st-link_cli");
}

QStringList StLinkTool::loadArguments(const QString& imagePath)
{
    return {QStringLiteral("-P"), imagePath, QStringLiteral("-V"), QStringLiteral("-Rst")};
}

QStringList StLinkTool::eraseArguments()
{
    return {QStringLiteral("-ME")};
}

StLinkTool::Result StLinkTool::run(const QStringList& arguments, const Limits& limits, QObject* parent,
                                   const OutputHandler& output)
{
    auto* process = new QProcess(parent);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(programName(), arguments);
    Result result;
    if (process->waitForStarted(limits.startMs)) {
        // The handler is called once, with what has arrived by now; that is empty when the tool
        // stays silent for the whole wait.
        process->waitForReadyRead(limits.outputMs);
        output(process->readAll());
        if (!waitForEnd(*process, limits.finishMs)) {
            result.outcome = Outcome::TimedOut;
        } else {
            // The exit code means something only after a normal exit, so success needs both no
            // crash and code 0.
            result.crashed = process->exitStatus() == QProcess::CrashExit;
            result.exitCode = process->exitCode();
            result.outcome = !result.crashed && result.exitCode == 0 ? Outcome::Succeeded : Outcome::Failed;
        }
    }
    // After a timeout the tool still runs: close kills it before the object goes.
    process->close();
    delete process;
    return result;
}

StLinkTool::Outcome StLinkTool::loadBootloader(const QString& imagePath, const Limits& limits, QObject* parent)
{
    return run(loadArguments(imagePath), limits, parent, [](const QByteArray& output) { qDebug() << output; }).outcome;
}

QString StLinkTool::bootloaderText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::NotStarted: return QStringLiteral("Cannot start bootloading process!!!");
    case Outcome::TimedOut: return QStringLiteral("Starting bootloader timeout .. ");
    case Outcome::Failed: return QStringLiteral("Bootloader is not loaded");
    case Outcome::Succeeded: break;
    }
    return QStringLiteral("Bootloader is loaded successfully");
}
