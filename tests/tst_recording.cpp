/*
 * Checks how frames of distance and amplitude values become a CSV file with a matching text
 * description, and how the recording window starts, counts, stops and reports failures. Some tests
 * call the format functions directly or hand frames to a window with no open device; others run
 * the live page against a simulated module, where frames arrive while the event loop runs. The
 * files are then read back from a temporary directory and compared with the number of frames and
 * pixels sent. The context's settings are the state that window, page and tests share. After a
 * stop, the page tests flush the device, because one request can still be in flight.
 */
#include "ApplicationContext.h"
#include "ControllerIntegrationTime.h"
#include "DialogConnect.h"
#include "LinkTestSupport.h"
#include "ModalWatcher.h"
#include "ModuleFixture.h"
#include "OwnerlessWindows.h"
#include "RecordingFormat.h"
#include "Resources.h"
#include "Screenshot.h"
#include "WidgetLogging.h"
#include "WidgetView.h"
#include "WindowMain.h"
#include "WireLog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// The button's style sheet is compared as a whole string, so a change of colour or even of spacing
// in the window has to be repeated here.
const char* const startSheet = "QToolButton{background-color: rgb(84, 141, 105);}";
const char* const stopSheet = "QToolButton{background-color: rgb(251, 34, 50);}";

// A file that cannot be opened yields an empty array, not an error. A CSV without its description
// therefore shows up later as a sample count of -1.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Reads the count from the first line, whose label is padded to 15 characters: "Samples        3"
// gives 3. A description that is empty or starts differently gives -1, which cannot be mistaken
// for a recording of zero frames.
int samplesOf(const QByteArray& description)
{
    const QByteArray first = description.left(description.indexOf('\n'));
    return first.startsWith("Samples        ") ? first.mid(15).toInt() : -1;
}

// One recording's pair of files, found in a directory by its CSV.
struct Recording
{
    QString baseName;
    QByteArray csv;
    QByteArray description;

    // The file holds one line per pixel and frame, so three frames of 64 pixels make 192. Newlines
    // are counted, so a last line without its newline would be missed.
    int lines() const { return csv.count('\n'); }
    int samples() const { return samplesOf(description); }
};

// Lists the recordings sorted by name. The names end in a time stamp, so for one file name this is
// also the order in which they were made, and tests can match entries by index. Only CSV files are
// looked for: a description without a CSV is not listed, which is why tests that expect no files
// at all list the directory instead.
QList<Recording> recordingsIn(const QString& directory)
{
    QList<Recording> recordings;
    const QDir dir(directory);
    for (const QString& csv : dir.entryList({"*.csv"}, QDir::Files, QDir::Name)) {
        // Drops the four characters of ".csv", so that the description is looked up under the same
        // base name.
        const QString baseName = csv.chopped(4);
        recordings.append(
            {baseName, readFile(dir.filePath(csv)), readFile(dir.filePath(baseName + QStringLiteral(".txt")))});
    }
    return recordings;
}

// Time stamps share their length, so a "_2" base name sorts after the one it follows.
bool sameSecondSuffix(const Recording& first, const Recording& second)
{
    return second.baseName == first.baseName + "_2";
}

// The recording window alone on a context whose device is never opened; frames are handed to it directly.
struct WindowRig
{
    // The path has to be set before the window is built, because the window fills its controls
    // from the logging settings in its constructor. Set later, the field would still show the
    // former directory.
    WindowRig()
    {
        context.settings.logging.setPath(directory.path());
        window = std::make_unique<WidgetLogging>(&context, nullptr);
    }

    // Finds a control by its object name in the form. The result is null when the name or the type
    // does not match, and the callers use it without a check, so a renamed control crashes the
    // test instead of failing it.
    template <typename T> T* child(const char* name) const { return window->findChild<T*>(name); }
    QToolButton* capture() const { return child<QToolButton>("tbCapture"); }
    QLabel* status() const { return child<QLabel>("lStatus"); }

    // Calls the slot that a device signal would otherwise reach. A frame therefore arrives at
    // once, without an event loop, and also when the capture button was never pressed.
    void frame(const std::vector<uint32_t>& distance, const std::vector<uint32_t>& amplitude)
    {
        window->getDistanceAmplitude(distance.data(), amplitude.data(), uint(distance.size()));
    }
    // Sends identical frames. With both columns on, each pixel becomes the line "1235,77", since
    // 12345 tenths of a millimetre round to 1235 mm, and each frame adds 64 lines by default.
    void frames(int count, uint pixels = 64)
    {
        for (int i = 0; i < count; ++i)
            frame(std::vector<uint32_t>(pixels, 12345), std::vector<uint32_t>(pixels, 77));
    }
    QList<Recording> recordings() const { return recordingsIn(directory.path()); }

    // The order of the members matters. The reference needs the context built before it, and
    // destruction runs backwards: the window goes first, then the context it points to, and the
    // directory with the recorded files last.
    QTemporaryDir directory;
    ApplicationContext context;
    Settings& settings = context.settings;
    std::unique_ptr<WidgetLogging> window;
};

// The live page on a context connected to a simulated imager, with its recording window pointed at
// a directory of the test's own. The page leaves its windows alive; they go before the context.
struct PageRig
{
    PageRig()
    {
        settings.modulation.addFrequency("10 MHz", 10000000);
        settings.modulation.addFrequency("20 MHz", 20000000);
        context.device.getDeviceList();
        opened = context.device.openDevice(0);
        // Remembers the top-level widgets that exist already, so that the windows the page creates
        // without a parent can be told apart and deleted by this rig.
        const QWidgetList before = QApplication::topLevelWidgets();
        page = std::make_unique<WidgetView>(&context, nullptr);
        windows = ownerlessWindowsSince(before);
        logging = loggingWindowOf(windows);
        directory = fixture.tempPath() + "/recordings";
        QDir().mkpath(directory);
        // Forgets the commands sent while connecting and building the page, so that frames()
        // starts at zero for the test.
        module().clearLog();
        // Counts frames independently of the recording window, as the figure its sample counts are
        // compared with. The page is the context object of the connection, so the lambda, which
        // uses this rig, is disconnected when the page is destroyed.
        QObject::connect(&context.device, &ComLib::Communication_IF::receivedDistanceAmplitude, page.get(), [this] {
            if (settings.isStartedByUser())
                ++framesWhileStarted;
        });
    }

    ~PageRig()
    {
        // The page goes first, and the counting connection with it. The windows are held by
        // QPointer: one that is already gone reads as null, and deleting null does nothing.
        page.reset();
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
    }

    SimulatedModule& module() { return fixture.module(); }
    template <typename T> T* child(const char* name) const { return logging->findChild<T*>(name); }
    QToolButton* capture() const { return child<QToolButton>("tbCapture"); }

