/*
 * Checks how SettingsManager reads and writes the settings as an XML file. Most tests write a
 * small file into a temporary directory, load it into a fresh ApplicationContext and compare the
 * getters, the signals or the debug messages with fixed expectations. The key table describes the
 * two built-in default files, and fieldsOf() and setUnusualValues() support the save and load
 * round trip. The later tests cover which files are refused, above all in the directory named by
 * TMPDIR. Environment and message handler are process-wide, so cleanup() restores them after each
 * test.
 */
#include "ApplicationContext.h"
#include "Resources.h"
#include "SettingsManager.h"
#include "SignalLog.h"
#include "TemporaryDirectory.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One key of the file: its element name, the name of the element inside it that holds the text,
// and the text expected in each of the two default files.
struct Key
{
    const char* name;
    const char* child;
    // A null default means that the key must be present but its text is not compared, as for
    // log_path.
    const char* rangeDefault;
    const char* imagerDefault;
};

// The key table of the configuration file, in file order.
const Key keyTable[] = {
    {"windPosX", "value", "10", "10"},
    {"windPosY", "value", "34", "34"},
    {"windWidth", "value", "420", "420"},
    {"windHeight", "value", "470", "450"},
    {"windRangePosX", "value", "404", "0"},
    {"windRangePosY", "value", "34", "0"},
    {"windRangeWidth", "value", "763", "0"},
    {"windRangeHeight", "value", "633", "0"},
    {"windFramePosX", "value", "0", "453"},
    {"windFramePosY", "value", "0", "35"},
    {"windFrameWidth", "value", "0", "817"},
    {"windFrameHeight", "value", "0", "719"},
    {"windDeveloperPosX", "value", "0", "451"},
    {"windDeveloperPosY", "value", "0", "35"},
    {"windDeveloperWidth", "value", "0", "818"},
    {"windDeveloperHeight", "value", "0", "718"},
    {"is_developer", "state", "on", "on"},
    {"is_automaticIT", "state", "on", "off"},
    {"integration_TOF", "value", "500", "1600"},
    {"modulation_frequency_index", "index", "0", "1"},
    {"log_path", "value", nullptr, nullptr},
    {"log_filename", "value", "image", "image"},
    {"log_numberOfPictures", "value", "1", "1"},
    {"log_Amplitude", "state", "on", "on"},
    {"log_Distance", "state", "on", "on"},
    {"log_CSV", "state", "on", "on"},
    {"log_PNG", "state", "on", "on"},
    {"minDistance", "value", "100", "60"},
    {"maxDistance", "value", "3000", "3000"},
    {"minAmplitude", "value", "0", "0"},
    {"maxAmplitude", "value", "132000", "3000"},
    {"filter_min_amplitude", "value", "500", "50"},
    {"filter_factor", "value", "200", "10"},
    {"filter_threshold", "value", "1000", "3000"},
    {"is_enabled_filter", "state", "on", "on"},
    {"calibration_offset", "value", "0", "0"},
    {"calibration_number_frames", "value", "150", "150"},
    {"calibration_use_preheat", "state", "on", "on"},
    {"calibration_control_temperature", "state", "on", "on"},
    {"int_time_frame_min", "value", "200", "200"},
    {"int_time_frame_max", "value", "650", "650"},
    {"int_time_range_min", "value", "100", "100"},
    {"int_time_range_10MHz_max", "value", "600", "600"},
    {"int_time_range_20MHz_max", "value", "800", "800"},
    {"amp_diff_frame_max", "value", "500", "500"},
};

