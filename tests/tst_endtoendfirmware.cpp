#include "LinkTestSupport.h"
#include "LivePageUser.h"
#include "ProgramHarness.h"
#include "Resources.h"
#include "Screenshot.h"
#include "WireLog.h"

#include <QFile>
#include <QtTest>

#include <algorithm>

namespace {

const QString mainTitle = "Kestrova TOF";
const QString saveLoadTitle = "Save / Load configuration";
const QString progressTitle = "Form";
constexpr uint8_t preparePacket = 0x44;
constexpr uint8_t firmwarePacket = 0x45;
constexpr int startPauseMs = 7000;
// Large enough that the data packets alone keep the progress window up for more than a second on
// the paced link (16385 packets, each waiting for an 8-byte answer at 921600 baud); the last packet
// carries two bytes.
constexpr int imageSize = 64 * 1024 + 2;
constexpr int bridgeBaud = 921600;

QByteArray firmwareImage()
{
    QByteArray image(imageSize, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 31 + i / 256) & 0xff);
    return image;
}

// The imager's default configuration (developer mode, so the tool bar is there) with the filter
// switched off, whose stored threshold must then stay off the wire.
QByteArray developerConfigurationWithFilterOff()
{
    QFile file(":/config/Kestrova_TM5570_frame_settings_default.xml");
    file.open(QIODevice::ReadOnly);
    return file.readAll().replace("<is_enabled_filter>\n        <state>on</state>",
                                  "<is_enabled_filter>\n        <state>off</state>");
}

// A data packet carrying these bytes at that image offset.
QByteArray dataPacket(int offset, const QByteArray& bytes)
{
    QByteArray payload(4, '\1');
    ComLib::writeU24(payload.data(), 1, uint32_t(offset));
    return expectedCommandFrame(firmwarePacket, payload + bytes);
}

QByteArray startPacket(int size)
{
    QByteArray payload(8, '\0');
    ComLib::writeU24(payload.data(), 1, SimulatedModule::defaultGuardCode);
    ComLib::writeU32(payload.data(), 4, uint32_t(size));
    return expectedCommandFrame(firmwarePacket, payload);
}

int firstIndexOf(const QList<SimulatedModule::LoggedFrame>& frames, uint8_t code)
{
    for (int i = 0; i < frames.size(); ++i)
        if (uint8_t(frames.at(i).bytes.at(1)) == code)
            return i;
    return -1;
}

// The real program on the paced simulated imager, in developer mode with the filter off, and a firmware
// image in a file of its own.
struct UpdateRig
{
    bool start()
    {
        QFile file(imagePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
            return false;
        file.close();
        if (!harness.startModule("imager", bridgeBaud))
            return false;
        harness.writeLastConfiguration(developerConfigurationWithFilterOff());
        harness.useDriver();
        mainWindow = harness.startProgram() ? harness.waitForWindow(mainTitle, 20000) : 0;
        return mainWindow != 0;
    }
    bool openSaveLoad()
    {
        return harness.drive("trigger", mainTitle, "actionSaveLoad") && harness.waitForWindow(saveLoadTitle, 10000);
    }
    // The progress window, 0 when it did not come.
    ProgramHarness::WindowId chooseImage()
    {
        const bool chosen = harness.drive("click", saveLoadTitle, "tbUpdateFirmware") &&
            harness.waitForWindow("Open Configuration", 10000) &&
            harness.drive("chooseFile", "Open Configuration", QString(), imagePath);
        return chosen ? harness.waitForWindow(progressTitle, 10000) : 0;
    }

    ProgramHarness harness;
    const QByteArray image = firmwareImage();
    const QString imagePath = harness.tempPath() + "/update.bin";
    ProgramHarness::WindowId mainWindow = 0;
};

}

// The real program, started as a user starts it, updating the simulator executable's firmware
// through its save/load window on the real clock.
class TestEndToEndFirmware : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void updateThroughSaveLoadWindow();
    void moduleUnpluggedDuringTheDownload();
};

void TestEndToEndFirmware::initTestCase()
{
    initResources();
}