    // The Log action's way in: the window is shown and records into dir.
    void openLogging(const QString& dir, bool unlimited, int count = 1)
    {
        // Fills in the controls instead of the settings, so the tests take the same way as a
        // user's input. With unlimited set, the count field is disabled but still takes the value.
        page->showLogDialog(true);
        child<QLineEdit>("leFilePath")->setText(dir);
        child<QCheckBox>("cbUnlimited")->setChecked(unlimited);
        child<QSpinBox>("sbNumberOfPictures")->setValue(count);
    }
    // Counts the frame requests (command 0x28) that the module has received since its log was last
    // cleared. These are requests, not delivered frames: the last one may still be unanswered, so
    // the number can be one ahead of what was recorded.
    int frames() { return module().receivedCommandCodes().count(0x28); }
    bool streamFrames(int count)
    {
        // Waits for further requests counted from now, so calls can follow one another in a test.
        // Three more requests mean that at least two frames were answered. The wait runs the event
        // loop, and after five seconds it gives false.
        const int before = frames();
        return QTest::qWaitFor([&] { return frames() >= before + count; }, 5000);
    }
    bool waitStopped()
    {
        return QTest::qWaitFor([this] { return !settings.isRunning(); }, 5000);
    }
    // A blocking command goes out only after the request in flight was answered.
    void flush() { context.device.setChipEnable(true); }
    // The click ends acquisition, and the flush then waits out the request that was already sent.
    // Without the flush, a late answer could arrive while the test is reading the files.
    void stopAndFlush()
    {
        capture()->click();
        flush();
    }

    ModuleFixture fixture;
    ApplicationContext context;
    Settings& settings = context.settings;
    // A failed QVERIFY only returns from the function it stands in, and in the constructor that
    // would not end the test. The result is therefore kept here for the test to check.
    bool opened = false;
    std::unique_ptr<WidgetView> page;
    WidgetLogging* logging = nullptr;
    QList<QPointer<QWidget>> windows;
    QString directory;
    // The frames that reach the host between a start and a stop: those a shown recording window takes.
    int framesWhileStarted = 0;
};

}

// Qt Test runs the private slots one after another in the order of their declaration. A slot
// ending in _data only supplies rows for the slot of the same name, which then runs once per row.
// Each test builds its own rig, so neither settings nor files carry over from one row or test to
// the next.
class TestRecording : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // The files' formats.
    void descriptionText_data();
    void descriptionText();
    void descriptionLines_data();
    void descriptionLines();
    void csvLine_data();
    void csvLine();
    void framePixelsInOrder();
    void descriptionRewrittenWhole();

    // The window on its own.
    void formAndControls();
    void captureLooksAndFirmwareUpdate();
    void freeBaseNames_data();
    void freeBaseNames();
    void recordingNames();
    void unlimitedBeginsNewRecording();
    void failureShownOncePerRecording();
    void browseSetsDirectory();

    // Through the live page with the simulated module.
    void pictureCountStopsAfterLastFrame();
    void stopsAtFirstFrame_data();
    void stopsAtFirstFrame();
    void settingsChangeBeginsNextRecording();
    void twoRecordingsInOneSecond();
    void unwritableThenFixedDirectory();
    void oneFrameConnectionOverStarts();
    void stoppedRecordingTakesNoFrames_data();
    void stoppedRecordingTakesNoFrames();
    void captureInert_data();
    void captureInert();
    void pictureCountStopsWhileLocked();
    void closingDetachesFromFrames();
    void logActionOfMainWindow();
};

void TestRecording::initTestCase()
{
    // Qt Test calls initTestCase once before the first test, so this is done before any window is
    // built.
    initResources();
}

void TestRecording::descriptionText_data()
{
    QTest::addColumn<uint>("pixels");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("filter");
    QTest::addColumn<int>("frequencyIndex");
    QTest::addColumn<bool>("distance");
    QTest::addColumn<bool>("amplitude");
    QTest::addColumn<QByteArray>("expected");

    // Row numbers of the pixel map start at 1 and x runs fastest: row n is pixel n - 1, with x the
    // remainder and y the quotient of a division by 8. Row 10 is pixel 9 and so reads 1,1; row 63
    // is pixel 62 and reads 6,7. The text is compared as bytes because the micro sign takes two of
    // them in UTF-8, C2 B5.
    QTest::newRow("64 pixels, manual, filter on, 20 MHz, both columns") << 64u << false << true << 1 << true << true
                                                                        << QByteArray("Samples        3\n"
                                                                                      "Pixelfield     8x8\n"
                                                                                      "Mode           distance\n"
                                                                                      "\n"
                                                                                      "CSV FILE CONTENT\n"
                                                                                      "Column A       Distance [mm]\n"
                                                                                      "Column B       Amplitude [LSB]\n"
                                                                                      "               Pixel (x,y)\n"
                                                                                      "Row 1          0,0\n"
                                                                                      "Row 2          1,0\n"
                                                                                      "Row 3          2,0\n"
                                                                                      "  :\n"
                                                                                      "Row 7          6,0\n"
                                                                                      "Row 8          7,0\n"
                                                                                      "Row 9          0,1\n"
                                                                                      "Row 10         1,1\n"
                                                                                      "  :\n"
                                                                                      "Row 63         6,7\n"
                                                                                      "Row 64         7,7\n"
                                                                                      "\n"
                                                                                      "INTEGRATION TIME\n"
                                                                                      "Mode           Manual\n"
                                                                                      "Time           1000 \xC2\xB5"
                                                                                      "s\n"
                                                                                      "\n"
                                                                                      "FILTER\n"
                                                                                      "Mode           on\n"
                                                                                      "Factor         0.5\n"
                                                                                      "Threshold      20 mm\n"
                                                                                      "\n"
                                                                                      "DISTANCE RANGE FILTER\n"
                                                                                      "Min. Amplitude 30\n"
                                                                                      "\n"
                                                                                      "MODULATION\n"
                                                                                      "Frequency      20,000,000 Hz\n");
    // Shows what falls away. A single pixel has no pixel map, automatic mode has no time line, and
    // a filter that is off has neither factor nor threshold. The minimum amplitude stays, and the
    // only column left moves up to A.
    QTest::newRow("1 pixel, automatic, filter off, 10 MHz, amplitude only")
        << 1u << true << false << 0 << false << true
        << QByteArray("Samples        3\n"
                      "Pixelfield     1x1\n"
                      "Mode           distance\n"
                      "\n"
                      "CSV FILE CONTENT\n"
                      "Column A       Amplitude [LSB]\n"
                      "\n"
                      "INTEGRATION TIME\n"
                      "Mode           Automatic\n"
                      "\n"
                      "FILTER\n"
                      "Mode           off\n"
                      "\n"
                      "DISTANCE RANGE FILTER\n"
                      "Min. Amplitude 30\n"
                      "\n"
                      "MODULATION\n"
                      "Frequency      10,000,000 Hz\n");
}

