/*
 * Checks the integration time, modulation and filter panels, and the conversion rules behind them,
 * by comparing what a panel writes to a simulated module with exact command lists. Rig connects an
 * application context to the simulator; a test then sets values in Settings, builds a panel on
 * that context, moves its widgets and reads back settings, widget state and wire log. Building a
 * panel can itself send commands, so tests of later changes clear the log after construction.
 * Order and repetition count, since the lists are compared element by element. The rule tests at
 * the top call SettingsRules directly and need no module.
 */
#include "ApplicationContext.h"
#include "ModuleFixture.h"
#include "SettingsRules.h"
#include "WidgetSettingsFilter.h"
#include "WidgetSettingsIntegrationTime.h"
#include "WidgetSettingsModulation.h"
#include "WireLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// A context whose device is connected to a simulated imager, with the frequency list filled.
struct Rig
{
    // The log is cleared last, so wire() starts without the traffic of opening the device. The
    // result of opening is kept in a field because QVERIFY in here would merely return from the
    // constructor and let the test go on.
    explicit Rig(SimulatedModule::Product product = SimulatedModule::Product::Imager) : fixture(product)
    {
        context.settings.modulation.addFrequency("10 MHz", 10000000);
        context.settings.modulation.addFrequency("20 MHz", 20000000);
        context.device.getDeviceList();
        opened = context.device.openDevice(0);
        fixture.module().clearLog();
    }

    QStringList wire() { return describeCommands(fixture.module()); }
    void clearWire() { fixture.module().clearLog(); }

    // Members are built in the order of declaration and destroyed in reverse. The simulated module
    // therefore exists before the context is built and outlives the context's connection to it.
    ModuleFixture fixture;
    ApplicationContext context;
    // Refers into context, so it has to stay declared after it.
    Settings& settings = context.settings;
    bool opened = false;
};

// Finds a widget by type and object name, so renaming a widget in a panel breaks the tests here. A
// missing one aborts the whole run through qFatal, which spares callers a null check.
template <typename T> T* child(QWidget* panel, const char* name)
{
    T* widget = panel->findChild<T*>(name);
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

}

// The test runner fills a table from the slot ending in _data and then runs the slot of the same
// name once per row. The panel tests build a new Rig in each run, so no settings or log entries
// pass from one row to the next.
class TestSettingsPanels : public QObject
{
    Q_OBJECT

private slots:
    void limitIntegrationTime_data();
    void limitIntegrationTime();
    void factorFromBox_data();
    void factorFromBox();
    void thresholds_data();
    void thresholds();
    void filterThresholdSentAgain_data();
    void filterThresholdSentAgain();
    void forcedSteps();

    void integrationTimeConstruction_data();
    void integrationTimeConstruction();
    void integrationTimeAboveLimit();
    void automaticAndManual();
    void automaticUnavailable();
    void integrationTimeLock_data();
    void integrationTimeLock();

    void modulationConstruction_data();
    void modulationConstruction();
    void modulationFixed();

    void filterConstruction_data();
    void filterConstruction();
    void filterFactorAndThreshold();
    void filterOffAndOn();
    void filterThresholdBeyondField();
    void minAmplitudeSendsNothing();
    void filterConfigLoaded_data();
    void filterConfigLoaded();
};

void TestSettingsPanels::limitIntegrationTime_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("stored");
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("700") << 700 << 700;
    QTest::newRow("1600") << 1600 << 1600;
    // The limit itself is allowed: 1600 stays as it is, and 1601 is the first value brought back
    // to 1600.
    QTest::newRow("1601") << 1601 << 1600;
    QTest::newRow("160000") << 160000 << 1600;
}

void TestSettingsPanels::limitIntegrationTime()
{
    QFETCH(int, shown);
    QFETCH(int, stored);
    QCOMPARE(SettingsRules::limitIntegrationTime(shown), stored);
}

