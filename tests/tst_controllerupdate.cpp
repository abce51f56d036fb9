/*
 * Runs firmware updates of a simulated module and checks progress, the commands sent afterwards
 * and the state of Settings. UpdateRig plays the owner: it records progress and error signals and
 * calls finishUpdate() at 100 or on an error. A test starts an update, waits until finished is 1,
 * then reads what the module received. Sleeps are shortened for the whole program and put back at
 * the end.
 */
#include "ApplicationContext.h"
#include "ControllerUpdate.h"
#include "FirmwareTestSupport.h"
#include "LinkTestSupport.h"
#include "ModuleFixture.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// What the module is sent after the download with or without the flag; with it, more commands
// follow these two.
const QStringList reopened{"40 1", "49"};

// An update whose owner ends it as the windows do: at progress 100 or at the first error.
struct UpdateRig
{
    explicit UpdateRig(const QList<SimulatedModule::Product>& products = {SimulatedModule::Product::Imager},
                       bool ctrlUpdateFlag = true)
        : fixture(products)
    {
        context.settings.setModuleIndex(1);
        QObject::connect(&update, &ControllerUpdate::updateProgress, [this, ctrlUpdateFlag](uint progress) {
            events << QString("p%1").arg(progress);
            if (progress == 100)
                finish(ctrlUpdateFlag);
        });
        QObject::connect(&update, &ControllerUpdate::updateError, [this, ctrlUpdateFlag](uint16_t error) {
            events << QString("e%1").arg(error);
            finish(ctrlUpdateFlag);
        });
    }

    void finish(bool ctrlUpdateFlag)
    {
        update.finishUpdate(ctrlUpdateFlag);
        // Counted after finishUpdate() returns, so a test that waits for finished also waits for
        // the commands sent there.
        ++finished;
    }

    void clearLogs()
    {
        for (int i = 0; i < fixture.count(); ++i)
            fixture.module(i).clearLog();
    }

    // The order matters: the modules must exist when the context looks for devices, and the update
    // is given the address of the context.
    ModuleFixture fixture;
    ApplicationContext context;
    ControllerUpdate update{&context};
    QStringList events;
    int finished = 0;
};

}

class TestControllerUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ComLib::PortableSleep::setDivisor(startPauseDivisor); }
    void cleanupTestCase() { ComLib::PortableSleep::setDivisor(1); }

    // The module updated is the one the user chose, not the first of the scan.
    void secondOfTwoModulesIsReopened()
    {
        UpdateRig rig({SimulatedModule::Product::Imager, SimulatedModule::Product::Imager});
        QVERIFY(rig.fixture.isValid());
        QCOMPARE(rig.context.device.getDeviceList().size(), 2);
        QVERIFY(rig.context.device.openDevice(1));
        rig.clearLogs();
        const QByteArray image = QByteArray::fromHex("0102030405");

        rig.update.startUpdate(image);
        QTRY_COMPARE_WITH_TIMEOUT(rig.finished, 1, 5000);
        QCOMPARE(rig.events, (QStringList{"p79", "p99", "p100"}));
        QCOMPARE(rig.fixture.module(1).firmwareImage(), image);
        // Behind the two common commands come those with the codes for integration time, filter
        // and modulation frequency.
        QCOMPARE(commandsAfterDownload(rig.fixture.module(1)),
                 (reopened + QStringList{"00 0 700", "07 0 200", "05 1"}));
        QVERIFY(rig.fixture.module(0).receivedFrames().isEmpty());
        QVERIFY(rig.context.device.isOpen());
        QCOMPARE(rig.context.device.chosenDeviceIndex(), 1u);
    }

    void runningAcquisitionIsPausedAndResumed()
    {
        UpdateRig rig;
        QVERIFY(openFirstModule(rig.context.device));
        Settings& settings = rig.context.settings;
        // Started before the spies exist, so they count the signals of the update alone.
        settings.start();
        QSignalSpy paused(&settings, &Settings::paused);
        QSignalSpy started(&settings, &Settings::started);
        QSignalSpy unlocked(&settings, &Settings::fieldsLocked);
        QList<bool> runningDuringDownload;
        // Connected after the rig's own handler, so at 100 finishUpdate() has already run when
        // this is called; that value is left out because acquisition is going again by then.
        connect(&rig.update, &ControllerUpdate::updateProgress, this, [&](uint progress) {
            if (progress < 100)
                runningDuringDownload << settings.isRunning();
        });

        rig.update.startUpdate(QByteArray(8, '\x11'));
        QCOMPARE(paused.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(rig.finished, 1, 5000);
        // Two progress values below 100 arrive, and acquisition is stopped at both.
        QCOMPARE(runningDuringDownload, (QList<bool>{false, false}));
        QCOMPARE(started.count(), 1);
        QVERIFY(settings.isRunning());
        QCOMPARE(unlocked.count(), 1);
        QCOMPARE(unlocked.first().first().toBool(), false);
    }

    // Without the flag the module only gets its chip switched on and is asked for its release.
    void withoutFlagOnlyChipAndRelease()
    {
        UpdateRig rig({SimulatedModule::Product::Imager}, false);
        QVERIFY(openFirstModule(rig.context.device));
        // Three different numbers, so that two fields swapped on the way to Settings would show.
        rig.fixture.module().setFirmwareRelease(2, 7, 4);
        rig.clearLogs();
        QSignalSpy product(&rig.context.settings, &Settings::updateProduct);

        rig.update.startUpdate(QByteArray(3, '\x22'));
        QTRY_COMPARE_WITH_TIMEOUT(rig.finished, 1, 5000);
        QCOMPARE(commandsAfterDownload(rig.fixture.module()), reopened);
        QCOMPARE(rig.context.settings.firmwareMajor(), 2);
        QCOMPARE(rig.context.settings.firmwareBuild(), 7);
        QCOMPARE(rig.context.settings.firmwareMinor(), 4u);
        QCOMPARE(product.count(), 1);
        QVERIFY(!rig.context.settings.intTime.isAutomaticAvailable());
    }

    // A closed link reports no error signal for a refused image; the update ends all the same.
    void refusedImageEndsTheUpdateOnAClosedLink()
    {
        UpdateRig rig(QList<SimulatedModule::Product>{}, false);
        rig.update.startUpdate(QByteArray());
        // Both events arrive during startUpdate(), hence no wait; finished at 1 shows that the
        // error ended the update once.
        QCOMPARE(rig.events, (QStringList{"p0", "e32770"}));
        QCOMPARE(rig.finished, 1);
    }
};

QTEST_GUILESS_MAIN(TestControllerUpdate)
#include "tst_controllerupdate.moc"