void TestRecording::descriptionText()
{
    QFETCH(uint, pixels);
    QFETCH(bool, automatic);
    QFETCH(bool, filter);
    QFETCH(int, frequencyIndex);
    QFETCH(bool, distance);
    QFETCH(bool, amplitude);
    QFETCH(QByteArray, expected);
    // A plain Settings object is enough, as the description is made from the settings, the sample
    // count and the pixel count alone. The filter factor is set in thousandths and the threshold
    // in tenths of a millimetre: 500 is written as 0.5, and 205 as 20 mm with the rest cut off.
    Settings settings;
    settings.intTime.setAutomatic(automatic);
    settings.intTime.setIntegrationTime(1000);
    settings.filter.setEnabled(filter);
    settings.filter.setFactor(500);
    settings.filter.setThreshold(205);
    settings.filter.setMinAmplitude(30);
    settings.modulation.setFrequencyIndex(frequencyIndex);
    settings.logging.setLogDistance(distance);
    settings.logging.setLogAmplitude(amplitude);

    QCOMPARE(RecordingFormat::description(3, pixels, settings), expected);
}

void TestRecording::descriptionLines_data()
{
    QTest::addColumn<uint>("pixels");
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<bool>("distance");
    QTest::addColumn<bool>("amplitude");
    QTest::addColumn<QStringList>("lines");

    // The threshold is cut, not rounded: 209 becomes 20 mm here and 9 becomes 0 mm below. This
    // differs from the distances in the CSV, which are rounded half up.
    QTest::newRow("factor 0.125, threshold truncated")
        << 1u << 125 << 209 << true << true
        << QStringList{"Mode           on", "Factor         0.125", "Threshold      20 mm"};
    QTest::newRow("factor 1, threshold 100")
        << 1u << 1000 << 1000 << true << true << QStringList{"Factor         1", "Threshold      100 mm"};
    QTest::newRow("factor 0.2, threshold 0")
        << 1u << 200 << 9 << true << true << QStringList{"Factor         0.2", "Threshold      0 mm"};
    // The empty string at the end is part of the check: a blank line has to follow column A
    // directly, so no column B may appear.
    QTest::newRow("distance only") << 1u << 500 << 205 << true << false
                                   << QStringList{"CSV FILE CONTENT", "Column A       Distance [mm]", ""};
    // A frame of 16 pixels is described like one of 64: the field reads 8x8 and the map runs to
    // row 64. Only the single pixel is treated differently.
    QTest::newRow("16 pixels: 8 by 8 field")
        << 16u << 500 << 205 << true << true << QStringList{"Pixelfield     8x8", "Mode           distance"};
    QTest::newRow("16 pixels: pixel map")
        << 16u << 500 << 205 << true << true << QStringList{"Row 63         6,7", "Row 64         7,7", ""};
}

void TestRecording::descriptionLines()
{
    QFETCH(uint, pixels);
    QFETCH(int, factor);
    QFETCH(int, threshold);
    QFETCH(bool, distance);
    QFETCH(bool, amplitude);
    QFETCH(QStringList, lines);
    Settings settings;
    settings.filter.setEnabled(true);
    settings.filter.setFactor(factor);
    settings.filter.setThreshold(threshold);
    settings.logging.setLogDistance(distance);
    settings.logging.setLogAmplitude(amplitude);

    const QStringList text = QString::fromUtf8(RecordingFormat::description(1, pixels, settings)).split('\n');
    // Finds the first line that equals the first expected one and compares the run that follows.
    // The first line of a row must therefore not occur earlier in the description; a blank line,
    // for example, would match in the wrong place.
    const int first = text.indexOf(lines.first());
    QVERIFY2(first >= 0, qPrintable(text.join(" | ")));
    QCOMPARE(text.mid(first, lines.size()), lines);
}

void TestRecording::csvLine_data()
{
    QTest::addColumn<uint>("distance");
    QTest::addColumn<uint>("amplitude");
    QTest::addColumn<bool>("logDistance");
    QTest::addColumn<bool>("logAmplitude");
    QTest::addColumn<QByteArray>("line");

    // Distances arrive in tenths of a millimetre and are written in whole ones, rounded half up:
    // 12345 gives 1235, 15 gives 2 and 14 gives 1. Amplitudes are written as they come.
    QTest::newRow("both") << 12345u << 77u << true << true << QByteArray("1235,77\n");
    QTest::newRow("distance only, half up") << 15u << 77u << true << false << QByteArray("2\n");
    QTest::newRow("distance only, below half") << 14u << 77u << true << false << QByteArray("1\n");
    // 4000000000 is above 2147483647, the largest signed 32-bit number, so a conversion to int on
    // the way to the file would show up as a wrong value.
    QTest::newRow("amplitude only") << 12345u << 4000000000u << false << true << QByteArray("4000000000\n");
    QTest::newRow("zero") << 0u << 0u << true << true << QByteArray("0,0\n");
    // Three values stand for a condition instead of a measurement and are written as words in
    // either column. They are recognised before the division by ten, since the raw value is what
    // has to match.
    QTest::newRow("saturation distance") << 16003000u << 77u << true << true << QByteArray("SATURATION,77\n");
    QTest::newRow("low amplitude distance") << 16001000u << 77u << true << true << QByteArray("LOW_AMPLITUDE,77\n");
    QTest::newRow("ADC overflow distance") << 16002000u << 77u << true << true << QByteArray("ADC_OVEFLOW,77\n");
    QTest::newRow("saturation amplitude") << 12345u << 16003000u << true << true << QByteArray("1235,SATURATION\n");
    QTest::newRow("low amplitude amplitude")
        << 12345u << 16001000u << true << true << QByteArray("1235,LOW_AMPLITUDE\n");
    QTest::newRow("ADC overflow amplitude") << 12345u << 16002000u << true << true << QByteArray("1235,ADC_OVEFLOW\n");
    QTest::newRow("code, distance only") << 16001000u << 77u << true << false << QByteArray("LOW_AMPLITUDE\n");
    QTest::newRow("code, amplitude only") << 12345u << 16002000u << false << true << QByteArray("ADC_OVEFLOW\n");
    // A value outside those three is treated as an ordinary number, even a close one: as a
    // distance, 16004000 is divided to 1600400, and as an amplitude it stays whole.
    QTest::newRow("other code is a number")
        << 16004000u << 16004000u << true << true << QByteArray("1600400,16004000\n");
}

