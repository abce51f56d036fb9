/*
 * Checks which change signals the settings groups emit, with what values and in what order. Each
 * data row pairs a function that acts on a fresh Settings with the exact texts SignalLog must then
 * hold. The log is attached after Settings is built and before the function runs, so signals from
 * construction do not count. Further tests read stored values back, since some signals carry a
 * converted value, and try the index checks of the frequency list.
 */
#include "Settings.h"

#include <QtTest>

#include <functional>
#include <stdexcept>

using SettingsAction = std::function<void(Settings&)>;
// Qt Test keeps column values by meta type, so the function type must be declared before addColumn
// and QFETCH can carry it. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(SettingsAction)

namespace {

// Every change signal of the groups as "name(value)", in emission order.
class SignalLog
{
public:
    explicit SignalLog(Settings& s)
    {
        add(&s.intTime, &SettingsIntegrationTime::automaticChanged, "automaticChanged");
        add(&s.intTime, &SettingsIntegrationTime::integrationTimeChanged, "integrationTimeChanged");
        add(&s.modulation, &SettingsModulation::modulationFrequencyIndexChanged, "modulationFrequencyIndexChanged");
        add(&s.dist, &SettingsDistance::minDistanceChanged, "minDistanceChanged");
        add(&s.dist, &SettingsDistance::maxDistanceChanged, "maxDistanceChanged");
        add(&s.dist, &SettingsDistance::minDistanceMMChanged, "minDistanceMMChanged");
        add(&s.dist, &SettingsDistance::maxDistanceMMChanged, "maxDistanceMMChanged");
        add(&s.dist, &SettingsDistance::minAmplitudeChanged, "minAmplitudeChanged");
        add(&s.dist, &SettingsDistance::maxAmplitudeChanged, "maxAmplitudeChanged");
        add(&s.filter, &SettingsFilter::filterIsEnabledChanged, "filterIsEnabledChanged");
        add(&s.filter, &SettingsFilter::filterFactorChanged, "filterFactorChanged");
        add(&s.filter, &SettingsFilter::filterThresholdChanged, "filterThresholdChanged");
        add(&s.filter, &SettingsFilter::filterMinAmplitudeChanged, "filterMinAmplitudeChanged");
        // This signal carries no value, so the one-argument template below cannot connect it and
        // its text is written out here.
        QObject::connect(&s.logging, &SettingsLogging::startCaptureImages, &context,
                         [this] { entries << "startCaptureImages()"; });
    }

    QStringList entries;

private:
    // Group and Value are deduced from the signal pointer. QVariant turns the value into text, so
    // a bool is logged as true or false and a double as 0.2.
    template <typename Group, typename Value> void add(Group* group, void (Group::*signal)(Value), const char* name)
    {
        QObject::connect(group, signal, &context, [this, name](Value value) {
            entries << QString("%1(%2)").arg(name, QVariant::fromValue(value).toString());
        });
    }

    // Receiver of the connections. It is declared after entries and therefore destroyed first,
    // which cuts the connections while the list still exists.
    QObject context;
};

} // namespace

