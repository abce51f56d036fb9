/*
 * Turns the command line into settings for a simulated module and applies them. The constructor
 * registers the options, parse checks them and stores the results in members, and configure hands
 * these to the module, so parse has to succeed before configure is called. The checks run in a
 * fixed order and stop at the first failure, whose message is left for errorText. Fault options
 * pass through parseFault, which splits the value, and addFault, which keeps at most one fault per
 * command code. The link path is not passed on by configure; the caller reads it with linkPath.
 */
#include "SimulatorCommandLine.h"

#include <QRegularExpression>

namespace {
const QString faultValue = QStringLiteral("n[@code]");
// Upper limit for n, 1073741824, which still fits a 32-bit int.
constexpr int maximumCount = 1 << 30;

QString description()
{
    return QStringLiteral(
        "Simulated Linea/Quadra 740 sensor module on a pseudo-terminal; prints the terminal's path.\n"
        "Faults: n counts the answers to the command code after @ (0x4a or 74), or to every command without\n"
        "it; at most one fault per code and one for every command, a code's own fault going first.\n"
        "Example: --drop 200@0x28 --silent-after 1000");
}

// Decimal, or hexadecimal with 0x.
bool parseNumber(const QString& text, int minimum, int maximum, int& value)
{
    // value is written even when the text is refused, so it counts only when the result is true.
    // 0x4a gives 74; 4a without the prefix is refused.
    bool valid = false;
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    value = hex ? text.mid(2).toInt(&valid, 16) : text.toInt(&valid, 10);
    return valid && value >= minimum && value <= maximum;
}

QString codeName(int commandCode)
{
    return commandCode < 0 ? QStringLiteral("every command")
                           : QStringLiteral("command 0x%1").arg(commandCode, 2, 16, QLatin1Char('0'));
}
}

// parser is declared before the options in the class and so is constructed first; helpOption
// relies on that, as it comes from addHelpOption.
SimulatorCommandLine::SimulatorCommandLine()
    : helpOption(parser.addHelpOption()), productOption(QStringLiteral("product"), QStringLiteral("range or imager."),
                                                        QStringLiteral("product"), QStringLiteral("imager")),
      linkOption(QStringLiteral("link"), QStringLiteral("Symbolic link to the port."), QStringLiteral("path")),
      baudOption(QStringLiteral("baud"), QStringLiteral("Pace answers to this rate (0: no pacing)."),
                 QStringLiteral("rate"), QStringLiteral("0")),
      logOption(QStringLiteral("log"), QStringLiteral("Write every received frame to this file."),
                QStringLiteral("file")),
      releaseOption(QStringLiteral("release"), QStringLiteral("Firmware release major.minor.build."),
                    QStringLiteral("release")),
      sceneOption(QStringLiteral("scene"), QStringLiteral("live, or calibration: a flat target on a calibration rig."),
                  QStringLiteral("scene"), QStringLiteral("live")),
      targetOption(QStringLiteral("target"),
                   QStringLiteral("Calibration scene: the target's distance in mm (0: 150 mm for the imager, 500 mm "
                                  "for the range product)."),
                   QStringLiteral("mm"), QStringLiteral("0")),
      temperatureJumpOption(
          QStringLiteral("temperature-jump"),
          QStringLiteral("Calibration scene: the temperature rises by 2 degrees once after n answers (0: never)."),
          QStringLiteral("n"), QStringLiteral("0"))
{
    using Fault = SimulatedModule::Fault;
    const auto faultOption = [](const char* name, const QString& text, const QString& value = faultValue) {
        return QCommandLineOption(QString::fromLatin1(name), text, value);
    };
    // The last field tells drop from silent-after, which share the kind Silence: with false n is a
    // period, with true the number of answers given first. parseFault turns this into every and
    // after.
    faultOptions = {
        {faultOption("drop", QStringLiteral("Drop every n-th answer.")), Fault::Silence, false},
        {faultOption("corrupt", QStringLiteral("Corrupt the checksum of every n-th answer.")), Fault::BadChecksum,
         false},
        {faultOption("truncate", QStringLiteral("Send only the first half of every n-th answer.")), Fault::Truncated,
         false},
        {faultOption("wrong-type",
                     QStringLiteral("Send every n-th answer with this answer type, a wrong or an unknown one, "
                                    "its payload unchanged."),
                     QStringLiteral("type:n[@code]")),
         Fault::WrongType, false},
        {faultOption("nack", QStringLiteral("Refuse every n-th command with a NACK; it is not carried out.")),
         Fault::Nack, false},
        {faultOption("noise", QStringLiteral("Send noise right before every n-th answer, in the same write.")),
         Fault::LeadingNoise, false},
        {faultOption("silent-after", QStringLiteral("Give n answers, then fall silent.")), Fault::Silence, true}};
    parser.setApplicationDescription(description());
    parser.addOptions({productOption, linkOption, baudOption, logOption, releaseOption, sceneOption, targetOption,
                       temperatureJumpOption});
    for (const FaultOption& fault : faultOptions)
        parser.addOption(fault.option);
}