void TestRecording::csvLine()
{
    QFETCH(uint, distance);
    QFETCH(uint, amplitude);
    QFETCH(bool, logDistance);
    QFETCH(bool, logAmplitude);
    QFETCH(QByteArray, line);
    WindowRig rig;
    rig.child<QCheckBox>("cbDistance")->setChecked(logDistance);
    rig.child<QCheckBox>("cbAmplitude")->setChecked(logAmplitude);

    // The braces make vectors of one element, not vectors of that size, so the frame has one pixel
    // and the CSV exactly one line.
    rig.frame({distance}, {amplitude});

    const QList<Recording> recordings = rig.recordings();
    QCOMPARE(recordings.size(), 1);
    QCOMPARE(recordings.first().csv, line);
}

void TestRecording::framePixelsInOrder()
{
    WindowRig rig;
    // With the initial count of 1, the second frame would stop the recording instead of joining
    // it.
    rig.child<QSpinBox>("sbNumberOfPictures")->setValue(2);
    std::vector<uint32_t> distance;
    std::vector<uint32_t> amplitude;
    QByteArray expected;
    // Gives each pixel values of its own, so that a swapped or skipped pixel changes the text.
    // Pixel 5 has distance 50 and amplitude 1005 and becomes "5,1005". The second frame follows
    // directly, with no line between the frames.
    for (uint32_t i = 0; i < 64; ++i) {
        distance.push_back(i * 10);
        amplitude.push_back(1000 + i);
        expected += QByteArray::number(i) + ',' + QByteArray::number(1000 + i) + '\n';
    }

    rig.frame(distance, amplitude);
    rig.frame(distance, amplitude);

    // If nothing was recorded, value(0) gives an empty Recording instead of an access out of
    // range, and the comparisons below fail in the normal way.
    const Recording recording = rig.recordings().value(0);
    QCOMPARE(recording.csv, expected + expected);
    QCOMPARE(recording.samples(), 2);
}

void TestRecording::descriptionRewrittenWhole()
{
    WindowRig rig;
    // Three frames go into one recording here, which the initial count of 1 would not allow.
    rig.child<QCheckBox>("cbUnlimited")->setChecked(true);
    rig.frames(2);
    // A shorter text leaves nothing of the longer one behind.
    rig.child<QCheckBox>("cbAmplitude")->setChecked(false);
    rig.frames(1);

    const Recording recording = rig.recordings().value(0);
    // The description is written again with each frame and follows the settings at that time. The
    // expected text thus has all three samples but only the distance column, although the first
    // two frames were recorded with both.
    QCOMPARE(recording.description, RecordingFormat::description(3, 64, rig.settings));
    QCOMPARE(recording.lines(), 3 * 64);
    // Each frame has 64 lines, so index 127 is the last line of the second frame and 128 the first
    // of the third. Lines already written keep both columns; the change counts from the next frame
    // on.
    const QList<QByteArray> lines = recording.csv.split('\n');
    QCOMPARE(lines.at(127), QByteArray("1235,77"));
    QCOMPARE(lines.at(128), QByteArray("1235"));
}

void TestRecording::formAndControls()
{
    WindowRig rig;
    WidgetLogging& window = *rig.window;
    QCOMPARE(window.windowTitle(), QString("Logging"));
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint) && flags.testFlag(Qt::WindowTitleHint) &&
            flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint) && !flags.testFlag(Qt::WindowMaximizeButtonHint));
    // With this attribute off, the window does not count when Qt decides whether closing the last
    // window ends the application.
    QVERIFY(!window.testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(window.isHidden());

    const QList<QPair<const char*, const char*>> texts{{"lFileName", "File name (*.csv):"},
                                                       {"lPath", "Path:  "},
                                                       {"lFileContent", "CSV file content"},
                                                       {"lCSV", "Create File"},
                                                       {"lNumberOfPictures", "NumberOfPictures"}};
    for (const auto& label : texts)
        QCOMPARE(rig.child<QLabel>(label.first)->text(), QString(label.second));
    QCOMPARE(rig.child<QCheckBox>("cbDistance")->text(), QString("Distance [mm]"));
    QCOMPARE(rig.child<QCheckBox>("cbAmplitude")->text(), QString("Amplitude [LSB]"));
    QCOMPARE(rig.child<QCheckBox>("cbUnlimited")->text(), QString("Unlimited"));
    QCOMPARE(rig.child<QToolButton>("tbBrowse")->text(), QString("Browse ..."));
    QCOMPARE(rig.capture()->text(), QString("Start"));
    QCOMPARE(rig.capture()->styleSheet(), QString(startSheet));
    QCOMPARE(rig.capture()->toolTip(),
             QString("<html><head/><body><p>Start/stop the image acquisition and logging</p></body></html>"));
    // isHidden() tells whether a widget was hidden itself. The window is not shown here, so
    // isVisible() would be false for each control and prove nothing.
    for (const char* hidden : {"lCSV", "cbCSV", "cbPNG", "lineV3", "lStatus"})
        QVERIFY2(rig.child<QWidget>(hidden)->isHidden(), hidden);
    auto* count = rig.child<QSpinBox>("sbNumberOfPictures");
    QCOMPARE(count->minimum(), 0);
    QCOMPARE(count->maximum(), 1000000);

    // The controls show the group, and every change goes back into it.
    QCOMPARE(rig.child<QLineEdit>("leFilePath")->text(), rig.directory.path());
    QCOMPARE(rig.child<QLineEdit>("leFileName")->text(), QString("image"));
    QCOMPARE(count->value(), 1);
    for (const char* box : {"cbDistance", "cbAmplitude", "cbCSV", "cbPNG"})
        QVERIFY2(rig.child<QCheckBox>(box)->isChecked(), box);
    // Changes the controls and reads the settings. Hidden boxes are bound as well, as cbPNG shows.
    count->setValue(25);
    rig.child<QCheckBox>("cbAmplitude")->setChecked(false);
    rig.child<QCheckBox>("cbPNG")->setChecked(false);
    rig.child<QLineEdit>("leFilePath")->setText("/data");
    QCOMPARE(rig.settings.logging.numberOfPictures(), 25);
    QVERIFY(!rig.settings.logging.isLogAmplitude());
    QVERIFY(!rig.settings.logging.isLogPng());
    QCOMPARE(rig.settings.logging.path(), QString("/data"));

    // An unlimited recording needs no count, so the field is disabled for as long as the box is
    // checked.
    rig.child<QCheckBox>("cbUnlimited")->setChecked(true);
    QVERIFY(!count->isEnabled());
    rig.child<QCheckBox>("cbUnlimited")->setChecked(false);
    QVERIFY(count->isEnabled());

    // A typed name never leads out of the directory.
    rig.child<QLineEdit>("leFileName")->setText("../up\\side");
    QCOMPARE(rig.child<QLineEdit>("leFileName")->text(), QString(".._up_side"));
    QCOMPARE(rig.settings.logging.fileName(), QString(".._up_side"));

    // An empty directory is the current one.
    Settings& settings = rig.settings;
    settings.logging.setPath(QString());
    settings.logging.setFileName("a/b");
    // A new window corrects the settings while it is built: the empty path becomes the current
    // directory and "a/b" becomes "a_b". Both are written back, so the settings agree with what
    // the fields show.
    WidgetLogging fresh(&rig.context, nullptr);
    QCOMPARE(fresh.findChild<QLineEdit*>("leFilePath")->text(), QDir::currentPath());
    QCOMPARE(settings.logging.path(), QDir::currentPath());
    QCOMPARE(settings.logging.fileName(), QString("a_b"));
}

