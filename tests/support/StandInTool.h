#ifndef STANDINTOOL_H
#define STANDINTOOL_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A stand-in for the ST-LINK tool, first on the PATH while this lives. It records the arguments of each
// run and behaves as its mode says: "exit0" and "exit1" print a line and exit with that status, "silent"
// exits 0 without a word, "crash" ends by a signal and "hang" prints a line and never ends by itself;
// "missing" leaves no tool of that name on the PATH.
class StandInTool
{
public:
    StandInTool();
    ~StandInTool();
    StandInTool(const StandInTool&) = delete;
    StandInTool& operator=(const StandInTool&) = delete;

    void setMode(const QString& mode);
    QString directory() const;
    bool wasStarted() const;
    // The arguments of the last run, and of every run in order.
    QStringList arguments() const;
    QList<QStringList> runs() const;
    bool isRunning() const;
    // An image path with a blank and a part that looks like an option.
    QString imagePath() const;

private:
    QString runsFile() const;

    QTemporaryDir dir;
    QByteArray savedPath;
};

#endif