// QCommandLineParser::parse hands errors back, unlike process, which would print them and exit.
bool SimulatorCommandLine::parse(const QStringList& arguments)
{
    error.clear();
    // Without this a second parse would meet the faults of the first and refuse them as
    // duplicates.
    commandFaults.clear();
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument ") + parser.positionalArguments().first());
    if (parseProduct() && parseBaudRate() && parseRelease() && parseScene() && parseFaults())
        return true;
    // parseFaults may have stored some faults before it met the bad one.
    commandFaults.clear();
    return false;
}

bool SimulatorCommandLine::fail(const QString& message)
{
    error = message;
    return false;
}

bool SimulatorCommandLine::parseProduct()
{
    const QString product = parser.value(productOption);
    if (product != QLatin1String("range") && product != QLatin1String("imager"))
        return fail(QStringLiteral("unknown product ") + product);
    productType =
        product == QLatin1String("range") ? SimulatedModule::Product::Range : SimulatedModule::Product::Imager;
    return true;
}

bool SimulatorCommandLine::parseBaudRate()
{
    bool valid = false;
    baudRate = parser.value(baudOption).toInt(&valid);
    // toInt leaves 0 for unreadable text, which would pass for no pacing, so valid is tested
    // first.
    return valid && baudRate >= 0 ? true : fail(QStringLiteral("invalid baud rate ") + parser.value(baudOption));
}

// Written as major.minor.build, like the host shows it.
bool SimulatorCommandLine::parseRelease()
{
    releaseSet = parser.isSet(releaseOption);
    if (!releaseSet)
        return true;
    const QString text = parser.value(releaseOption);
    // All three numbers are required: 2.5.130 gives 2, 5 and 130, while 2.5 is refused.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)$")).match(text);
    if (!match.hasMatch())
        return fail(QStringLiteral("invalid release ") + text);
    releaseMajor = uint8_t(match.captured(1).toUInt());
    releaseMinor = uint8_t(match.captured(2).toUInt());
    releaseBuild = uint16_t(match.captured(3).toUInt());
    return true;
}

bool SimulatorCommandLine::parseScene()
{
    const QString scene = parser.value(sceneOption);
    calibrationRig = scene == QLatin1String("calibration");
    if (!calibrationRig && scene != QLatin1String("live"))
        return fail(QStringLiteral("unknown scene ") + scene);
    bool targetValid = false;
    // Target and temperature jump are checked for the live scene too, although configure uses
    // rigSetup only for the calibration rig.
    rigSetup.targetMm = parser.value(targetOption).toDouble(&targetValid);
    if (!targetValid || rigSetup.targetMm < 0.0)
        return fail(QStringLiteral("invalid target distance ") + parser.value(targetOption));
    if (!parseNumber(parser.value(temperatureJumpOption), 0, maximumCount, rigSetup.temperatureJumpAfterReads))
        return fail(QStringLiteral("invalid --temperature-jump ") + parser.value(temperatureJumpOption));
    return true;
}

bool SimulatorCommandLine::parseFaults()
{
    for (const FaultOption& faultOption : faultOptions) {
        // An option may be given several times, as in --drop 5@0x28 --drop 9@0x4a. Faults are
        // collected in the order of the table, not of the command line.
        for (const QString& value : parser.values(faultOption.option)) {
            if (!parseFault(faultOption, value))
                return false;
        }
    }
    return true;
}