void TestRecording::captureLooksAndFirmwareUpdate()
{
    WindowRig rig;
    // The signal tells the page that the button was pressed. It is sent for a start and for a stop
    // alike, hence the count of two after two clicks.
    QSignalSpy clicked(rig.window.get(), &WidgetLogging::captureClicked);
    rig.capture()->click();
    QCOMPARE(rig.capture()->text(), QString("Stop"));
    QCOMPARE(rig.capture()->styleSheet(), QString(stopSheet));
    QCOMPARE(clicked.count(), 1);
    rig.capture()->click();
    QCOMPARE(rig.capture()->text(), QString("Start"));
    QCOMPARE(rig.capture()->styleSheet(), QString(startSheet));
    QCOMPARE(clicked.count(), 2);

    // Here the page tells the window that acquisition was started or stopped elsewhere. The button
    // only changes its look and sends no signal, as the count of two at the end confirms; a signal
    // would go back to the page as a new press.
    rig.window->videoClicked(true);
    QCOMPARE(rig.capture()->text(), QString("Stop"));
    rig.window->videoClicked(false);
    QCOMPARE(rig.capture()->text(), QString("Start"));

    rig.settings.setFirmwareUpdating(true);
    rig.capture()->click();
    QCOMPARE(rig.capture()->text(), QString("Start"));
    QCOMPARE(clicked.count(), 2);
}

void TestRecording::freeBaseNames_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("baseName");
    // A name is free only if neither the CSV nor the description exists, so a recording never
    // shares a name with half of another. The search takes the lowest free number from 2 upwards:
    // with rec and rec_3 taken, the answer is rec_2.
    QTest::newRow("free") << QStringList{"other.csv"} << "rec";
    QTest::newRow("CSV taken") << QStringList{"rec.csv"} << "rec_2";
    QTest::newRow("description taken") << QStringList{"rec.txt"} << "rec_2";
    QTest::newRow("second taken too") << QStringList{"rec.csv", "rec.txt", "rec_2.txt"} << "rec_3";
    QTest::newRow("a gap is used") << QStringList{"rec.csv", "rec_3.csv"} << "rec_2";
}

void TestRecording::freeBaseNames()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, baseName);
    QTemporaryDir dir;
    // Empty files are enough, since only their existence counts.
    for (const QString& name : existing) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(RecordingFormat::freeBaseName(dir.path(), "rec"), baseName);
}

void TestRecording::recordingNames()
{
    WindowRig rig;
    rig.child<QLineEdit>("leFileName")->clear();
    // The recording takes its time stamp somewhere between these two readings. The second may
    // change in between, so a name with either stamp is accepted.
    const QDateTime before = QDateTime::currentDateTime();
    rig.frames(1);
    const QDateTime after = QDateTime::currentDateTime();

    const QList<Recording> recordings = rig.recordings();
    QCOMPARE(recordings.size(), 1);
    const QString name = recordings.first().baseName;
    QVERIFY2(name == "unnamed_" + RecordingFormat::timeStamp(before) ||
                 name == "unnamed_" + RecordingFormat::timeStamp(after),
             qPrintable(name));
    QCOMPARE(RecordingFormat::timeStamp(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4))), QString("2026_03_07_09_05_04"));
    // The replacement name goes into the settings, while the field the user cleared stays empty.
    QCOMPARE(rig.settings.logging.fileName(), QString("unnamed"));
    QVERIFY(rig.child<QLineEdit>("leFileName")->text().isEmpty());

    // An empty directory field records into the current directory.
    const QString previous = QDir::currentPath();
    QTemporaryDir current;
    QVERIFY(QDir::setCurrent(current.path()));
    rig.child<QLineEdit>("leFilePath")->clear();
    // The count of 1 was used up by the frame above. Without the reset, the next frame would be
    // the one that stops the recording, and nothing would be written.
    rig.window->resetCurrentIndex();
    rig.frames(1);
    // The former directory comes back before the comparisons, because a failed QCOMPARE returns at
    // once and would leave the process in a directory that is about to be removed.
    QDir::setCurrent(previous);
    QCOMPARE(recordingsIn(current.path()).size(), 1);
    QCOMPARE(recordingsIn(current.path()).first().lines(), 64);
}

void TestRecording::unlimitedBeginsNewRecording()
{
    WindowRig rig;
    rig.child<QSpinBox>("sbNumberOfPictures")->setValue(2);
    rig.frames(2);
    // Checking the box after the count was reached starts new files instead of adding to the
    // finished ones. The result is 2 and 5 samples, or 128 and 320 lines, not one recording of 7.
    // If both fall into the same second, the suffix keeps their order.
    rig.child<QCheckBox>("cbUnlimited")->setChecked(true);
    rig.frames(5);

    const QList<Recording> recordings = rig.recordings();
    QCOMPARE(recordings.size(), 2);
    QCOMPARE(recordings.at(0).samples(), 2);
    QCOMPARE(recordings.at(0).lines(), 128);
    QCOMPARE(recordings.at(1).samples(), 5);
    QCOMPARE(recordings.at(1).lines(), 320);
}

