/*
 * Reads the leading arguments as cumulative flags: cmd, calibration and bootloader count only in
 * that order, so "cmd calibration" sets two flags and "calibration" alone none.
 */
#include "CommandLineFlags.h"

CommandLineFlags CommandLineFlags::fromArguments(const QStringList& arguments)
{
    static const QStringList words = {"cmd", "calibration", "bootloader"};
    const int given = qMin(arguments.size() - 1, words.size());
    for (int i = 0; i < given; ++i) {
        if (arguments.at(i + 1) != words.at(i))
            return CommandLineFlags();
    }
    CommandLineFlags flags;
    flags.cmd = given >= 1;
    flags.calibration = given >= 2;
    flags.bootloader = given >= 3;
    return flags;
}