void TestSettingsPanels::factorFromBox_data()
{
    QTest::addColumn<double>("shown");
    QTest::addColumn<int>("stored");
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("0.2") << 0.2 << 200;
    QTest::newRow("0.123") << 0.123 << 123;
    // In binary floating point 0.7 - 0.6 lies just below 0.1. Cutting off after multiplying by
    // 1000 would store 99, so this row holds the rule to rounding.
    QTest::newRow("0.1 from a float sum") << (0.7 - 0.6) << 100;
    QTest::newRow("half a thousandth goes up") << 0.0005 << 1;
    QTest::newRow("1") << 1.0 << 1000;
}

void TestSettingsPanels::factorFromBox()
{
    QFETCH(double, shown);
    QFETCH(int, stored);
    QCOMPARE(SettingsRules::factorFromBox(shown), stored);
}

void TestSettingsPanels::thresholds_data()
{
    QTest::addColumn<int>("mm");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("sent");
    QTest::newRow("0") << 0 << 0 << 0;
    QTest::newRow("50 mm") << 50 << 500 << 500;
    // The stored value is ten times the millimetres, but the command carries 16 bits. 6553 mm
    // gives 65530 and fits; 6554 mm gives 65540, which is stored in full and sent as 65535.
    QTest::newRow("6553 mm, the largest that fits") << 6553 << 65530 << 65530;
    QTest::newRow("6554 mm") << 6554 << 65540 << 65535;
    QTest::newRow("20000 mm, the box maximum") << 20000 << 200000 << 65535;
}

void TestSettingsPanels::thresholds()
{
    QFETCH(int, mm);
    QFETCH(int, stored);
    QFETCH(int, sent);
    QCOMPARE(SettingsRules::thresholdFromBox(mm), stored);
    QCOMPARE(int(SettingsRules::sentThreshold(stored)), sent);
}

void TestSettingsPanels::filterThresholdSentAgain_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("sent");
    QTest::newRow("off") << false << 3000 << 0;
    QTest::newRow("on") << true << 3000 << 3000;
    QTest::newRow("on, above 16 bits") << true << 200000 << 65535;
    // A negative stored value is sent as 0. Converting -5 straight to 16 unsigned bits would give
    // 65531, nearly the highest threshold there is.
    QTest::newRow("on, negative") << true << -5 << 0;
}

void TestSettingsPanels::filterThresholdSentAgain()
{
    QFETCH(bool, enabled);
    QFETCH(int, stored);
    QFETCH(int, sent);
    QCOMPARE(int(SettingsRules::sentFilterThreshold(enabled, stored)), sent);
}

void TestSettingsPanels::forcedSteps()
{
    // A forced update sets a box twice, first to a neighbouring value and then to the wanted one,
    // because Qt boxes signal only real changes. Index 1 goes by way of 0, index 0 by way of 1,
    // and an index without an entry, such as 7, ends at 0.
    QCOMPARE(SettingsRules::forcedFrequencySteps(1), qMakePair(0, 1));
    QCOMPARE(SettingsRules::forcedFrequencySteps(0), qMakePair(1, 0));
    QCOMPARE(SettingsRules::forcedFrequencySteps(7), qMakePair(1, 0));
    QCOMPARE(SettingsRules::forcedFactorSteps(200), qMakePair(0.201, 0.2));
    QCOMPARE(SettingsRules::forcedThresholdSteps(true, 1000), qMakePair(100, 100));
    // The first step rounds up and the second down: 1009 gives 101 and then 100 mm. A multiple of
    // ten such as 1000 gives 100 twice, so a box already at 100 does not signal at all.
    QCOMPARE(SettingsRules::forcedThresholdSteps(true, 1009), qMakePair(101, 100));
    QCOMPARE(SettingsRules::forcedThresholdSteps(false, 1009), qMakePair(1, 0));
}

void TestSettingsPanels::integrationTimeConstruction_data()
{
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QStringList>("expected");
    // The time is forced out by way of 701, then the mode follows. Manual mode (55 1) sends the
    // time once more after the mode command; automatic mode (55 0) ends there.
    QTest::newRow("manual") << false << QStringList{"00 0 700", "00 0 701", "00 0 700", "55 1", "00 0 700"};
    QTest::newRow("automatic") << true << QStringList{"00 0 700", "00 0 701", "00 0 700", "55 0"};
}