// Streaming first, so that the Save/Load action has acquisition to stop before the download; then the
// progress window mid-way, where the live page's settings are locked and the save/load window, shown again,
// loads no default configuration; the success box, the download and the reconfiguration alone on the wire,
// and Start streaming again.
void TestEndToEndFirmware::updateThroughSaveLoadWindow()
{
    UpdateRig rig;
    ProgramHarness& harness = rig.harness;
    const QByteArray& image = rig.image;
    QVERIFY2(rig.start(), qPrintable(harness.programOutput()));
    const ProgramHarness::WindowId mainWindow = rig.mainWindow;

    QVERIFY(harness.drive("click", mainTitle, "pbGetVideo"));
    QTRY_VERIFY_WITH_TIMEOUT(harness.moduleCommands().count("28") >= 5, 15000);
    QVERIFY(rig.openSaveLoad());
    QCOMPARE(harness.query("text", mainTitle, "pbGetVideo"), QString("Start"));
    const ProgramHarness::WindowId progress = rig.chooseImage();
    QVERIFY(progress);
    QVERIFY(!harness.waitForWindow(saveLoadTitle, 0));
    // During the start pause the program's thread sleeps and the query waits for it.
    const auto midWay = [&harness] {
        const int value = harness.query("value", progressTitle, "progressBar").toInt();
        return value >= 30 && value <= 99;
    };
    QTRY_VERIFY_WITH_TIMEOUT(midWay(), startPauseMs + 20000);
    harness.raise(progress);
    const QString progressShot = saveScreenshot(harness.windowArea(progress), "firmware_progress.png");
    QVERIFY(!progressShot.isEmpty());
    qInfo() << "progress window at" << harness.query("value", progressTitle, "progressBar") << "%";
    QCOMPARE(enabledFields(harness, mainTitle), QStringList());
    QVERIFY(harness.drive("click", mainTitle, "rbManual"));
    QVERIFY(rig.openSaveLoad());
    QVERIFY(harness.drive("click", saveLoadTitle, "tbLoadDefault"));

    const ProgramHarness::WindowId success = harness.waitForWindow("Success", 60000);
    QVERIFY2(success, qPrintable(harness.programOutput().right(3000)));
    QCOMPARE(harness.query("text", "Success", "lMessage"), QString("Firmware successfully updated."));
    QVERIFY(!harness.waitForWindow(progressTitle, 0));
    harness.raise(success);
    QTest::qWait(200);
    const QString successShot = saveScreenshot(harness.windowArea(success), "firmware_success.png");
    QVERIFY(!successShot.isEmpty());
    qInfo() << "screenshots" << progressShot << successShot;
    QVERIFY(harness.drive("click", "Success", "tbOK"));

    // The reconfiguration ends with the modulation frequency.
    QTRY_VERIFY_WITH_TIMEOUT(harness.moduleCommands().last().startsWith("05"), 10000);
    const QList<SimulatedModule::LoggedFrame> frames = harness.moduleFrames();
    const int prepare = firstIndexOf(frames, preparePacket);
    QVERIFY(prepare > 0);
    QCOMPARE(frames.at(prepare).bytes, expectedCommandFrame(preparePacket));
    QCOMPARE(frames.at(prepare + 1).bytes, startPacket(image.size()));
    const qint64 pauseMs = frames.at(prepare + 1).msecs - frames.at(prepare).msecs;
    QVERIFY2(pauseMs >= startPauseMs, qPrintable(QString::number(pauseMs)));
    // The image as the module reads it: contiguous offsets, four bytes a packet, the last one's rest zero.
    QByteArray held;
    int packet = prepare + 2;
    for (; held.size() < image.size() && packet < frames.size(); ++packet) {
        const QByteArray bytes = frames.at(packet).bytes.mid(6, std::min(4, image.size() - held.size()));
        QCOMPARE(frames.at(packet).bytes, dataPacket(held.size(), bytes));
        held.append(bytes);
    }
    QCOMPARE(held, image);
    QVERIFY(packet < frames.size());
    QCOMPARE(frames.at(packet).bytes, expectedCommandFrame(firmwarePacket, QByteArray(1, '\2')));
    qInfo() << "start pause" << pauseMs << "ms, data packets" << packet - prepare - 2 << "in"
            << frames.at(packet).msecs - frames.at(prepare + 1).msecs << "ms";
    const QStringList reconfiguration = describeCommands(frames.mid(packet + 1));
    qInfo() << "after the update" << reconfiguration;
    // Chip on, release, integration time, filter (off: threshold 0), modulation; the identification
    // asks nothing on the wire.
    QCOMPARE(reconfiguration, (QStringList{"40 1", "49", "00 0 1600", "07 0 10", "05 1"}));

    QCOMPARE(enabledFields(harness, mainTitle), sendingFields);
    const int beforeStart = frames.size();
    QCOMPARE(harness.query("enabled", mainTitle, "pbGetVideo"), QString("true"));
    QVERIFY(harness.drive("click", mainTitle, "pbGetVideo"));
    QTRY_VERIFY_WITH_TIMEOUT(harness.moduleCommands().mid(beforeStart).count("28") >= 5, 15000);
    QCOMPARE(harness.query("text", mainTitle, "pbGetVideo"), QString("Stop"));
    QVERIFY(harness.drive("click", mainTitle, "pbGetVideo"));

    // Nothing asked for during the download went out after it either: Start's first request follows the
    // reconfiguration.
    const int reconfigured = frames.size() - reconfiguration.size();
    QCOMPARE(QStringList(harness.moduleCommands().mid(reconfigured, reconfiguration.size() + 1)),
             reconfiguration + QStringList{"4A"});

    harness.requestClose(mainWindow);
    QVERIFY(harness.waitForProgramEnd(15000));
    QCOMPARE(harness.programExitStatus(), QProcess::NormalExit);
    QCOMPARE(harness.programExitCode(), 0);
    // No link error all along: one would have closed the port behind the user's back.
    QVERIFY(!harness.programOutput().contains("Error: "));
}