// Every field the file holds, as text, in key table order.
QStringList fieldsOf(const Settings& s)
{
    const SettingsWindows& w = s.windows;
    // Gives switches the same words the file uses, so the lists read like the file's contents.
    const auto onOff = [](bool on) { return QString(on ? "on" : "off"); };
    // Position, then size, for each of the four windows, in the order of the table's first sixteen
    // rows.
    const QList<int> windows = {w.posX(),          w.posY(),          w.width(),          w.height(),
                                w.rangePosX(),     w.rangePosY(),     w.rangeWidth(),     w.rangeHeight(),
                                w.framePosX(),     w.framePosY(),     w.frameWidth(),     w.frameHeight(),
                                w.developerPosX(), w.developerPosY(), w.developerWidth(), w.developerHeight()};
    QStringList fields;
    for (int value : windows)
        fields << QString::number(value);
    fields << onOff(s.isDeveloper()) << onOff(s.intTime.isAutomatic()) << QString::number(s.intTime.integrationTime())
           << QString::number(s.modulation.frequencyIndex()) << s.logging.path() << s.logging.fileName()
           << QString::number(s.logging.numberOfPictures()) << onOff(s.logging.isLogAmplitude())
           << onOff(s.logging.isLogDistance()) << onOff(s.logging.isLogCsv()) << onOff(s.logging.isLogPng())
           << QString::number(s.dist.minDistance()) << QString::number(s.dist.maxDistance())
           << QString::number(s.dist.minAmplitude()) << QString::number(s.dist.maxAmplitude())
           << QString::number(s.filter.minAmplitude()) << QString::number(s.filter.factor())
           << QString::number(s.filter.threshold()) << onOff(s.filter.isEnabled())
           << QString::number(s.calibrationOffset()) << QString::number(s.calibrationNumberFrames())
           << onOff(s.isCalibrationUsePreheat()) << onOff(s.isCalibrationControlTemperature())
           << QString::number(s.intTimeFrameMin()) << QString::number(s.intTimeFrameMax())
           << QString::number(s.intTimeRangeMin()) << QString::number(s.intTimeRange10MHzMax())
           << QString::number(s.intTimeRange20MHzMax()) << QString::number(s.ampDiffFrameMax());
    return fields;
}

// A file with every key at an unusual value (negative, switched against the default, escaped text).
void setUnusualValues(Settings& s)
{
    // The window values all differ from one another, so two fields swapped while saving or loading
    // show up in the round trip.
    SettingsWindows& w = s.windows;
    w.setPosX(-7);
    w.setPosY(1);
    w.setWidth(2);
    w.setHeight(3);
    w.setRangePosX(4);
    w.setRangePosY(5);
    w.setRangeWidth(6);
    w.setRangeHeight(7);
    w.setFramePosX(8);
    w.setFramePosY(9);
    w.setFrameWidth(10);
    w.setFrameHeight(11);
    w.setDeveloperPosX(12);
    w.setDeveloperPosY(13);
    w.setDeveloperWidth(14);
    w.setDeveloperHeight(15);
    s.setDeveloper(true);
    s.intTime.setAutomatic(true);
    s.intTime.setIntegrationTime(1234);
    // Index 0 makes the loader's extra steps visible: it goes through 0 and 1 before it sets the 0
    // from the file.
    s.modulation.setFrequencyIndex(0);
    // The ampersand and angle brackets have to be escaped in XML, and the text must come back
    // unchanged, quotes and spaces included.
    s.logging.setPath("/tmp/a & b <c> \"d\" 'e'");
    s.logging.setFileName("rec");
    s.logging.setNumberOfPictures(17);
    s.logging.setLogAmplitude(false);
    s.logging.setLogDistance(false);
    s.logging.setLogCsv(false);
    s.logging.setLogPng(false);
    s.dist.setMinDistance(61);
    s.dist.setMaxDistance(2999);
    s.dist.setMinAmplitude(-20);
    s.dist.setMaxAmplitude(132001);
    s.filter.setMinAmplitude(51);
    s.filter.setFactor(11);
    // Not a multiple of 10, so the stored 3001 and the 300 sent by the signal can be told apart.
    s.filter.setThreshold(3001);
    s.filter.setEnabled(true);
    s.setCalibrationOffset(-42);
    s.setCalibrationNumberFrames(151);
    s.setCalibrationUsePreheat(false);
    s.setCalibrationControlTemperature(false);
    s.setIntTimeFrameMin(201);
    s.setIntTimeFrameMax(651);
    s.setIntTimeRangeMin(101);
    s.setIntTimeRange10MHzMax(601);
    s.setIntTimeRange20MHzMax(801);
    s.setAmpDiffFrameMax(501);
}

void saveUnusualValues(const QString& path)
{
    ApplicationContext source;
    setUnusualValues(source.settings);
    // The temporary manager is destroyed at the end of this statement, so its destructor message
    // is out before the caller starts to record.
    SettingsManager(&source).saveConfig(path);
}

QString configText(const QString& body)
{
    // The body is inserted as it is, without escaping, which lets the rows pass in nested, unknown
    // or broken markup.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n" + body + "</config>\n";
}

// Global because a Qt message handler is a plain function and cannot carry state. Tests clear it
// before they install collectDebug.
QStringList debugLines;

