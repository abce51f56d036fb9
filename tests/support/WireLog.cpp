/*
 * Turns the command frames a simulated module received into short texts that tests can compare and
 * print, and lets a test act when a command arrives. describeCommand() decodes one frame; the list
 * overloads and frameLog() build on it, so comparisons and logs use the same words. whenReceived()
 * works apart from them and polls the received command codes with a timer.
 */
#include "WireLog.h"

#include "comlib/FrameFormat.h"

#include <QTimer>

#include <cstdint>

namespace {

int byteAt(const QByteArray& frame, int index)
{
    // at() returns a char, which may be signed; the cast makes the byte 0xFF read as 255 and not
    // as -1.
    return static_cast<uint8_t>(frame.at(index));
}

QString frameLine(const SimulatedModule::LoggedFrame& frame)
{
    return QString::asprintf("%8lld ms  ", frame.msecs) + QString::fromLatin1(frame.bytes.toHex(' ')) + "  " +
        describeCommand(frame.bytes);
}

// The end of the run of one command that starts at first, before the next mark.
int runEnd(const QStringList& commands, const QMap<int, QString>& marks, int first)
{
    // The frame at first belongs to the run even if a mark stands on it, so a run has at least one
    // frame and frameLog() moves on.
    int end = first + 1;
    while (end < commands.size() && commands.at(end) == commands.at(first) && !marks.contains(end))
        ++end;
    return end;
}

}

QString describeCommand(const QByteArray& frame)
{
    if (frame.size() < SimulatedModule::commandFrameSize)
        return QStringLiteral("short frame");
    const int code = byteAt(frame, 1);
    const QString name = QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
    switch (code) {
    case 0x00: return name + QStringLiteral(" %1 %2").arg(byteAt(frame, 2)).arg(ComLib::readU16(frame, 3));
    case 0x07: return name + QStringLiteral(" %1 %2").arg(ComLib::readU16(frame, 2)).arg(ComLib::readU16(frame, 4));
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x40:
    case 0x55: return name + QStringLiteral(" %1").arg(byteAt(frame, 2));
    default: return name;
    }
}

QStringList describeCommands(const QList<SimulatedModule::LoggedFrame>& frames)
{
    QStringList commands;
    for (const SimulatedModule::LoggedFrame& frame : frames)
        commands.append(describeCommand(frame.bytes));
    return commands;
}

QStringList describeCommands(const SimulatedModule& module)
{
    return describeCommands(module.receivedFrames());
}

QStringList frameLog(const SimulatedModule& module, const QMap<int, QString>& marks)
{
    constexpr int shownAtStart = 2;
    constexpr int longestWhole = 4;
    const QList<SimulatedModule::LoggedFrame> frames = module.receivedFrames();
    const QStringList commands = describeCommands(frames);
    QStringList lines;
    for (int first = 0; first < frames.size();) {
        if (marks.contains(first))
            lines << "-- " + marks.value(first);
        const int end = runEnd(commands, marks, first);
        const bool shortened = end - first > longestWhole;
        for (int i = first; i < end; ++i) {
            // A run of ten prints its first two frames, then "7 more" (10 - 2 - 1), then the last
            // one.
            if (shortened && i == first + shownAtStart)
                lines << QString("      ... %1 more %2 ...").arg(end - first - shownAtStart - 1).arg(commands.at(i));
            if (!shortened || i < first + shownAtStart || i == end - 1)
                lines << frameLine(frames.at(i));
        }
        first = end;
    }
    return lines;
}

bool alternatesTemperatureAndFrame(const QStringList& commands)
{
    for (int i = 0; i < commands.size(); ++i) {
        // Even places hold the temperature; an empty list passes.
        if (commands.at(i) != (i % 2 == 0 ? "4A" : "28"))
            return false;
    }
    return true;
}

void whenReceived(SimulatedModule& module, uint8_t code, QObject* owner, const std::function<void()>& action, int times)
{
    auto* poll = new QTimer(owner);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, &module, code, action, times] {
        if (module.receivedCommandCodes().count(code) < times)
            return;
        // Deletion is deferred, so the lambda and its captures live on while action runs. Stopping
        // first keeps an event loop inside action from running it again.
        poll->deleteLater();
        poll->stop();
        action();
    });
    poll->start();
}