void TestRecording::failureShownOncePerRecording()
{
    WindowRig rig;
    // Puts the button into its started state before the spy exists, so the spy sees only the stop
    // that the window makes on its own.
    rig.window->videoClicked(true);
    QSignalSpy clicked(rig.window.get(), &WidgetLogging::captureClicked);
    const QString missing = rig.directory.path() + "/missing";
    rig.child<QLineEdit>("leFilePath")->setText(missing);
    rig.child<QSpinBox>("sbNumberOfPictures")->setValue(2);

    DebugLog log;
    rig.frames(2);
    // The two frames that could not be written still use up the count of 2. Acquisition is stopped
    // by the frame after the last one, not by the last one itself.
    QCOMPARE(clicked.count(), 0);
    // The frames count all the same: the third stops acquisition.
    rig.frames(1);
    QCOMPARE(clicked.count(), 1);

    QVERIFY(!rig.status()->isHidden());
    const QString shown = rig.status()->text();
    // The message names the description file together with the system's reason. It is shown and
    // logged once, although two frames failed.
    QVERIFY2(shown.startsWith("Cannot write " + missing + "/image_"), qPrintable(shown));
    QVERIFY2(shown.endsWith(".txt: No such file or directory"), qPrintable(shown));
    QCOMPARE(log.messages().filter("Cannot write").size(), 1);
    QCOMPARE(log.messages().filter("Cannot write").first(), shown);

    // The next recording into a directory that exists again loses nothing and shows nothing.
    QVERIFY(QDir().mkpath(missing));
    // Starts a new recording, which sets the frame count back and gives writing another try.
    // Frames are passed to the window directly, so the button need not be pressed again.
    rig.window->resetCurrentIndex();
    rig.frames(2);
    QVERIFY(rig.status()->isHidden());
    const QList<Recording> recordings = recordingsIn(missing);
    QCOMPARE(recordings.size(), 1);
    QCOMPARE(recordings.first().samples(), 2);
    QCOMPARE(recordings.first().lines(), 128);
    QCOMPARE(log.messages().filter("Cannot write").size(), 1);
}

void TestRecording::browseSetsDirectory()
{
    WindowRig rig;
    const QString chosen = rig.directory.path() + "/chosen";
    QVERIFY(QDir().mkpath(chosen));
    // The watcher has to exist before the click, because the click returns only after the modal
    // dialog was closed. A dialog of another kind is rejected so that the test can go on, and then
    // fails at the path checks.
    ModalWatcher watcher([&chosen](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        if (!files) {
            qobject_cast<QDialog*>(modal)->reject();
            return;
        }
        QVERIFY(files->testOption(QFileDialog::ShowDirsOnly));
        QCOMPARE(files->fileMode(), QFileDialog::Directory);
        files->setDirectory(chosen);
        // done() is protected in QFileDialog but public in QDialog. The cast makes the call
        // possible, and since the function is virtual, the file dialog's own version still runs.
        static_cast<QDialog*>(files)->done(QDialog::Accepted);
    });

    rig.child<QToolButton>("tbBrowse")->click();

    QCOMPARE(watcher.seen().size(), 1);
    QCOMPARE(rig.child<QLineEdit>("leFilePath")->text(), chosen);
    QCOMPARE(rig.settings.logging.path(), chosen);
}

void TestRecording::pictureCountStopsAfterLastFrame()
{
    PageRig rig;
    QVERIFY(rig.opened);
    rig.openLogging(rig.directory, false, 3);
    QVERIFY(rig.logging->isVisible());

    rig.capture()->click();
    QCOMPARE(rig.capture()->text(), QString("Stop"));
    QVERIFY(rig.settings.isRunning());
    QVERIFY(rig.waitStopped());
    rig.flush();

    // Three pictures need four requests, because the window stops acquisition when a frame arrives
    // after the count is complete. That fourth frame is not recorded: the file has 3 x 64 = 192
    // lines. A fifth request would mean that acquisition went on after the stop.
    QCOMPARE(rig.frames(), 4);
    const QList<Recording> recordings = recordingsIn(rig.directory);
    QCOMPARE(recordings.size(), 1);
    QCOMPARE(recordings.first().lines(), 192);
    QVERIFY(recordings.first().description.startsWith("Samples        3\nPixelfield     8x8\n"));
    QCOMPARE(rig.capture()->text(), QString("Start"));
    QCOMPARE(rig.page->findChild<QToolButton*>("pbGetVideo")->text(), QString("Start"));
}

void TestRecording::stopsAtFirstFrame_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("unlimited");
    QTest::addColumn<bool>("switches");
    // With a count of 0 the very first frame is already one too many. In the other row the count
    // plays no part, and the stop comes from both columns being switched off.
    QTest::newRow("picture count 0") << 0 << false << true;
    QTest::newRow("no content, unlimited") << 5 << true << false;
}

void TestRecording::stopsAtFirstFrame()
{
    QFETCH(int, count);
    QFETCH(bool, unlimited);
    QFETCH(bool, switches);
    PageRig rig;
    rig.openLogging(rig.directory, unlimited, count);
    rig.child<QCheckBox>("cbDistance")->setChecked(switches);
    rig.child<QCheckBox>("cbAmplitude")->setChecked(switches);

    // Starts with the page's button, so the stop has to work for a start that was not made in the
    // recording window.
    rig.page->findChild<QToolButton*>("pbGetVideo")->click();
    QVERIFY(rig.waitStopped());
    rig.flush();

    QCOMPARE(rig.frames(), 1);
    // Looks at all files, not only at CSV files, so a description left on its own would be found
    // too.
    QVERIFY(QDir(rig.directory).entryList(QDir::Files).isEmpty());
}

void TestRecording::settingsChangeBeginsNextRecording()
{
    PageRig rig;
    rig.openLogging(rig.directory, true);
    rig.capture()->click();
    QVERIFY(rig.streamFrames(3));

    ControllerIntegrationTime controller(&rig.context);
    // Changing the integration time while frames are streaming must not end acquisition, but the
    // frames after it belong to new files, since a description holds for its whole recording.
    controller.requestIntegrationTime(800);
    QVERIFY(rig.settings.isRunning());
    QVERIFY(rig.streamFrames(3));
    rig.stopAndFlush();

    const QList<Recording> recordings = recordingsIn(rig.directory);
    QCOMPARE(recordings.size(), 2);
    int samples = 0;
    for (const Recording& recording : recordings) {
        QVERIFY(recording.samples() >= 1);
        QCOMPARE(recording.lines(), 64 * recording.samples());
        samples += recording.samples();
    }
    // The samples of both recordings together equal the frames counted between start and stop. A
    // frame lost at the change, or written to both recordings, would break the sum.
    QCOMPARE(samples, rig.framesWhileStarted);
}

