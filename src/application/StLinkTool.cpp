#include "StLinkTool.h"

#include <QProcess>

QString StLinkTool::programName()
{
    return QStringLiteral("st-link_cli");
}

QStringList StLinkTool::loadArguments(const QString& imagePath)
{
    return {QStringLiteral("-P"), imagePath, QStringLiteral("-V"), QStringLiteral("-Rst")};
}

bool StLinkTool::waitForEnd(QProcess& process, int msecs)
{
    return process.waitForFinished(msecs) || process.state() == QProcess::NotRunning;
}