bool SimulatorCommandLine::parseFault(const FaultOption& faultOption, const QString& value)
{
    static const QRegularExpression countAndCode(QStringLiteral("^(\\w+)(?:@(\\w+))?$"));
    const bool typed = faultOption.kind == SimulatedModule::Fault::WrongType;
    const int colon = typed ? value.indexOf(QLatin1Char(':')) : -1;
    // Without a type colon is -1 and mid(0) takes the whole text. 0x12:5@0x28 has its colon at 4,
    // so the type is 18, the count 5 and the code 40.
    const QRegularExpressionMatch match = countAndCode.match(value.mid(colon + 1));
    int type = 0;
    int count = 0;
    CommandFault commandFault;
    // A missing code leaves commandCode at -1, meaning every command. A period has to be at least
    // 1, but silent-after accepts 0, silence from the first answer on.
    const bool valid = match.hasMatch() && (!typed || (colon > 0 && parseNumber(value.left(colon), 0, 255, type))) &&
        parseNumber(match.captured(1), faultOption.silentAfter ? 0 : 1, maximumCount, count) &&
        (match.captured(2).isEmpty() || parseNumber(match.captured(2), 0, 255, commandFault.commandCode));
    if (!valid)
        return fail(QStringLiteral("invalid --%1 %2").arg(faultOption.option.names().first(), value));
    // No pause: noise and answer leave in one write, so the host reads them as one chunk.
    commandFault.fault.kind = faultOption.kind;
    commandFault.fault.answerType = uint8_t(type);
    // --drop 200 becomes every 200, after 0; --silent-after 1000 becomes every 1, after 1000.
    commandFault.fault.every = faultOption.silentAfter ? 1 : count;
    commandFault.fault.after = faultOption.silentAfter ? count : 0;
    return addFault(commandFault);
}

bool SimulatorCommandLine::addFault(const CommandFault& commandFault)
{
    // The -1 for every command is compared like a code: --drop 5 --nack 7 clash, but --drop 5
    // --nack 7@0x28 do not.
    for (const CommandFault& other : qAsConst(commandFaults)) {
        if (other.commandCode == commandFault.commandCode)
            return fail(QStringLiteral("two faults for ") + codeName(commandFault.commandCode));
    }
    commandFaults.append(commandFault);
    return true;
}

bool SimulatorCommandLine::helpRequested() const
{
    // addHelpOption also registers --help-all, which is not part of the option it returns and is
    // therefore asked for by name.
    return parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"));
}

QString SimulatorCommandLine::helpText() const
{
    return parser.helpText();
}

QString SimulatorCommandLine::errorText() const
{
    return error;
}

QString SimulatorCommandLine::linkPath() const
{
    return parser.value(linkOption);
}

QList<SimulatorCommandLine::CommandFault> SimulatorCommandLine::faults() const
{
    return commandFaults;
}

bool SimulatorCommandLine::configure(SimulatedModule& module)
{
    module.setProduct(productType);
    // For the live scene the module keeps the one it has, and --target and --temperature-jump have
    // no effect.
    if (calibrationRig)
        module.setScene(std::make_unique<CalibrationScene>(rigSetup));
    module.setBaudRate(baudRate);
    if (releaseSet)
        module.setFirmwareRelease(releaseMajor, releaseBuild, releaseMinor);
    // A log that cannot be written ends the setup before the faults are set, so the module must
    // not be started then.
    if (parser.isSet(logOption) && !module.setLogFile(parser.value(logOption)))
        return fail(QStringLiteral("cannot write ") + parser.value(logOption));
    for (const CommandFault& commandFault : qAsConst(commandFaults)) {
        // The cast loses nothing, because parseFault accepts codes from 0 to 255 only and -1 takes
        // the other branch.
        if (commandFault.commandCode < 0)
            module.setFaultForEveryCommand(commandFault.fault);
        else
            module.setFault(uint8_t(commandFault.commandCode), commandFault.fault);
    }
    return true;
}