void collectDebug(QtMsgType, const QMessageLogContext&, const QString& message)
{
    // Messages of every type are stored and not passed on, so nothing is printed while this
    // handler is installed.
    debugLines << message;
}

} // namespace

class TestSettingsManager : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the run and deleted with this object. Files written under the same
    // name replace one another, so a test must not count on a file left by another one.
    QTemporaryDir dir;
    // The value of TMPDIR before the first test, put back by cleanup().
    QByteArray savedTmpDir;

    // Returns the full path, or an empty string if the file cannot be opened. The local QFile
    // closes on return, so the content is on disk before the caller loads it.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // Truncation matters because the data rows reuse one name: a short body must not keep the
        // tail of a longer one.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        file.write(content);
        return path;
    }

    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened gives the same empty array as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        // Called before the first test, because the default files are opened through resource
        // paths that start with a colon.
        initResources();
        QVERIFY(dir.isValid());
        savedTmpDir = qgetenv("TMPDIR");
    }

    // Runs after each test and each data row, even when a check has failed and left the function
    // early, so a changed TMPDIR or a message handler does not leak into the next one.
    void cleanup()
    {
        qputenv("TMPDIR", savedTmpDir);
        qInstallMessageHandler(nullptr);
    }

    void defaultFilesHoldTheKeyTable_data()
    {
        // These rows also serve the byte-for-byte test below, which reads the resource column
        // alone.
        QTest::addColumn<QString>("resource");
        QTest::addColumn<bool>("imager");
        QTest::newRow("range") << ":/config/Kestrova_TL5530_range_settings_default.xml" << false;
        QTest::newRow("imager") << ":/config/Kestrova_TM5570_frame_settings_default.xml" << true;
    }

    void defaultFilesHoldTheKeyTable()
    {
        QFETCH(QString, resource);
        QFETCH(bool, imager);
        QFile file(resource);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name().toString(), QString("config"));
        int row = 0;
        while (xml.readNextStartElement()) {
            // Checked before the table is indexed, so a file with too many keys fails here instead
            // of reading past the end.
            QVERIFY2(row < int(std::size(keyTable)), "more keys than the table");
            const Key& key = keyTable[row++];
            QCOMPARE(xml.name().toString(), QString(key.name));
            QVERIFY(xml.readNextStartElement());
            QCOMPARE(xml.name().toString(), QString(key.child));
            // Reads up to the end tag of the child, which leaves the reader inside the key
            // element.
            const QString text = xml.readElementText();
            const char* expected = imager ? key.imagerDefault : key.rangeDefault;
            if (expected)
                QCOMPARE(text, QString(expected));
            // Moves on to the key's end tag. Without it the next call in the loop condition would
            // meet that tag, return false and end the loop after the first key.
            xml.skipCurrentElement();
        }
        // The loop also ends on a parse error, so a broken file has to be told apart from one that
        // is simply finished.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // Catches a file with fewer keys than the table; the check in the loop catches one with
        // more.
        QCOMPARE(row, int(std::size(keyTable)));
    }

    // Qt Test finds the rows by the test's name plus _data, so the shared rows need this
    // forwarding function.
    void defaultFileRoundTripsByteForByte_data() { defaultFilesHoldTheKeyTable_data(); }

    // Loading a default file and saving it again gives the same bytes: format, order and values match.
    void defaultFileRoundTripsByteForByte()
    {
        QFETCH(QString, resource);
        ApplicationContext context;
        SettingsManager manager(&context);
        QVERIFY(manager.loadConfig(resource));
        const QString saved = dir.filePath("default_copy.xml");
        manager.saveConfig(saved);
        // Compared as strings rather than byte arrays, so that a failure shows readable text.
        QCOMPARE(QString::fromUtf8(readAll(saved)), QString::fromUtf8(readAll(resource)));
    }

    void roundTripReproducesEveryField()
    {
        ApplicationContext source;
        setUnusualValues(source.settings);
        const QString path = dir.filePath("roundtrip.xml");
        SettingsManager(&source).saveConfig(path);

        ApplicationContext target;
        // The target must start out different, or a loader that does nothing would pass the
        // comparison below.
        QVERIFY(fieldsOf(target.settings) != fieldsOf(source.settings));
        QSignalSpy loaded(&target.settings, &Settings::configLoaded);
        QVERIFY(SettingsManager(&target).loadConfig(path));
        QCOMPARE(fieldsOf(target.settings), fieldsOf(source.settings));
        // The signal comes once for the whole file, not once per key.
        QCOMPARE(loaded.count(), 1);

        const QByteArray text = readAll(path);
        // Pins the layout: four spaces per level, and each key, child and end tag on its own line.
        QVERIFY(text.contains("    <windPosX>\n        <value>-7</value>\n    </windPosX>\n"));
        QVERIFY(text.contains("<state>off</state>"));
        QVERIFY(text.endsWith("</config>\n"));
        // Line ends are a bare line feed.
        QVERIFY(!text.contains('\r'));
    }

    void loadSignalsAndEdgeCases_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("expected");

        // A root element without keys is a valid configuration: loading succeeds and just the
        // closing signal is sent.
        QTest::newRow("empty config") << configText(QString()) << QStringList{"configLoaded"};
        // ON is not the word on, so the switch ends up off. The opposite value is sent first,
        // hence true before false.
        QTest::newRow("filter switch is case-sensitive")
            << configText("<is_enabled_filter><state>ON</state></is_enabled_filter>")
            << QStringList{"enabled true", "enabled false", "configLoaded"};
        QTest::newRow("filter switch on") << configText("<is_enabled_filter><state>on</state></is_enabled_filter>")
                                          << QStringList{"enabled false", "enabled true", "configLoaded"};
        // The index is set to 0 and 1 before the value from the file, so a 1 in the file is sent
        // twice.
        QTest::newRow("modulation index steps through 0 and 1")
            << configText("<modulation_frequency_index><index>1</index></modulation_frequency_index>")
            << QStringList{"index 0", "index 1", "index 1", "configLoaded"};
        // The text is taken from the first child whatever it is called; the key's own name decides
        // how it is used.
        QTest::newRow("child name is not looked at")
            << configText("<modulation_frequency_index><value>0</value></modulation_frequency_index>")
            << QStringList{"index 0", "index 1", "index 0", "configLoaded"};
        QTest::newRow("switch under a value child")
            << configText("<is_enabled_filter><value>on</value></is_enabled_filter>")
            << QStringList{"enabled false", "enabled true", "configLoaded"};
        // Text that is no number is not skipped: the setter is called with 0 and the old value is
        // lost.
        QTest::newRow("no number gives 0") << configText("<integration_TOF><value>abc</value></integration_TOF>")
                                           << QStringList{"intTime 0", "configLoaded"};
        // The unknown key is passed over together with its content, and the key after it is still
        // read.
        QTest::newRow("unknown key between two keys")
            << configText("<integration_TOF><value>800</value></integration_TOF><foo><value>1</value></foo>"
                          "<minDistance><value>60</value></minDistance>")
            << QStringList{"intTime 800", "minDistance 600", "minDistanceMM 60", "configLoaded"};
        // Each key is applied as soon as it is read, so receivers see 800 before the final 900.
        QTest::newRow("repeated key, the last wins")
            << configText("<integration_TOF><value>800</value></integration_TOF><integration_TOF><value>900</value></"
                          "integration_TOF>")
            << QStringList{"intTime 800", "intTime 900", "configLoaded"};
        QTest::newRow("key names are case-sensitive")
            << configText("<Integration_TOF><value>800</value></Integration_TOF>") << QStringList{"configLoaded"};
        // Both ways of writing an empty element are covered. Neither sets a value, so no signal
        // with 0 may appear.
        QTest::newRow("key without child is left alone, the next key is read")
            << configText(
                   "<integration_TOF/><integration_TOF></integration_TOF><minDistance><value>60</value></minDistance>")
            << QStringList{"minDistance 600", "minDistanceMM 60", "configLoaded"};
        // The distance with the nested element is not applied and the key after it is not reached.
        // The 800 read before stays, and the load still counts as a success.
        QTest::newRow("nested element in the child stops reading")
            << configText("<integration_TOF><value>800</value></integration_TOF>"
                          "<minDistance><value><x/></value></minDistance><maxDistance><value>5</value></maxDistance>")
            << QStringList{"intTime 800", "configLoaded"};
        // The ten characters cut off are the closing config tag and its line feed, so the text
        // ends right after the 6. That half-read number must not be applied.
        QTest::newRow("truncated inside a key")
            << configText("<integration_TOF><value>800</value></integration_TOF><minDistance><value>6").chopped(10)
            << QStringList{"intTime 800", "configLoaded"};
        QTest::newRow("malformed after a key") << configText("<integration_TOF><value>800</value></integration_TOF><<<")
                                               << QStringList{"intTime 800", "configLoaded"};
        // The limit is 999999 in both directions. Multiplied by 10 it gives 9999990, which fits an
        // int, whereas 2147483000 times 10 would overflow. The value 1000000 is one past the limit
        // and gives the same result as 999999. The mm signal of the maximum is not connected in
        // this test, so each maximum adds one line.
        QTest::newRow("distances bounded to the boxes' range before the conversion")
            << configText("<minDistance><value>2147483000</value></minDistance>"
                          "<minDistance><value>-2147483000</value></minDistance>"
                          "<maxDistance><value>999999</value></maxDistance>"
                          "<maxDistance><value>1000000</value></maxDistance>")
            << QStringList{"minDistance 9999990",   "minDistanceMM 999999", "minDistance -9999990",
                           "minDistanceMM -999999", "maxDistance 9999990",  "maxDistance 9999990",
                           "configLoaded"};
        // The signal carries a tenth of the value: -5 is raised to 0, 200000 gives exactly 20000,
        // and 2147483000 is cut down to the same 20000.
        QTest::newRow("threshold bounded to 0 and the box's 20000 mm")
            << configText("<filter_threshold><value>-5</value></filter_threshold>"
                          "<filter_threshold><value>200000</value></filter_threshold>"
                          "<filter_threshold><value>2147483000</value></filter_threshold>")
            << QStringList{"threshold 0", "threshold 20000", "threshold 20000", "configLoaded"};
        // Only the first child of a key counts: the second value, 9, is ignored, and so is the
        // second child of the unknown key.
        QTest::newRow("key end tag as a key does not fire")
            << configText("<foo><value>1</value><value>2</value></foo><integration_TOF><value>7</value><value>9</"
                          "value></integration_TOF>")
            << QStringList{"intTime 7", "configLoaded"};
    }

    void loadSignalsAndEdgeCases()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, expected);
        const QString path = writeFile("case.xml", body.toUtf8());

        ApplicationContext context;
        Settings& s = context.settings;
        // Taken before loading, for the check at the end of the test.
        const int integrationTime = s.intTime.integrationTime();
        QStringList seen;
        // Declared after the list, so it is destroyed first and no connection can append to a list
        // that is gone.
        QObject receiver;
        connect(&s.filter, &SettingsFilter::filterIsEnabledChanged, &receiver,
                [&](bool on) { seen << QString("enabled %1").arg(on ? "true" : "false"); });
        connect(&s.modulation, &SettingsModulation::modulationFrequencyIndexChanged, &receiver,
                [&](int i) { seen << QString("index %1").arg(i); });
        connect(&s.intTime, &SettingsIntegrationTime::integrationTimeChanged, &receiver,
                [&](int v) { seen << QString("intTime %1").arg(v); });
        connect(&s.dist, &SettingsDistance::minDistanceChanged, &receiver,
                [&](int v) { seen << QString("minDistance %1").arg(v); });
        connect(&s.dist, &SettingsDistance::minDistanceMMChanged, &receiver,
                [&](int v) { seen << QString("minDistanceMM %1").arg(v); });
        connect(&s.dist, &SettingsDistance::maxDistanceChanged, &receiver,
                [&](int v) { seen << QString("maxDistance %1").arg(v); });
        connect(&s.filter, &SettingsFilter::filterThresholdChanged, &receiver,
                [&](int mm) { seen << QString("threshold %1").arg(mm); });
        connect(&s, &Settings::configLoaded, &receiver, [&] { seen << "configLoaded"; });

        // Loading returns true for each row, including the truncated and the malformed ones,
        // because their root element could be read.
        QVERIFY(SettingsManager(&context).loadConfig(path));
        QCOMPARE(seen, expected);
        // Rows that expect no integration time signal must also leave the stored time alone; this
        // finds a change made without a signal.
        if (!expected.join(' ').contains("intTime"))
            QCOMPARE(s.intTime.integrationTime(), integrationTime);
    }

    // Every signal and debug line of loading a whole file, in order: the panels and the module follow
    // this sequence, so a reordered key, a lost forced step or a moved debug line shows here.
    void loadingEmitsTheFixedSequence()
    {
        const QString path = dir.filePath("sequence.xml");
        // Written before the log exists, so the messages of saving and of that manager's
        // destructor stay out of the recorded sequence.
        saveUnusualValues(path);
        ApplicationContext context;
        Settings& s = context.settings;
        // A named manager outlives the comparison. A temporary one would add its destructor
        // message to the end of the list.
        SettingsManager manager(&context);
        SignalLog log;
        log.watch(&s, "settings");
        log.watch(&s.intTime, "intTime");
        log.watch(&s.modulation, "modulation");
        log.watch(&s.logging, "logging");
        log.watch(&s.dist, "dist");
        log.watch(&s.filter, "filter");
        log.watch(&s.windows, "windows");
        QVERIFY(manager.loadConfig(path));
        // Signals and debug messages share one list, so their relative order is checked as well.
        // The numbers follow from the unusual values: 61 mm is sent as 610, factor 11 as 0.011 and
        // threshold 3001 as 300. The index passes 0 and 1 before the file's 0, and the filter goes
        // off before it goes on. Window and logging values are loaded too but add no entry.
        const QStringList expected{
            QString("loadConfig(QString filename):  \"%1\"").arg(path),
            "intTime.automaticChanged(true)",
            "intTime.integrationTimeChanged(1234)",
            "modulation.modulationFrequencyIndexChanged(0)",
            "modulation.modulationFrequencyIndexChanged(1)",
            "modulation.modulationFrequencyIndexChanged(0)",
            "dist.minDistanceChanged(610)",
            "dist.minDistanceMMChanged(61)",
            "dist.maxDistanceChanged(29990)",
            "dist.maxDistanceMMChanged(2999)",
            "dist.minAmplitudeChanged(-20)",
            "set.dist.setMinAmplitude(value); -20",
            "dist.maxAmplitudeChanged(132001)",
            "filter.filterMinAmplitudeChanged(51)",
            "filter_min_amplitude 51",
            "filter.filterFactorChanged(0.011)",
            "filter.filterThresholdChanged(300)",
            "filter.filterIsEnabledChanged(false)",
            "filter.filterIsEnabledChanged(true)",
            "settings.configLoaded()",
        };
        QCOMPARE(log.entries(), expected);
    }

    // A file that holds no configuration is no success: the caller loads the defaults instead.
    void foreignRootEmptyAndMissingFile()
    {
        ApplicationContext context;
        QSignalSpy loaded(&context.settings, &Settings::configLoaded);
        // The root name merely begins with config, which must not be enough. The 9 inside would
        // show if the key were read all the same.
        const QString path = writeFile(
            "foreign.xml", "<configuration><integration_TOF><value>9</value></integration_TOF></configuration>");
        QVERIFY(!SettingsManager(&context).loadConfig(path));
        QVERIFY(!SettingsManager(&context).loadConfig(dir.filePath("missing.xml")));
        QVERIFY(!SettingsManager(&context).loadConfig(writeFile("empty.xml", QByteArray())));
        // Well-formed up to its end but without a root element, so there is nothing to load.
        QVERIFY(!SettingsManager(&context).loadConfig(writeFile("declaration.xml", "<?xml version=\"1.0\"?>\n")));
        QCOMPARE(loaded.count(), 0);
        // 700 is the time a fresh context starts with, so none of the four files has changed it.
        QCOMPARE(context.settings.intTime.integrationTime(), 700);
    }

    void hostileFilesAreBounded()
    {
        // Internal entities that would grow to gigabytes, and an external one.
        QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE config [<!ENTITY a \"aaaaaaaaaaaaaaaa\">";
        // Each entity from b to k names the one before it 16 times. With 16 characters in a, the
        // full text of k would have 16 to the power of 11 characters, far more than memory can
        // hold.
        for (char c = 'b'; c <= 'k'; ++c)
            laughs += QByteArray("<!ENTITY ") + c + " \"" +
                QByteArray(16, '&').replace("&", QByteArray("&") + char(c - 1) + ";") + "\">";
        laughs += "]><config><log_path><value>&k;</value></log_path></config>";
        const QByteArray external =
            "<?xml version=\"1.0\"?><!DOCTYPE config [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
            "<config><log_path><value>&x;</value></log_path></config>";
        // Both files load successfully, since their root is a config element; what matters is that
        // the path stays short and holds nothing from the external file.
        for (const QByteArray& content : {laughs, external}) {
            ApplicationContext context;
            QVERIFY(SettingsManager(&context).loadConfig(writeFile("hostile.xml", content)));
            QVERIFY(context.settings.logging.path().size() < 100000);
            QVERIFY(!context.settings.logging.path().contains("root:"));
        }
        ApplicationContext context;
        SettingsManager manager(&context);
        // Two MiB of spaces exceed the size limit. The exact reason is checked, because an empty
        // document would be refused anyway.
        QVERIFY(!manager.loadConfig(writeFile("huge.xml", QByteArray(2 * 1024 * 1024, ' '))));
        QCOMPARE(manager.errorString(), QString("it is larger than 1 MiB"));
        // A pipe would block the reader for ever.
        const QString fifo = dir.filePath("pipe.xml");
        // Opening a pipe for reading waits for a writer, so the kind of file has to be found out
        // without a blocking open.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!manager.loadConfig(fifo));
        QCOMPARE(manager.errorString(), QString("it is not a regular file"));
        // A file that is simply not there is no refusal to tell the user about.
        QVERIFY(!manager.loadConfig(dir.filePath("missing.xml")));
        // The same manager held a refusal text from the pipe, so this also shows that each load
        // clears the previous error.
        QCOMPARE(manager.errorString(), QString());
    }

    void symlinkOutsideTheTemporaryDirectoryIsFollowed()
    {
        const QString target =
            writeFile("linked_target.xml", configText("<integration_TOF><value>5</value></integration_TOF>").toUtf8());
        // The link lies in the test's own directory, not directly in the one TMPDIR names, so the
        // rule against links does not apply to it.
        const QString link = dir.filePath("link.xml");
        QVERIFY(QFile::link(target, link));
        ApplicationContext context;
        QVERIFY(SettingsManager(&context).loadConfig(link));
        QCOMPARE(context.settings.intTime.integrationTime(), 5);
    }

    void debugLinesOfTheReader()
    {
        const QString path = writeFile("debug.xml",
                                       configText("<minAmplitude><value>5</value></minAmplitude>"
                                                  "<filter_min_amplitude><value>50</value></filter_min_amplitude>")
                                           .toUtf8());
        ApplicationContext context;
        SettingsManager manager(&context);
        debugLines.clear();
        qInstallMessageHandler(collectDebug);
        manager.loadConfig(path);
        qInstallMessageHandler(nullptr);
        // The file name is announced before anything else. value(0) yields an empty string for an
        // empty list, so a missing message fails the comparison instead of crashing.
        QCOMPARE(debugLines.value(0), QString("loadConfig(QString filename):  \"%1\"").arg(path));
        QVERIFY(debugLines.contains("set.dist.setMinAmplitude(value); 5"));
        QVERIFY(debugLines.contains("filter_min_amplitude 50"));
    }

    void lastConfigurationInTheSharedTemporaryDirectory()
    {
        QTemporaryDir tmp;
        // Points TMPDIR at a private directory, so the test controls all that lies in it and
        // leaves the real temporary directory alone.
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        const QString last = tmp.filePath("Kestrova_TM5570_frame_settings_last.xml");

        ApplicationContext context;
        // Differs from both the initial 700 and the 5 in the linked file, so the later check shows
        // which source was used.
        context.settings.intTime.setIntegrationTime(1111);
        SettingsManager manager(&context);
        manager.saveConfig(last);
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(last).constData(), &status), 0);
        // The mask drops the file type bits. The remaining mode lets the owner read and write and
        // gives others nothing.
        QCOMPARE(int(status.st_mode & 0777), 0600);
        QVERIFY(manager.loadConfig(last));

        // A planted symlink is neither read nor written through.
        const QString victim = dir.filePath("victim.xml");
        const QByteArray victimContent = configText("<integration_TOF><value>5</value></integration_TOF>").toUtf8();
        writeFile("victim.xml", victimContent);
        // saveConfig() has left a regular file here, and QFile::link() fails if the name is
        // already taken.
        QVERIFY(QFile::remove(last));
        QVERIFY(QFile::link(victim, last));
        QVERIFY(!manager.loadConfig(last));
        QCOMPARE(context.settings.intTime.integrationTime(), 1111);
        manager.saveConfig(last);
        // Saving must not reach the file behind the link, whose bytes have to be the same as
        // before.
        QCOMPARE(readAll(victim), victimContent);
        // The link itself stays as well: saving does not replace it with a regular file.
        QVERIFY(QFileInfo(last).isSymLink());
    }

    void temporaryDirectory_data()
    {
        QTest::addColumn<QString>("tmpdir");
        QTest::addColumn<bool>("fallback");
        QTest::newRow("existing directory") << dir.path() << false;
        QTest::newRow("missing directory") << dir.filePath("missing") << true;
        // The path exists but is no directory, so testing for existence alone would wrongly accept
        // it. The file can be written here because Qt Test calls initTestCase() before the data
        // functions.
        QTest::newRow("a file") << writeFile("plain.txt", "x") << true;
    }

    // A missing TMPDIR once made the last configuration "/Kestrova_..._last.xml".
    void temporaryDirectory()
    {
        QFETCH(QString, tmpdir);
        QFETCH(bool, fallback);
        qputenv("TMPDIR", QFile::encodeName(tmpdir));
        debugLines.clear();
        qInstallMessageHandler(collectDebug);
        const QString path = TemporaryDirectory::path();
        qInstallMessageHandler(nullptr);
        // The expected path is canonical, so a TMPDIR that contains links is returned in its
        // resolved form.
        QCOMPARE(path, fallback ? QString("/tmp") : QDir(tmpdir).canonicalPath());
        const QString line = QString("temporary directory \"%1\" not found, using \"/tmp\"").arg(tmpdir);
        // The fallback is reported exactly once, and a usable directory produces no message at
        // all.
        QCOMPARE(debugLines, fallback ? QStringList{line} : QStringList());
    }

    // With the fallback the reader still treats "/tmp" as shared: a planted symlink there is refused.
    void symlinkRefusedInTheFallbackDirectory()
    {
        // A TMPDIR that does not exist forces the fallback to /tmp.
        qputenv("TMPDIR", QFile::encodeName(dir.filePath("missing")));
        const QString target = writeFile("fallback_target.xml",
                                         configText("<integration_TOF><value>5</value></integration_TOF>").toUtf8());
        // The link has to be in the real /tmp. Its name includes the random name of the test
        // directory, so runs side by side do not collide.
        const QString link = "/tmp/" + QFileInfo(dir.path()).fileName() + "_last.xml";
        QVERIFY(QFile::link(target, link));
        ApplicationContext context;
        SettingsManager manager(&context);
        // Results are collected first and checked after the link is removed. A failing QVERIFY
        // returns at once and would leave the link behind in /tmp.
        const bool loaded = manager.loadConfig(link);
        manager.saveConfig(link);
        const QByteArray after = readAll(target);
        QFile::remove(link);
        QVERIFY(!loaded);
        QCOMPARE(context.settings.intTime.integrationTime(), 700);
        QCOMPARE(after, configText("<integration_TOF><value>5</value></integration_TOF>").toUtf8());
    }

    void foreignOwnerIsRefusedInTheTemporaryDirectory()
    {
        // Giving a file to another user needs root rights, so the test is skipped for ordinary
        // users.
        if (::geteuid() != 0)
            QSKIP("needs root to give a file another owner");
        QTemporaryDir tmp;
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        const QString last = tmp.filePath("Kestrova_TL5530_range_settings_last.xml");
        QFile file(last);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(configText("<integration_TOF><value>5</value></integration_TOF>").toUtf8());
        // Closed first, so the content is written out and a refusal cannot be due to an empty
        // file.
        file.close();
        QCOMPARE(::chown(QFile::encodeName(last).constData(), 65534, 65534), 0);
        ApplicationContext context;
        // The file is regular, well-formed and readable for root; its owner is the one thing left
        // to refuse it for.
        QVERIFY(!SettingsManager(&context).loadConfig(last));
        QCOMPARE(context.settings.intTime.integrationTime(), 700);
    }

    void unwritableFileIsLogged()
    {
        ApplicationContext context;
        SettingsManager manager(&context);
        debugLines.clear();
        qInstallMessageHandler(collectDebug);
        // None of the parent directories exist, so the file cannot be created.
        manager.saveConfig(dir.filePath("no/such/dir/config.xml"));
        qInstallMessageHandler(nullptr);
        // filter() matches part of a line, which leaves the rest of the message free, but there
        // must be exactly one such line.
        QVERIFY(debugLines.filter("saveConfig: cannot write").size() == 1);
    }

    void destructorLine()
    {
        ApplicationContext context;
        debugLines.clear();
        qInstallMessageHandler(collectDebug);
        // Created and deleted in one statement so that the destructor runs while the handler is
        // installed. The exact comparison also shows that construction prints nothing.
        delete new SettingsManager(&context);
        qInstallMessageHandler(nullptr);
        QCOMPARE(debugLines, QStringList{"***SettingsManager destroyed"});
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSettingsManager)
#include "tst_settingsmanager.moc"
