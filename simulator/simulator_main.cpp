#include "SimulatedModule.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace {
bool applyRelease(SimulatedModule& module, const QString& text)
{
    // Shown as major.minor.build, like the host does.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)$")).match(text);
    if (!match.hasMatch())
        return false;
    module.setFirmwareRelease(uint8_t(match.captured(1).toUInt()), uint16_t(match.captured(3).toUInt()),
                              uint8_t(match.captured(2).toUInt()));
    return true;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "kestrova-simulator: %s\n", qPrintable(message));
    return 1;
}
}

int main(int argc, char* argv[])
{
    // Block the stop signals before the serving thread starts, so that only sigwait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Linea/Quadra 740 sensor module on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption productOption(QStringLiteral("product"), QStringLiteral("range or imager."),
                                           QStringLiteral("product"), QStringLiteral("imager"));
    const QCommandLineOption linkOption(QStringLiteral("link"), QStringLiteral("Symbolic link to the port."),
                                        QStringLiteral("path"));
    const QCommandLineOption baudOption(QStringLiteral("baud"),
                                        QStringLiteral("Pace answers to this rate (0: no pacing)."),
                                        QStringLiteral("rate"), QStringLiteral("0"));
    const QCommandLineOption logOption(
        QStringLiteral("log"), QStringLiteral("Write every received frame to this file."), QStringLiteral("file"));
    const QCommandLineOption releaseOption(
        QStringLiteral("release"), QStringLiteral("Firmware release major.minor.build."), QStringLiteral("release"));
    parser.addOptions({productOption, linkOption, baudOption, logOption, releaseOption});
    parser.process(application);

    const QString product = parser.value(productOption);
    if (product != QLatin1String("range") && product != QLatin1String("imager"))
        return fail(QStringLiteral("unknown product ") + product);
    SimulatedModule module(product == QLatin1String("range") ? SimulatedModule::Product::Range
                                                             : SimulatedModule::Product::Imager);
    bool baudValid = false;
    module.setBaudRate(parser.value(baudOption).toInt(&baudValid));
    if (!baudValid)
        return fail(QStringLiteral("invalid baud rate ") + parser.value(baudOption));
    if (parser.isSet(releaseOption) && !applyRelease(module, parser.value(releaseOption)))
        return fail(QStringLiteral("invalid release ") + parser.value(releaseOption));
    if (parser.isSet(logOption) && !module.setLogFile(parser.value(logOption)))
        return fail(QStringLiteral("cannot write ") + parser.value(logOption));
    if (!module.start(parser.value(linkOption)))
        return fail(QStringLiteral("cannot open a pseudo-terminal"));

    std::printf("%s\n", qPrintable(module.slavePath()));
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    module.stop();
    return 0;
}