void TestRecording::twoRecordingsInOneSecond()
{
    PageRig rig;
    rig.openLogging(rig.directory, false, 1);
    rig.capture()->click();
    QVERIFY(rig.waitStopped());
    // Starts again as soon as the first recording has stopped, so that both normally fall into the
    // same second and compete for one name.
    rig.capture()->click();
    QVERIFY(rig.waitStopped());
    rig.flush();

    const QList<Recording> recordings = recordingsIn(rig.directory);
    QCOMPARE(recordings.size(), 2);
    for (const Recording& recording : recordings) {
        QCOMPARE(recording.samples(), 1);
        QCOMPARE(recording.lines(), 64);
    }
    // Unless a second passed between the two, the second recording took the suffix.
    const bool sameStamp = recordings.at(1).baseName.startsWith(recordings.at(0).baseName);
    // If the later name begins with the earlier one, the stamps are equal and the rest has to be
    // exactly "_2". Stamps ending in 04 and 05 are no prefix of each other, and then there is
    // nothing to check.
    QVERIFY(!sameStamp || sameSecondSuffix(recordings.at(0), recordings.at(1)));
}

void TestRecording::unwritableThenFixedDirectory()
{
    PageRig rig;
    const QString missing = rig.directory + "/missing";
    rig.openLogging(missing, true);
    // The log is opened before the start, so it also catches a message caused by the first frame.
    DebugLog log;
    rig.capture()->click();
    QVERIFY(rig.streamFrames(3));
    rig.stopAndFlush();
    auto* status = rig.child<QLabel>("lStatus");
    QVERIFY(!status->isHidden());
    QVERIFY2(status->text().startsWith("Cannot write " + missing + "/"), qPrintable(status->text()));
    QCOMPARE(log.messages().filter("Cannot write").size(), 1);

    QVERIFY(QDir().mkpath(missing));
    // The first run counted its frames although none could be written. The counter is set back so
    // that it matches the second run alone.
    rig.framesWhileStarted = 0;
    rig.capture()->click();
    QVERIFY(rig.streamFrames(3));
    rig.stopAndFlush();

    QVERIFY(status->isHidden());
    const QList<Recording> recordings = recordingsIn(missing);
    QCOMPARE(recordings.size(), 1);
    QCOMPARE(recordings.first().samples(), rig.framesWhileStarted);
    QCOMPARE(recordings.first().lines(), 64 * rig.framesWhileStarted);
    QCOMPARE(log.messages().filter("Cannot write").size(), 1);
}

void TestRecording::oneFrameConnectionOverStarts()
{
    PageRig rig;
    rig.openLogging(rig.directory, true);
    auto* pageButton = rig.page->findChild<QToolButton*>("pbGetVideo");
    QList<int> framesPerStart;
    for (int start = 0; start < 3; ++start) {
        // Each start is counted on its own, because each one makes its own recording.
        rig.framesWhileStarted = 0;
        // Both buttons start and stop, and each follows the other.
        QToolButton* button = start % 2 == 0 ? rig.capture() : pageButton;
        button->click();
        QCOMPARE(rig.capture()->text(), QString("Stop"));
        QCOMPARE(pageButton->text(), QString("Stop"));
        QVERIFY(rig.streamFrames(2));
        button->click();
        // The answer to the last request arrives during the flush, when acquisition is already
        // stopped, so it is neither counted nor recorded.
        rig.flush();
        QCOMPARE(rig.capture()->text(), QString("Start"));
        framesPerStart.append(rig.framesWhileStarted);
    }

    const QList<Recording> recordings = recordingsIn(rig.directory);
    QCOMPARE(recordings.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Had a stop left the window connected, the next start would connect it a second time and
        // each frame would be recorded twice. The sample count would then exceed the number of
        // frames that arrived.
        QCOMPARE(recordings.at(i).samples(), framesPerStart.at(i));
        QCOMPARE(recordings.at(i).lines(), 64 * framesPerStart.at(i));
    }
    // Stopped, the window is detached.
    QVERIFY(!QObject::disconnect(&rig.context.device, &ComLib::Communication_IF::receivedDistanceAmplitude, rig.logging,
                                 &WidgetLogging::getDistanceAmplitude));
}

void TestRecording::stoppedRecordingTakesNoFrames_data()
{
    QTest::addColumn<bool>("unlimited");
    QTest::newRow("picture count reached") << false;
    QTest::newRow("unlimited") << true;
}

// A frame that arrives after the stop (the answer still in flight, or one another page asks for, as the
// calibration does) neither joins the finished recording nor starts acquisition again.
void TestRecording::stoppedRecordingTakesNoFrames()
{
    QFETCH(bool, unlimited);
    PageRig rig;
    rig.openLogging(rig.directory, unlimited, 2);
    rig.capture()->click();
    // The limited recording ends by itself after two frames. The unlimited one has to be stopped
    // by hand, and three requests make sure that at least two frames were recorded before that.
    if (unlimited) {
        QVERIFY(rig.streamFrames(3));
        rig.capture()->click();
    }
    QVERIFY(rig.waitStopped());
    rig.flush();
    // Keeps the contents, not only the counts, so that a description rewritten with the same
    // number of samples would also be noticed if its text differed.
    const QList<Recording> before = recordingsIn(rig.directory);
    QCOMPARE(before.size(), 1);
    QVERIFY(before.first().samples() >= 2);
    rig.module().clearLog();

    // Asks for one frame outside acquisition. The flush then waits for the answer, so the frame
    // has arrived before the checks begin.
    rig.context.device.getDistanceAmplitude();
    rig.flush();

    QVERIFY(!rig.settings.isRunning());
    QCOMPARE(rig.capture()->text(), QString("Start"));
    QCOMPARE(rig.page->findChild<QToolButton*>("pbGetVideo")->text(), QString("Start"));
    // The log was cleared above, so it holds just this one request and the command of the flush. A
    // second 28 would mean that the late frame had set acquisition going again.
    QCOMPARE(describeCommands(rig.module()), (QStringList{"28", "40 1"}));
    const QList<Recording> after = recordingsIn(rig.directory);
    QCOMPARE(after.size(), 1);
    QCOMPARE(after.first().csv, before.first().csv);
    QCOMPARE(after.first().description, before.first().description);
}

void TestRecording::captureInert_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("started");
    QTest::newRow("firmware update, stopped") << "firmware update" << false;
    QTest::newRow("firmware update, started") << "firmware update" << true;
    QTest::newRow("fields locked, stopped") << "fields locked" << false;
    QTest::newRow("fields locked, started") << "fields locked" << true;
    QTest::newRow("calibration, stopped") << "calibration" << false;
    QTest::newRow("calibration, started") << "calibration" << true;
}