class TestSettingsGroups : public QObject
{
    Q_OBJECT

private slots:
    void setterSignals_data()
    {
        QTest::addColumn<SettingsAction>("action");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("integration time") << SettingsAction([](Settings& s) { s.intTime.setIntegrationTime(800); })
                                          << QStringList{"integrationTimeChanged(800)"};
        QTest::newRow("automatic") << SettingsAction([](Settings& s) { s.intTime.setAutomatic(true); })
                                   << QStringList{"automaticChanged(true)"};
        // The second entry comes from the availability setter: losing availability switches the
        // mode off and announces it.
        QTest::newRow("automatic unavailable clears the mode") << SettingsAction([](Settings& s) {
            s.intTime.setAutomatic(true);
            s.intTime.setAutomaticAvailable(false);
        }) << QStringList{"automaticChanged(true)", "automaticChanged(false)"};
        // Here the mode does not change, yet the availability setter sends it once more, so
        // receivers must cope with a repeated value.
        QTest::newRow("automatic available repeats the mode") << SettingsAction([](Settings& s) {
            s.intTime.setAutomatic(true);
            s.intTime.setAutomaticAvailable(true);
        }) << QStringList{"automaticChanged(true)", "automaticChanged(true)"};
        // The setter takes the index without checking it against the list; frequencyList() shows
        // that the error surfaces on reading.
        QTest::newRow("frequency index outside the list")
            << SettingsAction([](Settings& s) { s.modulation.setFrequencyIndex(2); })
            << QStringList{"modulationFrequencyIndexChanged(2)"};
        // One call sends two signals: 60 mm goes out first as 600 steps of 0.1 mm, then as plain
        // 60.
        QTest::newRow("min distance in 0.1 mm then mm")
            << SettingsAction([](Settings& s) { s.dist.setMinDistance(60); })
            << QStringList{"minDistanceChanged(600)", "minDistanceMMChanged(60)"};
        QTest::newRow("max distance in 0.1 mm then mm")
            << SettingsAction([](Settings& s) { s.dist.setMaxDistance(3000); })
            << QStringList{"maxDistanceChanged(30000)", "maxDistanceMMChanged(3000)"};
        QTest::newRow("amplitudes") << SettingsAction([](Settings& s) {
            s.dist.setMinAmplitude(-5);
            s.dist.setMaxAmplitude(132000);
        }) << QStringList{"minAmplitudeChanged(-5)", "maxAmplitudeChanged(132000)"};
        // The signal carries the stored integer divided by 1000, so 200 becomes 0.2 and 10 in the
        // next row becomes 0.01.
        QTest::newRow("factor 200") << SettingsAction([](Settings& s) { s.filter.setFactor(200); })
                                    << QStringList{"filterFactorChanged(0.2)"};
        QTest::newRow("factor 10") << SettingsAction([](Settings& s) { s.filter.setFactor(10); })
                                   << QStringList{"filterFactorChanged(0.01)"};
        // The signal carries a tenth of the stored value, rounded: 1005 gives 100.5 and so 101,
        // while 1004 gives 100.4 and so 100.
        QTest::newRow("threshold 1005 rounds up") << SettingsAction([](Settings& s) { s.filter.setThreshold(1005); })
                                                  << QStringList{"filterThresholdChanged(101)"};
        QTest::newRow("threshold 1004") << SettingsAction([](Settings& s) { s.filter.setThreshold(1004); })
                                        << QStringList{"filterThresholdChanged(100)"};
        QTest::newRow("threshold 0") << SettingsAction([](Settings& s) { s.filter.setThreshold(0); })
                                     << QStringList{"filterThresholdChanged(0)"};
        QTest::newRow("filter enabled") << SettingsAction([](Settings& s) { s.filter.setEnabled(true); })
                                        << QStringList{"filterIsEnabledChanged(true)"};
        QTest::newRow("filter min amplitude") << SettingsAction([](Settings& s) { s.filter.setMinAmplitude(50); })
                                              << QStringList{"filterMinAmplitudeChanged(50)"};
        // In this group the log watches just startCaptureImages, so the empty list shows that none
        // of these setters starts a capture.
        QTest::newRow("logging setters are silent") << SettingsAction([](Settings& s) {
            s.logging.setLogCsv(false);
            s.logging.setNumberOfPictures(9);
            s.logging.setPath("/x");
        }) << QStringList();
        QTest::newRow("capture images") << SettingsAction([](Settings& s) { s.logging.captureImages(); })
                                        << QStringList{"startCaptureImages()"};
    }

    void setterSignals()
    {
        QFETCH(SettingsAction, action);
        QFETCH(QStringList, expected);
        Settings settings;
        SignalLog log(settings);
        action(settings);
        // The whole list is compared, so an additional, missing or reordered signal fails the row
        // as well as a wrong value.
        QCOMPARE(log.entries, expected);
    }

    void storedValues()
    {
        Settings s;
        s.intTime.setAutomatic(true);
        s.intTime.setAutomaticAvailable(false);
        // Making the mode unavailable must clear the stored flag too, not merely send a signal.
        QVERIFY(!s.intTime.isAutomatic());
        QVERIFY(!s.intTime.isAutomaticAvailable());
        s.filter.setEnabled(true);
        QVERIFY(s.filter.isEnabled());
        s.filter.setThreshold(1005);
        // The getter returns the exact 1005 although the signal carries the rounded 101; saving
        // relies on the unrounded value.
        QCOMPARE(s.filter.threshold(), 1005);
        s.dist.setMinDistance(60);
        QCOMPARE(s.dist.minDistance(), 60);
        s.windows.setDeveloperHeight(718);
        s.windows.setPosX(-3);
        QCOMPARE(s.windows.developerHeight(), 718);
        QCOMPARE(s.windows.posX(), -3);
        // posY was not set, so it still has its initial 0 and shows that setPosX touched its own
        // field alone.
        QCOMPARE(s.windows.posY(), 0);
    }

    void frequencyList()
    {
        SettingsModulation modulation;
        modulation.addFrequency("10 MHz", 10000000);
        modulation.addFrequency("20 MHz", 20000000);
        QCOMPARE(modulation.frequencyNames(), (std::vector<QString>{"10 MHz", "20 MHz"}));
        QCOMPARE(modulation.frequencies(), (std::vector<int>{10000000, 20000000}));
        QCOMPARE(modulation.frequency(0), 10000000);
        // No index has been set yet, so this also pins the initial index to 1, the second entry.
        QCOMPARE(modulation.currentFrequency(), 20000000);
        // Two entries allow the indexes 0 and 1. Both the first index past the end and a negative
        // one must throw.
        QVERIFY_EXCEPTION_THROWN(modulation.frequency(2), std::out_of_range);
        QVERIFY_EXCEPTION_THROWN(modulation.frequency(-1), std::out_of_range);
        // Setting an index past the end succeeds; the exception comes when the current frequency
        // is looked up.
        modulation.setFrequencyIndex(5);
        QVERIFY_EXCEPTION_THROWN(modulation.currentFrequency(), std::out_of_range);
    }
};

QTEST_GUILESS_MAIN(TestSettingsGroups)
#include "tst_settingsgroups.moc"
