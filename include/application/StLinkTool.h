#ifndef STLINKTOOL_H
#define STLINKTOOL_H

#include <QString>
#include <QStringList>

class QProcess;

// The ST-LINK command-line utility, started by its name from the PATH with an argument list, so a
// path with blanks or one that looks like an option stays one argument.
class StLinkTool
{
public:
    // How long the tool may take to start, to print its first output and to finish, in ms.
    struct Limits
    {
        int startMs = 30000;
        int outputMs = 30000;
        int finishMs = 60000;
    };

    static QString programName();
    static QStringList loadArguments(const QString& imagePath);
    // True once the tool has ended, also when it ended before the wait began.
    static bool waitForEnd(QProcess& process, int msecs);
};

#endif