void TestSettingsPanels::integrationTimeConstruction()
{
    QFETCH(bool, automatic);
    QFETCH(QStringList, expected);
    Rig rig;
    QVERIFY(rig.opened);
    rig.settings.intTime.setAutomaticAvailable(true);
    rig.settings.intTime.setAutomatic(automatic);
    rig.settings.intTime.setIntegrationTime(700);

    WidgetSettingsIntegrationTime panel(&rig.context, nullptr);

    QCOMPARE(rig.wire(), expected);
    QCOMPARE(child<QSpinBox>(&panel, "sbIntegrationTime3D")->value(), 700);
    QCOMPARE(child<QRadioButton>(&panel, "rbAutomatic")->isChecked(), automatic);
    // The panel is never shown, so isVisible() would be false for all its children. isHidden()
    // tells whether the panel itself has hidden the widget.
    QCOMPARE(child<QSpinBox>(&panel, "sbIntegrationTime3D")->isHidden(), automatic);
    QCOMPARE(child<QLabel>(&panel, "lIntegrationTime3D")->isHidden(), automatic);
    QCOMPARE(child<QLabel>(&panel, "lMaxTime")->isHidden(), automatic);
    QVERIFY(!rig.settings.isRunning());
}

void TestSettingsPanels::integrationTimeAboveLimit()
{
    Rig rig;
    rig.settings.intTime.setIntegrationTime(700);
    WidgetSettingsIntegrationTime panel(&rig.context, nullptr);
    rig.clearWire();
    QSpinBox* box = child<QSpinBox>(&panel, "sbIntegrationTime3D");

    box->setValue(2000);

    QCOMPARE(box->value(), 1600);
    QCOMPARE(rig.settings.intTime.integrationTime(), 1600);
    // Setting 2000 makes the panel put the box back to 1600, which is a second value change inside
    // the first. Both send the limited value, so the command appears twice and 2000 never reaches
    // the module.
    QCOMPARE(rig.wire(), (QStringList{"00 0 1600", "00 0 1600"}));
}

void TestSettingsPanels::automaticAndManual()
{
    Rig rig;
    rig.settings.intTime.setAutomaticAvailable(true);
    rig.settings.intTime.setIntegrationTime(900);
    WidgetSettingsIntegrationTime panel(&rig.context, nullptr);
    rig.clearWire();

    // click() acts like a user and emits clicked() as well as toggled(); setChecked() would emit
    // just toggled().
    child<QRadioButton>(&panel, "rbAutomatic")->click();
    QVERIFY(rig.settings.intTime.isAutomatic());
    QVERIFY(child<QSpinBox>(&panel, "sbIntegrationTime3D")->isHidden());
    QVERIFY(child<QLabel>(&panel, "lMaxTime")->isHidden());
    QCOMPARE(rig.wire(), QStringList{"55 0"});

    rig.clearWire();
    child<QRadioButton>(&panel, "rbManual")->click();
    QVERIFY(!rig.settings.intTime.isAutomatic());
    QVERIFY(!child<QSpinBox>(&panel, "sbIntegrationTime3D")->isHidden());
    QVERIFY(!child<QLabel>(&panel, "lMaxTime")->isHidden());
    // The manual time of 900 survives automatic mode and is sent again after the mode command.
    QCOMPARE(rig.wire(), (QStringList{"55 1", "00 0 900"}));
}

void TestSettingsPanels::automaticUnavailable()
{
    Rig rig;
    WidgetSettingsIntegrationTime panel(&rig.context, nullptr);
    QRadioButton* automatic = child<QRadioButton>(&panel, "rbAutomatic");
    QVERIFY(!automatic->isEnabled());
    QVERIFY(child<QRadioButton>(&panel, "rbManual")->isChecked());
    QVERIFY(!child<QSpinBox>(&panel, "sbIntegrationTime3D")->isHidden());

    // Availability changes whether the button can be used, not which mode is chosen: manual stays
    // checked when automatic becomes available.
    rig.settings.intTime.setAutomaticAvailable(true);
    QVERIFY(automatic->isEnabled());
    QVERIFY(child<QRadioButton>(&panel, "rbManual")->isChecked());

    rig.settings.intTime.setAutomaticAvailable(false);
    QVERIFY(!automatic->isEnabled());
}

