#include "SimulatedAcquisition.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

SimulatedAcquisition::SimulatedAcquisition(SimulatedModule::Product product)
    : fixture(product)
{
}

bool SimulatedAcquisition::open()
{
    return fixture.isValid() && context.device.getDeviceList().size() == 1 && context.device.openDevice(0)
        && context.device.setChipEnable(1) == ERROR_NONE;
}

bool SimulatedAcquisition::acquire(int count, int timeoutMs)
{
    int received = 0;
    QObject scope;
    QObject::connect(&context.device, &ComLib::Communication_IF::receivedDistanceAmplitude, &scope,
                     [&received] { ++received; });
    QObject::connect(&context.settings, &Settings::ready, &scope,
                     [this] { context.device.getDistanceAmplitude(); }, Qt::QueuedConnection);
    context.settings.start();
    const bool done = QTest::qWaitFor([&received, count] { return received >= count; }, timeoutMs);
    context.settings.stop();
    return done;
}

QString saveScreenshot(const QRect& area, const QString& fileName)
{
    const QByteArray buildDir = qgetenv("KESTROVA_BUILD_DIR");
    if (buildDir.isEmpty())
        return QString();
    QDir screenshots(QString::fromLocal8Bit(buildDir) + QStringLiteral("/../screenshots"));
    if (!screenshots.mkpath(QStringLiteral(".")))
        return QString();
    const QPixmap picture =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString path = QDir::cleanPath(screenshots.filePath(fileName));
    return picture.save(path, "png") ? path : QString();
}
