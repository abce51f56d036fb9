/*
 * Writes a shell script named st-link_cli into a temporary directory and puts that directory first
 * on the PATH, so that a program started by that name finds the script. Test and script talk
 * through environment variables and files: setMode() chooses the behaviour, the script leaves its
 * process id and arguments, and the reading methods parse those files. The destructor puts back
 * the PATH alone.
 */
#include "StandInTool.h"

#include <QDir>
#include <QFile>

#include <csignal>

namespace {

// One line a run, its arguments separated by tabs.
const char* const standInScript = R"sh(#!/bin/sh
echo $$ > "$STLINK_PID_FILE"
(IFS="$(printf '\t')"; printf '%s\n' "$*") >> "$STLINK_RUNS_FILE"
case "$STLINK_MODE" in
  exit0) echo "ST-LINK: programmed and verified"; exit 0 ;;
  exit1) echo "ST-LINK: no target"; exit 1 ;;
  silent) exit 0 ;;
  crash) echo "ST-LINK: connecting"; kill -SEGV $$ ;;
  hang) echo "ST-LINK: connecting"; exec sleep 600 ;;
esac
)sh";

}

StandInTool::StandInTool() : savedPath(qgetenv("PATH"))
{
    QFile script(dir.filePath("st-link_cli"));
    script.open(QIODevice::WriteOnly);
    script.write(standInScript);
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PATH", dir.path().toLocal8Bit() + ":" + savedPath);
    qputenv("STLINK_RUNS_FILE", runsFile().toLocal8Bit());
    qputenv("STLINK_PID_FILE", dir.filePath("pid").toLocal8Bit());
}

StandInTool::~StandInTool()
{
    qputenv("PATH", savedPath);
}

void StandInTool::setMode(const QString& mode)
{
    qputenv("STLINK_MODE", mode.toLocal8Bit());
    const QString empty = dir.filePath("empty");
    QDir().mkpath(empty);
    // For "missing" the whole PATH is one empty directory, so a tool installed on the machine is
    // not found either.
    qputenv("PATH", mode == "missing" ? empty.toLocal8Bit() : dir.path().toLocal8Bit() + ":" + savedPath);
}

QString StandInTool::directory() const
{
    return dir.path();
}

QString StandInTool::runsFile() const
{
    return dir.filePath("runs");
}

bool StandInTool::wasStarted() const
{
    return QFile::exists(runsFile());
}

QStringList StandInTool::arguments() const
{
    const QList<QStringList> all = runs();
    return all.isEmpty() ? QStringList() : all.last();
}

QList<QStringList> StandInTool::runs() const
{
    QFile file(runsFile());
    file.open(QIODevice::ReadOnly);
    QList<QStringList> all;
    // A run without arguments writes an empty line, which is skipped here; wasStarted() still
    // reports it.
    for (const QString& line : QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts))
        all.append(line.split('\t'));
    return all;
}

bool StandInTool::isRunning() const
{
    QFile file(dir.filePath("pid"));
    file.open(QIODevice::ReadOnly);
    const int pid = file.readAll().trimmed().toInt();
    // Signal 0 only asks whether the process exists. In "hang" mode exec keeps the script's id for
    // the sleep.
    return pid > 0 && ::kill(pid, 0) == 0;
}

QString StandInTool::imagePath() const
{
    return dir.filePath("boot loader/-ME image.hex");
}
