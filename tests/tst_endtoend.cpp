/*
 * Runs the program as a process of its own and judges it from outside: by its windows, the
 * commands the simulated module logs, its output, its exit status and the configuration file it
 * leaves. ProgramHarness carries this state for one test, and the order matters: module and
 * configuration have to be in place before the program starts. Windows are found by their title
 * and buttons by their colour, so a changed title or colour breaks these tests.
 */
#include "ProgramHarness.h"
#include "Resources.h"
#include "Screenshot.h"

#include <QFile>
#include <QtTest>

namespace {

// The main window shows this colour while a stream can be started and stopRed while one runs, so
// the colours serve both to find the button and to tell the state.
const QColor startGreen(84, 141, 105);
const QColor stopRed(251, 34, 50);

// The default imager configuration in meter mode, so that Start streams into the imager view.
QByteArray meterModeConfiguration()
{
    QFile file(":/config/Kestrova_TM5570_frame_settings_default.xml");
    file.open(QIODevice::ReadOnly);
    QByteArray xml = file.readAll();
    // The replacement needs the exact line break and indentation of the resource. Without a match
    // the text comes back unchanged, which is why the caller looks for the off state.
    return xml.replace("<is_developer>\n        <state>on</state>", "<is_developer>\n        <state>off</state>");
}

int countOf(const QStringList& commands, const QString& command)
{
    return int(commands.count(command));
}

}

// The real program, started as a user starts it, against the simulator executable.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startStreamScreenshotClose();
    void noModuleEndsWithStatusZero();
    void cancelledBootloaderChoiceEndsWithStatusZero();
};

void TestEndToEnd::initTestCase()
{
    // Must run before the first test, since the default configuration is read from a resource
    // path.
    initResources();
}

void TestEndToEnd::startStreamScreenshotClose()
{
    ProgramHarness harness;
    QVERIFY(harness.startModule());
    const QByteArray configuration = meterModeConfiguration();
    QVERIFY(configuration.contains("<state>off</state>"));
    harness.writeLastConfiguration(configuration);
    QVERIFY(harness.startProgram());

    const ProgramHarness::WindowId mainWindow = harness.waitForWindow("Kestrova TOF", 20000);
    QVERIFY2(mainWindow, qPrintable(harness.programOutput()));
    const QStringList startup = harness.moduleCommands();
    // Code 49 is the release request and 40 switches the chip enable, here with argument 1: the
    // scan's probe, the enabling and the reading of the release, in this order.
    QCOMPARE(startup.mid(0, 3), (QStringList{"49", "40 1", "49"}));
    // 4A belongs to the streaming loop, which must not begin before Start is clicked.
    QVERIFY(!startup.contains("4A"));

    // Clicks once the button is painted (a QTRY condition may be evaluated more than once).
    QTRY_VERIFY_WITH_TIMEOUT(harness.showsColour(mainWindow, startGreen), 10000);
    QVERIFY(harness.clickColour(mainWindow, startGreen));
    const ProgramHarness::WindowId imagerView = harness.waitForWindow("Kestrova TM5570 TOF Imager", 10000);
    QVERIFY(imagerView);
    // Fifty entries of 28, each with its 4A, give the 100 loop commands asked for below.
    QTRY_VERIFY_WITH_TIMEOUT(countOf(harness.moduleCommands(), "28") >= 50, 15000);
    // Raised windows repaint what was covered; the streaming view repaints with every frame.
    harness.raise(imagerView);
    QTRY_VERIFY_WITH_TIMEOUT(harness.showsColour(mainWindow, stopRed), 10000);
    // The union of both rectangles, so that one picture holds both windows.
    const QRect area = harness.windowArea(mainWindow) | harness.windowArea(imagerView);
    const QString screenshot = saveScreenshot(area, "endtoend_imager.png");
    QVERIFY(!screenshot.isEmpty());
    qInfo() << "screenshot" << screenshot;
    QVERIFY(harness.clickColour(mainWindow, stopRed));

    // With the prepared file gone, the file read at the end can only have been written by the
    // program afterwards.
    QFile::remove(harness.lastConfigurationPath());
    harness.requestClose(mainWindow);
    QVERIFY(harness.waitForProgramEnd(15000));
    QCOMPARE(harness.programExitStatus(), QProcess::NormalExit);
    QCOMPARE(harness.programExitCode(), 0);
    const QString output = harness.programOutput();
    QVERIFY(output.contains("WindowMain destroyed"));
    QVERIFY(output.contains("***ApplicationContext destroyed"));

    const QStringList commands = harness.moduleCommands();
    // The chip enable taken at the start is given back as the very last command.
    QCOMPARE(commands.last(), QString("40 0"));
    // Cuts off the startup commands and the final one: with 3 at startup and 104 in all, mid(3,
    // 100) remains.
    const QStringList loop = commands.mid(startup.size(), commands.size() - startup.size() - 1);
    QVERIFY(loop.size() >= 100);
    // Even positions must hold 4A and odd ones 28, so a repeated, lost or foreign command anywhere
    // in the stream fails.
    for (int i = 0; i < loop.size(); ++i)
        QCOMPARE(loop.at(i), QString(i % 2 == 0 ? "4A" : "28"));

    QFile last(harness.lastConfigurationPath());
    QVERIFY(last.open(QIODevice::ReadOnly));
    const QByteArray saved = last.readAll();
    QVERIFY(saved.startsWith("<?xml"));
    // The mode set before the start has survived loading and saving; the closing tag below shows
    // that the file was written to its end.
    QVERIFY(saved.contains("<is_developer>\n        <state>off</state>"));
    QVERIFY(saved.trimmed().endsWith("</config>"));
}

void TestEndToEnd::noModuleEndsWithStatusZero()
{
    ProgramHarness harness;
    QVERIFY(harness.startProgram());
    const ProgramHarness::WindowId message = harness.waitForWindow("Failed", 20000);
    QVERIFY2(message, qPrintable(harness.programOutput()));
    // A wait of 0 ms looks just once: the main window must not exist beside the message.
    QVERIFY(!harness.waitForWindow("Kestrova TOF", 0));
    harness.requestClose(message);
    QVERIFY(harness.waitForProgramEnd(15000));
    QCOMPARE(harness.programExitStatus(), QProcess::NormalExit);
    QCOMPARE(harness.programExitCode(), 0);
    // Wider than a search for the destroyed message: no output may mention the main window at all.
    QVERIFY(!harness.programOutput().contains("WindowMain"));
}

// Qt takes its own options out first; the three words that remain ask for the bootloader, whose
// file choice comes first at every start. Cancelling it ends the program before any port is used.
void TestEndToEnd::cancelledBootloaderChoiceEndsWithStatusZero()
{
    ProgramHarness harness;
    // A module is available on purpose; otherwise the empty command log below would prove nothing.
    QVERIFY(harness.startModule());
    QVERIFY(harness.startProgram({"-platform", "xcb", "cmd", "calibration", "bootloader"}));
    const ProgramHarness::WindowId fileChoice = harness.waitForWindow("Open Bootloader", 20000);
    QVERIFY2(fileChoice, qPrintable(harness.programOutput()));
    harness.requestClose(fileChoice);
    QVERIFY(harness.waitForProgramEnd(15000));
    QCOMPARE(harness.programExitStatus(), QProcess::NormalExit);
    QCOMPARE(harness.programExitCode(), 0);
    QVERIFY(harness.moduleCommands().isEmpty());
    QVERIFY(!harness.programOutput().contains("WindowMain"));
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
