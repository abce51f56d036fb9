#include "ControllerCommands.h"

#include "ApplicationContext.h"
#include "EventLoopWait.h"

#include <QDebug>
#include <QStringView>

namespace {

const int registerAddresses = 32;
const int registerPages = 8;
// The chip stays off for more than 999 ms.
const int chipOffMs = 1000;

int hexDigit(QChar character)
{
    const ushort c = character.unicode();
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// White space as the C library's isspace knows it in the "C" locale.
bool isCSpace(QChar character)
{
    const ushort c = character.unicode();
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Leading white space, an optional sign, an optional 0x, then hexadecimal digits up to the first
// other character, taken modulo 256; no digit at all gives 0. Every token thus gives a defined byte.
uint8_t hexTokenByte(QStringView token)
{
    int position = 0;
    while (position < token.size() && isCSpace(token.at(position)))
        ++position;
    const bool negative = token.mid(position).startsWith(QLatin1Char('-'));
    if (negative || token.mid(position).startsWith(QLatin1Char('+')))
        ++position;
    if (token.mid(position).startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        position += 2;
    uint8_t value = 0;
    for (; position < token.size(); ++position) {
        const int digit = hexDigit(token.at(position));
        if (digit < 0)
            break;
        value = uint8_t(value << 4 | digit);
    }
    return negative ? uint8_t(-value) : value;
}

QString twoHexBytes(uint8_t first, uint8_t second)
{
    return QString::asprintf("%02x %02x", first, second);
}

}

ControllerCommands::ControllerCommands(ApplicationContext* context)
    : settings(&context->settings), device(&context->device), controller(context)
{
}

ControllerCommands::~ControllerCommands()
{
    qDebug() << "***ControllerCommands destroyed";
}

void ControllerCommands::executeCommand(const QString& command)
{
    this->command = command;
    pauseThen(&ControllerCommands::sendCommand);
}

void ControllerCommands::requestDump()
{
    pauseThen(&ControllerCommands::dumpRegister);
}

void ControllerCommands::parseHexBytes(const QString& command, uint8_t* bytes, int count)
{
    const QLatin1Char blank(' ');
    int position = command.indexOf(blank);
    if (position < 0)
        return;
    for (int k = 0; k < count; ++k) {
        while (position < command.size() && command.at(position) == blank)
            ++position;
        if (position == command.size())
            return;
        int end = command.indexOf(blank, position);
        if (end < 0)
            end = command.size();
        bytes[k] = hexTokenByte(QStringView(command).mid(position, end - position));
        position = end;
    }
}

void ControllerCommands::dumpRegister()
{
    release(&ControllerCommands::dumpRegister);
    QVector<QString> dump{
        QStringLiteral("Addr   P0        P1        P2        P3        P4        P5        P6        P7\n")};
    QString rows;
    uint8_t byte0 = 0;
    uint8_t byte1 = 0;
    for (int address = 0; address < registerAddresses; ++address) {
        rows += QString::asprintf("0x%02X |", address);
        for (int page = 0; page < registerPages; ++page) {
            device->readRegister(uint8_t(address), uint8_t(page), byte0, byte1);
            rows += QString::asprintf("| 0x%02X |", byte0);
        }
        rows += QLatin1Char('\n');
    }
    dump.append(rows);
    controller.resume();
    emit dumpReceived(dump);
}

void ControllerCommands::sendCommand()
{
    release(&ControllerCommands::sendCommand);
    emit answerReceived(runCommand());
    controller.resume();
}

void ControllerCommands::startVideo()
{
    pauseThen(&ControllerCommands::startedVideo);
}

void ControllerCommands::startedVideo()
{
    release(&ControllerCommands::startedVideo);
    controller.resume();
}

void ControllerCommands::stopVideo()
{
    pauseThen(&ControllerCommands::stopedVideo);
}

void ControllerCommands::stopedVideo()
{
    release(&ControllerCommands::stopedVideo);
    controller.resume();
}

void ControllerCommands::pauseThen(PausedSlot slot)
{
    connect(&controller, &Controller::videoPaused, this, slot);
    controller.requestPause();
}

void ControllerCommands::release(PausedSlot slot)
{
    disconnect(&controller, &Controller::videoPaused, this, slot);
}

// The device results are not looked at: nop and read show the register bytes the device object
// holds afterwards, a write echoes what it sent.
QString ControllerCommands::runCommand()
{
    uint8_t bytes[3] = {};
    uint8_t byte0 = 0;
    uint8_t byte1 = 0;
    if (command.contains(QLatin1String("nop"))) {
        device->nop(byte0, byte1);
        return twoHexBytes(byte1, byte0);
    }
    if (command.contains(QLatin1String("reset"))) {
        resetChip();
        return QStringLiteral("reset 1 sec done");
    }
    if (command.contains(QLatin1String("write")) || command.startsWith(QLatin1Char('w'))) {
        parseHexBytes(command, bytes, 3);
        device->writeRegister(bytes[0], bytes[1], bytes[2]);
        return QString::asprintf("%02x %02x %02x", bytes[0], bytes[1], bytes[2]);
    }
    if (command.contains(QLatin1String("read")) || command.startsWith(QLatin1Char('r'))) {
        parseHexBytes(command, bytes, 2);
        device->readRegister(bytes[0], bytes[1], byte0, byte1);
        return twoHexBytes(byte1, byte0);
    }
    return QStringLiteral("operation failed...");
}

// The event loop keeps serving while the chip is off.
void ControllerCommands::resetChip()
{
    device->setChipEnable(0);
    waitServingEvents(chipOffMs);
    device->setChipEnable(1);
}
