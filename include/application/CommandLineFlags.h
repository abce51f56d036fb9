#ifndef COMMANDLINEFLAGS_H
#define COMMANDLINEFLAGS_H

#include <QStringList>

// The three optional words after the program name: "cmd", "calibration", "bootloader", in this order.
struct CommandLineFlags
{
    bool cmd = false;
    bool calibration = false;
    bool bootloader = false;

    // Takes the arguments with the program name first; any word out of place clears all three flags.
    static CommandLineFlags fromArguments(const QStringList& arguments);
};

#endif