void TestSettingsPanels::integrationTimeLock_data()
{
    QTest::addColumn<int>("moduleIndex");
    QTest::addColumn<bool>("automaticEnabledWhileLocked");
    // Locking disables the manual button for both modules, while the automatic button stays usable
    // just for index 1. The simulated module is an imager in both rows; only the index in the
    // settings differs.
    QTest::newRow("range product") << 0 << false;
    QTest::newRow("imager") << 1 << true;
}

void TestSettingsPanels::integrationTimeLock()
{
    QFETCH(int, moduleIndex);
    QFETCH(bool, automaticEnabledWhileLocked);
    Rig rig;
    rig.settings.setModuleIndex(moduleIndex);
    rig.settings.intTime.setAutomaticAvailable(true);
    WidgetSettingsIntegrationTime panel(&rig.context, nullptr);
    QRadioButton* automatic = child<QRadioButton>(&panel, "rbAutomatic");
    QVERIFY(automatic->isEnabled());

    rig.settings.setFieldsLocked(true);
    QVERIFY(child<QSpinBox>(&panel, "sbIntegrationTime3D")->isReadOnly());
    QVERIFY(!child<QRadioButton>(&panel, "rbManual")->isEnabled());
    QCOMPARE(automatic->isEnabled(), automaticEnabledWhileLocked);

    rig.settings.setFieldsLocked(false);
    QVERIFY(!child<QSpinBox>(&panel, "sbIntegrationTime3D")->isReadOnly());
    QVERIFY(child<QRadioButton>(&panel, "rbManual")->isEnabled());
    QVERIFY(automatic->isEnabled());
    QCOMPARE(child<QLabel>(&panel, "lIntegrationTime3D")->minimumWidth(), moduleIndex == 0 ? 50 : 70);
}

void TestSettingsPanels::modulationConstruction_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("index");
    // Index 0 is forced by way of 1, hence two commands. For index 1 the first step would be 0,
    // and no command shows for it, as for a box that already stands there. Index 3 has no entry in
    // the list of two and ends as 0, in the settings too.
    QTest::newRow("stored 0") << 0 << QStringList{"05 1", "05 0"} << 0;
    QTest::newRow("stored 1") << 1 << QStringList{"05 1"} << 1;
    QTest::newRow("stored 3") << 3 << QStringList{"05 1", "05 0"} << 0;
}

void TestSettingsPanels::modulationConstruction()
{
    QFETCH(int, stored);
    QFETCH(QStringList, expected);
    QFETCH(int, index);
    Rig rig;
    rig.settings.modulation.setFrequencyIndex(stored);

    WidgetSettingsModulation panel(&rig.context, nullptr);

    QCOMPARE(rig.wire(), expected);
    QCOMPARE(rig.settings.modulation.frequencyIndex(), index);
    QComboBox* box = child<QComboBox>(&panel, "cbModeFrequency");
    QCOMPARE(box->currentIndex(), index);
    QCOMPARE(box->itemText(0), QString("10 MHz"));
    QCOMPARE(box->itemText(1), QString("20 MHz"));
    QCOMPARE(box->count(), 2);
}

void TestSettingsPanels::modulationFixed()
{
    Rig rig;
    rig.settings.modulation.setFrequencyIndex(0);
    WidgetSettingsModulation panel(&rig.context, nullptr);
    QComboBox* box = child<QComboBox>(&panel, "cbModeFrequency");
    rig.clearWire();

    // Fixing selects index 1, which sends one command because the index was 0, and disables the
    // box.
    panel.setFrequencyFixed(true);
    QCOMPARE(rig.wire(), QStringList{"05 1"});
    QCOMPARE(rig.settings.modulation.frequencyIndex(), 1);
    QVERIFY(!box->isEnabled());

    // The fixed state lasts until the next applied change unlocks the fields.
    rig.settings.setFieldsLocked(true);
    QVERIFY(!box->isEnabled());
    rig.settings.setFieldsLocked(false);
    QVERIFY(box->isEnabled());

    rig.clearWire();
    // The index is already 1, so fixing again sends nothing. Releasing it enables the box but does
    // not bring back the earlier index 0.
    panel.setFrequencyFixed(true);
    QVERIFY(rig.wire().isEmpty());
    panel.setFrequencyFixed(false);
    QVERIFY(box->isEnabled());
    QCOMPARE(box->currentIndex(), 1);
    QVERIFY(rig.wire().isEmpty());
}