// The module unplugged at about a third of the download, another plugged in on the same port before
// the failure is acknowledged: it is reopened and configured, and never sent the old image's packets.
void TestEndToEndFirmware::moduleUnpluggedDuringTheDownload()
{
    UpdateRig rig;
    ProgramHarness& harness = rig.harness;
    QVERIFY2(rig.start(), qPrintable(harness.programOutput()));
    QVERIFY(rig.openSaveLoad());
    QVERIFY(rig.chooseImage());
    QTRY_VERIFY_WITH_TIMEOUT(harness.query("value", progressTitle, "progressBar").toInt() >= 30, startPauseMs + 20000);

    QVERIFY(harness.stopModule());
    QVERIFY2(harness.waitForWindow("Error", 10000), qPrintable(harness.programOutput().right(3000)));
    QCOMPARE(harness.query("text", "Error", "lMessage"), QString("Firmware update failed: 32771"));
    QVERIFY(harness.startModule("imager", bridgeBaud));
    QVERIFY(harness.drive("click", "Error", "tbOK"));

    // Reopened and configured as after a successful update.
    QTRY_VERIFY_WITH_TIMEOUT(harness.moduleCommands().size() >= 5, 10000);
    qInfo() << "the module plugged in again received" << harness.moduleCommands();
    QCOMPARE(harness.moduleCommands().mid(0, 5), (QStringList{"40 1", "49", "00 0 1600", "07 0 10", "05 1"}));
    QVERIFY(harness.drive("click", mainTitle, "pbGetVideo"));
    QTRY_VERIFY_WITH_TIMEOUT(harness.moduleCommands().count("28") >= 5, 15000);
    QVERIFY(harness.drive("click", mainTitle, "pbGetVideo"));
    QVERIFY(!harness.moduleCommands().contains("45"));

    harness.requestClose(rig.mainWindow);
    QVERIFY(harness.waitForProgramEnd(15000));
    QCOMPARE(harness.programExitCode(), 0);
}

QTEST_MAIN(TestEndToEndFirmware)
#include "tst_endtoendfirmware.moc"