// The capture button starts or stops nothing, and keeps its look, while a firmware update or a calibration
// runs or while the fields are locked, as the live page's button does.
void TestRecording::captureInert()
{
    QFETCH(QString, cause);
    QFETCH(bool, started);
    PageRig rig;
    rig.openLogging(rig.directory, true);
    auto* pageButton = rig.page->findChild<QToolButton*>("pbGetVideo");
    if (started) {
        rig.capture()->click();
        QVERIFY(rig.streamFrames(2));
    }
    // Switches the chosen cause on or off. The same lambda is used at the end to lift the cause
    // again.
    const auto setCause = [&rig, &cause](bool on) {
        if (cause == "firmware update")
            rig.settings.setFirmwareUpdating(on);
        else if (cause == "calibration")
            rig.settings.setCalibrationRunning(on);
        else
            rig.settings.setFieldsLocked(on);
    };
    const QString look = started ? "Stop" : "Start";
    const QString sheet = started ? stopSheet : startSheet;

    setCause(true);
    // Locked fields disable the button, and Qt ignores click() on a disabled button. During a
    // firmware update or a calibration the button stays enabled, so there the click gets through
    // and has to be turned down by the window.
    rig.capture()->click();

    QCOMPARE(rig.settings.isRunning(), started);
    QCOMPARE(rig.capture()->text(), look);
    QCOMPARE(rig.capture()->styleSheet(), sheet);
    QCOMPARE(pageButton->text(), look);
    // Locked fields lock both buttons.
    QCOMPARE(rig.capture()->isEnabled(), cause != "fields locked");
    QCOMPARE(pageButton->isEnabled(), cause != "fields locked");
    if (started) {
        // The recording goes on into the same files.
        const int before = recordingsIn(rig.directory).value(0).samples();
        // Tries again while the event loop runs, until at least two more frames are in the file:
        // from 2 samples it waits for 4. The list of one recording then shows that the ignored
        // click did not begin a new one.
        QTRY_VERIFY(recordingsIn(rig.directory).value(0).samples() > before + 1);
        QCOMPARE(recordingsIn(rig.directory).size(), 1);
    } else {
        rig.flush();
        // Only the command of the flush was sent. A start would have added a 28.
        QCOMPARE(describeCommands(rig.module()), QStringList{"40 1"});
        QVERIFY(QDir(rig.directory).entryList(QDir::Files).isEmpty());
    }

    // The cause has to be lifted before the stop below, because otherwise that click would be
    // ignored as well and acquisition would go on.
    setCause(false);
    QVERIFY(rig.capture()->isEnabled());
    if (started)
        rig.stopAndFlush();
}

// The window's own stop at the picture count is no press of the user's: it stops acquisition while the
// fields, and the capture button with them, are locked.
void TestRecording::pictureCountStopsWhileLocked()
{
    PageRig rig;
    rig.openLogging(rig.directory, false, 3);
    rig.capture()->click();
    // From here on the button is disabled. If the window stopped itself by clicking its own
    // button, nothing would happen and the wait below would run out.
    rig.settings.setFieldsLocked(true);

    QVERIFY(rig.waitStopped());
    rig.flush();

    // The same numbers as without the lock: three recorded frames and a fourth that triggers the
    // stop.
    QCOMPARE(rig.frames(), 4);
    const QList<Recording> recordings = recordingsIn(rig.directory);
    QCOMPARE(recordings.size(), 1);
    QCOMPARE(recordings.first().samples(), 3);
    QCOMPARE(rig.capture()->text(), QString("Start"));
    QCOMPARE(rig.page->findChild<QToolButton*>("pbGetVideo")->text(), QString("Start"));
    rig.settings.setFieldsLocked(false);
}

void TestRecording::closingDetachesFromFrames()
{
    PageRig rig;
    rig.openLogging(rig.directory, true);
    rig.capture()->click();
    QVERIFY(rig.streamFrames(3));

    // Closing ends the recording but not acquisition. The sample count is read right after it, and
    // the frames that stream in later must leave it unchanged.
    rig.logging->close();
    const int recorded = recordingsIn(rig.directory).value(0).samples();
    QVERIFY(recorded >= 1);
    // Acquisition goes on into the view alone.
    QVERIFY(rig.settings.isRunning());
    QVERIFY(rig.streamFrames(3));
    // Acquisition is still running, so the page's button is in its started state and this click
    // stops it.
    rig.page->findChild<QToolButton*>("pbGetVideo")->click();
    rig.flush();
    QCOMPARE(recordingsIn(rig.directory).size(), 1);
    QCOMPARE(recordingsIn(rig.directory).first().samples(), recorded);
}

void TestRecording::logActionOfMainWindow()
{
    ModuleFixture fixture;
    ApplicationContext context;
    const QWidgetList before = QApplication::topLevelWidgets();
    DialogConnect dialog(&context, nullptr);
    QCOMPARE(dialog.findDevices(), 1);
    auto window = std::make_unique<WindowMain>(&context, false, false, false, nullptr);
    const QList<QPointer<QWidget>> windows = ownerlessWindowsSince(before);
    window->show();
    auto* startButton = window->findChild<QToolButton*>("pbGetVideo");
    QAction* logAction = window->findChild<QAction*>("actionLog");
    QVERIFY(logAction->isVisible());
    startButton->click();
    QVERIFY(context.settings.isRunning());

    // Opening the recording window stops the running acquisition, so a recording begins only with
    // a start made afterwards.
    logAction->trigger();

    QVERIFY(!context.settings.isRunning());
    QCOMPARE(startButton->text(), QString("Start"));
    // The request in flight at the stop is answered before the next start.
    context.device.setChipEnable(true);
    WidgetLogging* logging = loggingWindowOf(windows);
    QVERIFY(logging && logging->isVisible());
    QCOMPARE(logging->windowTitle(), QString("Logging"));

    const QString directory = fixture.tempPath() + "/recordings";
    QVERIFY(QDir().mkpath(directory));
    logging->findChild<QLineEdit*>("leFilePath")->setText(directory);
    // Five pictures of 64 pixels give the 320 lines checked below.
    logging->findChild<QSpinBox*>("sbNumberOfPictures")->setValue(5);
    logging->findChild<QToolButton*>("tbCapture")->click();
    QVERIFY(QTest::qWaitFor([&] { return !context.settings.isRunning(); }, 5000));
    // Lets events that are still pending, repaints among them, be handled before the picture is
    // taken.
    QTest::qWait(0);
    saveScreenshot({logging}, "recording-window.png");

    const QList<Recording> recordings = recordingsIn(directory);
    QCOMPARE(recordings.size(), 1);
    QCOMPARE(recordings.first().samples(), 5);
    QCOMPARE(recordings.first().lines(), 320);

    // The main window goes before the windows it leaves behind, and these before the context,
    // which is destroyed last when the function returns. Pointers to windows already gone are null
    // by then.
    window.reset();
    for (const QPointer<QWidget>& left : windows)
        delete left.data();
}

// Supplies main() with the application object that widgets need. The test class is declared in a
// source file and not in a header, so its meta-object code has to be included after it.
QTEST_MAIN(TestRecording)

#include "tst_recording.moc"