void TestSettingsPanels::filterConstruction_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("expected");
    // With the filter off, the module first gets the stored threshold and then 0, which switches
    // its filter off. The settings keep 1000, so turning the filter on later can bring it back.
    QTest::newRow("filter off") << false << QStringList{"07 1000 200", "07 0 200"};
    QTest::newRow("filter on") << true << QStringList{"07 1000 200"};
}

void TestSettingsPanels::filterConstruction()
{
    QFETCH(bool, enabled);
    QFETCH(QStringList, expected);
    Rig rig;
    rig.settings.filter.setFactor(200);
    rig.settings.filter.setThreshold(1000);
    rig.settings.filter.setEnabled(enabled);
    rig.settings.filter.setMinAmplitude(50);

    WidgetSettingsFilter panel(&rig.context, nullptr);

    QCOMPARE(rig.wire(), expected);
    QCOMPARE(rig.settings.filter.isEnabled(), enabled);
    QCOMPARE(rig.settings.filter.threshold(), 1000);
    QCOMPARE(child<QCheckBox>(&panel, "cbTemporalFilter")->isChecked(), enabled);
    QCOMPARE(child<QSpinBox>(&panel, "sbThreshold")->isHidden(), !enabled);
    QCOMPARE(child<QDoubleSpinBox>(&panel, "sbFactor")->isHidden(), !enabled);
    QCOMPARE(child<QSpinBox>(&panel, "sbMinAmplitude")->value(), 50);
}

void TestSettingsPanels::filterFactorAndThreshold()
{
    Rig rig;
    rig.settings.filter.setEnabled(true);
    rig.settings.filter.setThreshold(1000);
    WidgetSettingsFilter panel(&rig.context, nullptr);
    rig.clearWire();

    child<QDoubleSpinBox>(&panel, "sbFactor")->setValue(0.123);
    QCOMPARE(rig.settings.filter.factor(), 123);
    // One command carries threshold and factor together, so changing either resends the other:
    // 0.123 becomes 123 beside the unchanged 1000.
    QCOMPARE(rig.wire(), QStringList{"07 1000 123"});

    rig.clearWire();
    child<QSpinBox>(&panel, "sbThreshold")->setValue(50);
    QCOMPARE(rig.settings.filter.threshold(), 500);
    QCOMPARE(rig.wire(), QStringList{"07 500 123"});

    rig.settings.setFieldsLocked(true);
    QVERIFY(child<QDoubleSpinBox>(&panel, "sbFactor")->isReadOnly());
    QVERIFY(child<QSpinBox>(&panel, "sbThreshold")->isReadOnly());
    // The lock makes the value boxes read-only but leaves the filter switch usable.
    QVERIFY(child<QCheckBox>(&panel, "cbTemporalFilter")->isEnabled());
    rig.settings.setFieldsLocked(false);
    QVERIFY(!child<QSpinBox>(&panel, "sbThreshold")->isReadOnly());
}

void TestSettingsPanels::filterOffAndOn()
{
    Rig rig;
    rig.settings.filter.setEnabled(true);
    rig.settings.filter.setThreshold(1234);
    WidgetSettingsFilter panel(&rig.context, nullptr);
    QCheckBox* filter = child<QCheckBox>(&panel, "cbTemporalFilter");
    QSpinBox* threshold = child<QSpinBox>(&panel, "sbThreshold");
    // Switching the filter on at construction stores the shown whole millimetres.
    QCOMPARE(threshold->value(), 123);
    QCOMPARE(rig.settings.filter.threshold(), 1230);
    rig.clearWire();

    filter->setChecked(false);
    QCOMPARE(rig.wire(), QStringList{"07 0 200"});
    // Off is expressed on the wire as threshold 0, while the stored 1230 stays untouched.
    QCOMPARE(rig.settings.filter.threshold(), 1230);
    QVERIFY(threshold->isHidden());

    // While off, the threshold box switches the module's filter off and stores nothing.
    rig.clearWire();
    threshold->setValue(30);
    QCOMPARE(rig.wire(), QStringList{"07 0 200"});
    QCOMPARE(rig.settings.filter.threshold(), 1230);

    rig.clearWire();
    filter->setChecked(true);
    // Switching on puts the box back to the stored value: the 30 typed while off is gone, 1230
    // shows as 123 mm, and a single command goes out.
    QCOMPARE(threshold->value(), 123);
    QCOMPARE(rig.settings.filter.threshold(), 1230);
    QCOMPARE(rig.wire(), QStringList{"07 1230 200"});
    QVERIFY(!threshold->isHidden());
}

