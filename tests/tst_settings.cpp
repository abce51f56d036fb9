/*
 * Pins down the behaviour of the Settings object: its run state, version texts, change signals and
 * start values, along with the free functions that convert distances. Run control is table driven:
 * one stored function brings a fresh object into a state, a second is run while its signals are
 * recorded, and the flags are read afterwards. The other tests set values directly and count
 * signals with spies.
 */
#include "Settings.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <stdexcept>

using SettingsAction = std::function<void(Settings&)>;
// Needed so that functions can be stored as test data columns, which carry their values as meta
// types.
Q_DECLARE_METATYPE(SettingsAction)

class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Records the names of the run-control signals in emission order.
    static QStringList recordRunSignals(Settings& settings, const SettingsAction& action)
    {
        QStringList names;
        // Ties the connections to this call: when context is destroyed they are cut, so a later
        // signal cannot write into the names list, which the handlers hold by reference.
        QObject context;
        QObject::connect(&settings, &Settings::started, &context, [&] { names << "started"; });
        QObject::connect(&settings, &Settings::stopped, &context, [&] { names << "stopped"; });
        QObject::connect(&settings, &Settings::paused, &context, [&] { names << "paused"; });
        QObject::connect(&settings, &Settings::ready, &context, [&] { names << "ready"; });
        QObject::connect(&settings, &Settings::readyTemperature, &context, [&] { names << "readyTemperature"; });
        action(settings);
        return names;
    }

