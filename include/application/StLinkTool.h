#ifndef STLINKTOOL_H
#define STLINKTOOL_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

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

    enum class Outcome
    {
        NotStarted,
        TimedOut,
        Failed, // ended with a non-zero exit status or crashed
        Succeeded
    };

    struct Result
    {
        Outcome outcome = Outcome::NotStarted;
        int exitCode = 0;
        bool crashed = false;
    };

    using OutputHandler = std::function<void(const QByteArray& output)>;

    static QString programName();
    static QStringList loadArguments(const QString& imagePath);
    static QStringList eraseArguments();

    // Starts the tool (its process a child of parent), hands what it has printed within the output
    // limit to output and waits for its end; a tool still running then is stopped. Only an exit status
    // of 0 counts as success.
    static Result run(const QStringList& arguments, const Limits& limits, QObject* parent, const OutputHandler& output);
    // Loads a bootloader image; what the tool prints goes to the debug log.
    static Outcome loadBootloader(const QString& imagePath, const Limits& limits, QObject* parent);
    // What the user is told of a bootloader load: "Bootloader is loaded successfully", or why it was not.
    static QString bootloaderText(Outcome outcome);
};

#endif