void TestSettingsPanels::filterThresholdBeyondField()
{
    Rig rig;
    rig.settings.filter.setEnabled(true);
    WidgetSettingsFilter panel(&rig.context, nullptr);
    rig.clearWire();

    // The box's top is also the bound of a threshold read from a file.
    QCOMPARE(child<QSpinBox>(&panel, "sbThreshold")->maximum(), SettingsRules::MaxThresholdMm);
    child<QSpinBox>(&panel, "sbThreshold")->setValue(20000);

    // The settings hold the full 200000; the limit to 16 bits applies to the command alone.
    QCOMPARE(rig.settings.filter.threshold(), 200000);
    QCOMPARE(rig.wire(), QStringList{"07 65535 200"});
}

void TestSettingsPanels::minAmplitudeSendsNothing()
{
    Rig rig;
    WidgetSettingsFilter panel(&rig.context, nullptr);
    rig.clearWire();
    // The spy starts after the panel is built, so it counts lock signals of the change below and
    // none from construction.
    QSignalSpy locks(&rig.settings, &Settings::fieldsLocked);

    child<QSpinBox>(&panel, "sbMinAmplitude")->setValue(77);

    QCOMPARE(rig.settings.filter.minAmplitude(), 77);
    QVERIFY(rig.wire().isEmpty());
    QCOMPARE(locks.count(), 0);
}

void TestSettingsPanels::filterConfigLoaded_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("on, 1000, box already 100") << true << 1000 << QStringList{"07 1000 201", "07 1000 200"};
    // The factor steps 0.201 and 0.2 come first and carry the stored 1009. The threshold steps 101
    // and 100 mm then send 1010 and 1000, so the module ends with the whole millimetres the box
    // can show.
    QTest::newRow("on, 1009") << true << 1009
                              << QStringList{"07 1009 201", "07 1009 200", "07 1010 200", "07 1000 200"};
    // The factor steps send the stored 1000 even with the filter off. The threshold steps 1 and 0
    // must therefore come after them, as their commands carry threshold 0 and leave the module's
    // filter off.
    QTest::newRow("off") << false << 1000
                         << QStringList{"07 0 200", "07 1000 201", "07 1000 200", "07 0 200", "07 0 200"};
}

void TestSettingsPanels::filterConfigLoaded()
{
    QFETCH(bool, enabled);
    QFETCH(int, threshold);
    QFETCH(QStringList, expected);
    Rig rig;
    // The panel starts with the filter on and the box at 100 mm, the state from which the expected
    // lists count their changes.
    rig.settings.filter.setEnabled(true);
    rig.settings.filter.setThreshold(1000);
    WidgetSettingsFilter panel(&rig.context, nullptr);
    {
        // Stored as a reader leaves them, without moving the boxes.
        const QSignalBlocker blocker(&rig.settings.filter);
        rig.settings.filter.setEnabled(enabled);
        rig.settings.filter.setThreshold(threshold);
    }
    rig.clearWire();

    // The blocker has ended by now, so the filter settings can signal again while the panel takes
    // over the loaded values.
    rig.settings.notifyConfigLoaded();

    QCOMPARE(rig.wire(), expected);
}

// The panels are widgets and need a QApplication, which this macro creates when the widgets module
// is in use.
QTEST_MAIN(TestSettingsPanels)

#include "tst_settingspanels.moc"