private slots:
    void runControl_data()
    {
        QTest::addColumn<SettingsAction>("setup");
        QTest::addColumn<SettingsAction>("action");
        QTest::addColumn<QStringList>("signalNames");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("startedByUser");

        const SettingsAction nothing = [](Settings&) {};
        const SettingsAction start = [](Settings& s) { s.start(); };
        const SettingsAction startPause = [](Settings& s) {
            s.start();
            s.pause();
        };
        // Both calls emit just while running, so this action shows the run state through signals.
        const SettingsAction readyBoth = [](Settings& s) {
            s.readyIfRunning();
            s.readyTemperatureIfRunning();
        };

        QTest::newRow("fresh is stopped, no ready") << nothing << readyBoth << QStringList() << false << false;
        QTest::newRow("start") << nothing << start << QStringList{"started", "ready"} << true << true;
        // Starting is not filtered by the current state: a second start emits both signals again.
        QTest::newRow("start while running emits again")
            << start << start << QStringList{"started", "ready"} << true << true;
        QTest::newRow("running ready") << start << readyBoth << QStringList{"ready", "readyTemperature"} << true
                                       << true;
        // Pausing ends running but keeps the started-by-user flag; stopping, in the last row,
        // clears both.
        QTest::newRow("pause running") << start << SettingsAction([](Settings& s) { s.pause(); })
                                       << QStringList{"paused"} << false << true;
        QTest::newRow("paused ready emits nothing") << startPause << readyBoth << QStringList() << false << true;
        QTest::newRow("start after pause") << startPause << start << QStringList{"started", "ready"} << true << true;
        // The signal comes even though nothing was running, and the started-by-user flag stays
        // false.
        QTest::newRow("pause stopped") << nothing << SettingsAction([](Settings& s) { s.pause(); })
                                       << QStringList{"paused"} << false << false;
        QTest::newRow("stop after pause")
            << startPause << SettingsAction([](Settings& s) { s.stop(); }) << QStringList{"stopped"} << false << false;
    }

    void runControl()
    {
        QFETCH(SettingsAction, setup);
        QFETCH(SettingsAction, action);
        QFETCH(QStringList, signalNames);
        QFETCH(bool, running);
        QFETCH(bool, startedByUser);

        Settings settings;
        // Runs before the recorder connects, so signals from the preparation do not show up in the
        // expected names.
        setup(settings);
        QCOMPARE(recordRunSignals(settings, action), signalNames);
        QCOMPARE(settings.isRunning(), running);
        QCOMPARE(settings.isStartedByUser(), startedByUser);
    }

    void versions()
    {
        Settings settings;
        QCOMPARE(settings.guiVersion(), QString("GUI3.5"));
        // The major number is the 3 in "GUI3.5", so the two must change together.
        QCOMPARE(settings.guiVersionMajor(), 3);
        QSignalSpy updateProduct(&settings, &Settings::updateProduct);
        settings.setFirmwareVersion(1, 3, 8);
        QCOMPARE(updateProduct.count(), 1);
        // The arguments are not printed in the order they are passed: the third comes second, so
        // (1, 3, 8) reads 1.8.3.
        QCOMPARE(settings.firmwareVersion(), QString("FW 1.8.3"));
        settings.setWaferId(12);
        settings.setChipId(345);
        // The text is compared exactly, including the double blanks, the empty line and the blank
        // before "Wafer".
        QCOMPARE(settings.systemInfo(), QString("GUI3.5  FW 1.8.3\n\n Wafer ID: 12  Chip ID: 345"));
    }

    void indexSignalsAlsoWhenUnchanged()
    {
        Settings settings;
        QSignalSpy module(&settings, &Settings::moduleIndexChanged);
        QSignalSpy mode(&settings, &Settings::modeIndexChanged);
        QSignalSpy locked(&settings, &Settings::fieldsLocked);
        settings.setModuleIndex(1);
        settings.setModuleIndex(1);
        settings.setModeIndex(0);
        settings.setFieldsLocked(true);
        // Setting the same index twice gives two signals, so listeners cannot take a signal as
        // proof of a new value.
        QCOMPARE(module.count(), 2);
        QCOMPARE(module.at(1).at(0).toInt(), 1);
        QCOMPARE(settings.moduleIndex(), 1);
        QCOMPARE(mode.count(), 1);
        QCOMPARE(locked.count(), 1);
        QCOMPARE(locked.at(0).at(0).toBool(), true);
    }

    void moduleBusyFollowsBothFlags_data()
    {
        QTest::addColumn<QStringList>("steps"); // "update" or "calibration", then "on" or "off"
        QTest::addColumn<QList<bool>>("emitted");
        QTest::newRow("update alone") << QStringList{"update on", "update off"} << QList<bool>{true, false};
        QTest::newRow("calibration alone")
            << QStringList{"calibration on", "calibration off"} << QList<bool>{true, false};
        // The calibration page's firmware check downloads inside the run: the run keeps the module.
        QTest::newRow("update inside a calibration run")
            << QStringList{"calibration on", "update on", "update off", "calibration off"} << QList<bool>{true, false};
        // Repeating a flag's value must stay silent: four steps give two signals.
        QTest::newRow("set again, no change")
            << QStringList{"update on", "update on", "update off", "update off"} << QList<bool>{true, false};
    }

    // moduleBusyChanged tells each change of isModuleBusy() once, whichever flag makes it.
    void moduleBusyFollowsBothFlags()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<bool>, emitted);
        Settings settings;
        QSignalSpy busy(&settings, &Settings::moduleBusyChanged);
        for (const QString& step : steps) {
            // The blank is part of the match; the first word of the step then picks the flag to
            // set.
            const bool on = step.endsWith(" on");
            if (step.startsWith("update"))
                settings.setFirmwareUpdating(on);
            else
                settings.setCalibrationRunning(on);
            // After each step the last signal must agree with the getter; before any signal the
            // object must report not busy. In the calibration row, "update off" leaves the state
            // true because the calibration flag is still set.
            QCOMPARE(busy.isEmpty() ? false : busy.last().first().toBool(), settings.isModuleBusy());
        }
        QList<bool> values;
        for (const QList<QVariant>& arguments : busy)
            values << arguments.first().toBool();
        // The check inside the loop would accept a repeated signal with the same value; comparing
        // the whole sequence does not.
        QCOMPARE(values, emitted);
    }

    void startValues()
    {
        Settings s;
        // The cast gives both sides the same type, which QCOMPARE needs.
        QCOMPARE(s.validPixelLength(), uint8_t(0));
        QCOMPARE(s.numberOfValues(), 2000);
        QCOMPARE(s.calibrationNumberFrames(), 150);
        // Joined with &&, so a failure here does not tell which flag is wrong.
        QVERIFY(s.isCalibrationUsePreheat() && s.isCalibrationControlTemperature() && s.isCompensation());
        QVERIFY(!s.isDeveloper() && !s.isPixelInfoShown() && !s.isFirmwareUpdating() && !s.isShortCalibration());
        QVERIFY(!s.isCalibrationRunning());
        QCOMPARE(s.intTimeRangeMin(), 100);
        QCOMPARE(s.intTimeRange10MHzMax(), 600);
        QCOMPARE(s.intTimeRange20MHzMax(), 800);
        QCOMPARE(s.intTimeFrameMin(), 200);
        QCOMPARE(s.intTimeFrameMax(), 650);
        QCOMPARE(s.ampDiffFrameMax(), 500);

        QCOMPARE(s.intTime.integrationTime(), 700);
        QVERIFY(!s.intTime.isAutomatic() && !s.intTime.isAutomaticAvailable());
        QCOMPARE(s.modulation.frequencyIndex(), 1);
        QCOMPARE(s.logging.fileName(), QString("image"));
        QCOMPARE(s.logging.numberOfPictures(), 1);
        QVERIFY(s.logging.isLogCsv() && s.logging.isLogPng() && s.logging.isLogAmplitude() &&
                s.logging.isLogDistance());
        QVERIFY(s.logging.path().isEmpty());
        QCOMPARE(s.dist.minDistance(), 100);
        QCOMPARE(s.dist.maxDistance(), 2000);
        QCOMPARE(s.dist.maxAmplitude(), 8000);
        QVERIFY(!s.filter.isEnabled());
        QCOMPARE(s.filter.factor(), 200);
        QCOMPARE(s.filter.threshold(), 1000);
        const SettingsWindows& w = s.windows;
        // Adds the position and size of four windows, so that one comparison covers all sixteen
        // start values.
        const int sum = w.posX() + w.posY() + w.width() + w.height() + w.rangePosX() + w.rangePosY() + w.rangeWidth() +
            w.rangeHeight() + w.framePosX() + w.framePosY() + w.frameWidth() + w.frameHeight() + w.developerPosX() +
            w.developerPosY() + w.developerWidth() + w.developerHeight();
        QCOMPARE(sum, 0);
    }

    void distanceConversions_data()
    {
        // The raw value counts tenths of a millimetre: 14 is 1.4 mm and rounds to 1.
        QTest::addColumn<uint>("value");
        QTest::addColumn<double>("mm");
        QTest::addColumn<int>("rounded");
        QTest::newRow("0") << 0u << 0.0 << 0;
        QTest::newRow("14") << 14u << 1.4 << 1;
        QTest::newRow("15 half goes up") << 15u << 1.5 << 2;
        QTest::newRow("24") << 24u << 2.4 << 2;
        // Together with 15 this fixes the rounding rule: 2.5 becomes 3, where rounding halves to
        // even would give 2.
        QTest::newRow("25") << 25u << 2.5 << 3;
        QTest::newRow("low amplitude code") << 16001000u << 1600100.0 << 1600100;
        // Guards against overflow: adding 5 before dividing by 10 in 32 bits would wrap 4294967295
        // to 4 and give 0 instead of 429496730.
        QTest::newRow("largest") << 4294967295u << 429496729.5 << 429496730;
    }

    void distanceConversions()
    {
        QFETCH(uint, value);
        QFETCH(double, mm);
        QFETCH(int, rounded);
        // QCOMPARE allows a tiny relative difference between doubles, so the decimal values in the
        // table need not be exact in binary.
        QCOMPARE(distanceToMm(value), mm);
        QCOMPARE(distanceToMmRounded(value), rounded);
        // The expected inches come from the table's millimetres, so the factor must match the one
        // behind distanceToInch within that tolerance.
        QCOMPARE(distanceToInch(value), mm * 0.0393701);
    }
};

// Signals here are delivered by direct calls within one thread, so no test has to wait, and no
// window system is needed.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
