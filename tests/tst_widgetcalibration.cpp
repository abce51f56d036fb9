#include "ApplicationContext.h"
#include "ArchiveReader.h"
#include "CalibrationConsole.h"
#include "CalibrationImage.h"
#include "FileChoice.h"
#include "InfoDRNUCurve.h"
#include "LinkTestSupport.h"
#include "LivePageUser.h"
#include "ModalWatcher.h"
#include "ModuleFixture.h"
#include "OwnerlessWindows.h"
#include "ReportingDevice.h"
#include "Resources.h"
#include "RigScene.h"
#include "StandInTool.h"
#include "SteppingClock.h"
#include "SettingsManager.h"
#include "WidgetCalibration.h"
#include "WidgetCommands.h"
#include "WidgetSaveLoad.h"
#include "WidgetView.h"
#include "WireLog.h"
#include "WorkingDirectory.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <cmath>
#include <functional>
#include <memory>

using Product = SimulatedModule::Product;
Q_DECLARE_METATYPE(Product)

namespace {

const QString whiteConsole = "QPlainTextEdit{color: #ffffff; background-color: #303030; "
                             "selection-background-color: #606060; selection-color: #ffffff;}";
const QString greenConsole = "QPlainTextEdit{color: #00ff00; background-color: #303030; "
                             "selection-background-color: #606060; selection-color: #ffffff;}";
const QString redConsole = "QPlainTextEdit{color: #ff0000; background-color: #303030; "
                           "selection-background-color: #606060; selection-color: #ffffff;}";
const StLinkTool::Limits shortLimits{30000, 1000, 1500};

// The page on a module of the rig, found by the scan as the program finds it, through the context's
// own device link or through one that reports another product and identifiers; a clock that moves on by a
// second at every reading, and a private working directory for the records.
struct PageRig
{
    explicit PageRig(Product product = Product::Imager, bool reporting = false, bool bootloaderMode = false,
                     const CalibrationScene::Setup& setup = CalibrationScene::Setup())
        : fixture(product), device(product), scene(new RigScene(setup)),
          page(reporting ? new WidgetCalibration(&context, &device, bootloaderMode)
                         : new WidgetCalibration(&context, bootloaderMode)),
          clock(new SteppingClock(1000)), console(page->calibrationController())
    {
        fixture.module().setScene(std::unique_ptr<ModuleScene>(scene));
        page->calibrationController().setClock(std::unique_ptr<CalibrationClock>(clock));
        page->setToolLimits(shortLimits);
        context.settings.setShortCalibration(true);
        page->show();
    }

    QToolButton* button(const char* name) const { return page->findChild<QToolButton*>(name); }
    QPlainTextEdit* consoleEdit() const { return page->findChild<QPlainTextEdit*>("peConsole"); }
    QStringList consoleLines() const { return consoleEdit()->toPlainText().split('\n'); }
    void pressCalibration() { button("pbCalibration")->click(); }
    QStringList wire() { return describeCommands(fixture.module()); }

    DebugLog debugLines;
    WorkingDirectory work;
    ModuleFixture fixture;
    ApplicationContext context;
    ReportingDevice device;
    RigScene* scene;
    std::unique_ptr<WidgetCalibration> page;
    SteppingClock* clock;
    CalibrationConsole console;
};

using UserSettings = std::function<void(Settings&)>;

// The live page, the console and the save/load window beside the calibration page on one context, built
// and wired as the main window does: the settings the user had come first (the panels read them when they
// are built), the module is open before the live page is built, and the calibration page's stopVideo reaches
// the live page. The live page leaves its view and recording windows alive; they go before the context.
// On the range product the page reports the product through a link of its own and the live page is left
// out: this system's identification takes every module for the imager, and the module opens on one link.
// Every modal window is answered: a file dialog with chosenFile, any other by closing it, after beforeAnswer.
struct LiveRig
{
    explicit LiveRig(Product product = Product::Imager, const UserSettings& userSettings = nullptr,
                     bool bootloaderMode = false)
        : rig(product, product == Product::Range, bootloaderMode)
    {
        Settings& settings = rig.context.settings;
        settings.modulation.addFrequency("10 MHz", 10000000);
        settings.modulation.addFrequency("20 MHz", 20000000);
        if (userSettings)
            userSettings(settings);
        if (product == Product::Imager) {
            rig.context.device.getDeviceList();
            opened = rig.context.device.openDevice(0);
            const QWidgetList before = QApplication::topLevelWidgets();
            live = std::make_unique<WidgetView>(&rig.context);
            windows = ownerlessWindowsSince(before);
            QObject::connect(rig.page.get(), &WidgetCalibration::stopVideo, live.get(), &WidgetView::stopVideo);
            live->show();
        }
        commands = std::make_unique<WidgetCommands>(&rig.context);
        saveLoad = std::make_unique<WidgetSaveLoad>(&rig.context, &manager);
        rig.fixture.module().clearLog();
    }

    ~LiveRig()
    {
        saveLoad.reset();
        commands.reset();
        live.reset();
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
    }

    QToolButton* startButton() const { return live->findChild<QToolButton*>("pbGetVideo"); }
    int received() { return rig.fixture.module().receivedFrames().size(); }
    // As the main window's Save/Load action: acquisition stops, the window shows.
    void pressSaveLoad(const char* button)
    {
        if (live)
            live->stopVideo();
        saveLoad->show();
        saveLoad->findChild<QToolButton*>(button)->click();
    }

    PageRig rig;
    bool opened = false;
    std::unique_ptr<WidgetView> live;
    QList<QPointer<QWidget>> windows;
    std::unique_ptr<WidgetCommands> commands;
    SettingsManager manager{&rig.context};
    std::unique_ptr<WidgetSaveLoad> saveLoad;
    QString chosenFile;
    std::function<void()> beforeAnswer;
    ModalWatcher watcher{[this](QWidget* modal) {
        if (beforeAnswer)
            beforeAnswer();
        chooseFile(chosenFile)(modal);
    }};
};

// A copy of the product's default configuration with another integration time.
QString otherConfiguration(LiveRig& live)
{
    return live.rig.work.writeFile("other.xml",
                                   defaultConfigurationWithTime(live.rig.context.settings.moduleIndex(), 777));
}

using Control = std::function<void(LiveRig&)>;

Control onLivePage(const PageAction& action)
{
    return [action](LiveRig& live) { action(live.live.get()); };
}

Control pressSaveLoad(const char* button, const std::function<QString(LiveRig&)>& chosenFile = nullptr)
{
    return [button, chosenFile](LiveRig& live) {
        if (chosenFile)
            live.chosenFile = chosenFile(live);
        live.pressSaveLoad(button);
    };
}

// Lines for the test's output, written once the rig, whose debug log takes every message, is gone.
struct LaterOutput
{
    ~LaterOutput()
    {
        for (const QString& line : lines)
            qInfo().noquote() << line;
    }

    QStringList lines;
};

// The page in bootloader mode with the stand-in tool in that mode and no module to connect to.
struct ToolRig
{
    explicit ToolRig(const QString& mode) : rig(Product::Imager, false, true)
    {
        rig.fixture.module().stop();
        tool.setMode(mode);
        rig.context.settings.setBootloaderPath(tool.imagePath());
    }

    PageRig rig;
    StandInTool tool;
    ModalWatcher watcher;
};

InfoDRNUCurve* shownCurveWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* curves = qobject_cast<InfoDRNUCurve*>(window))
            if (curves->isVisible())
                return curves;
    return nullptr;
}

// The curves the plot draws, by their number (the green part of the pen is four times it).
QMap<int, QVector<QPointF>> drawnCurves(InfoDRNUCurve* window)
{
    QMap<int, QVector<QPointF>> drawn;
    const QwtPlot* plot = window->findChild<QwtPlot*>();
    for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
        const auto* curve = static_cast<QwtPlotCurve*>(item);
        QVector<QPointF> samples;
        for (size_t i = 0; i < curve->dataSize(); ++i)
            samples.append(curve->sample(int(i)));
        drawn.insert(curve->pen().color().green() / 4, samples);
    }
    return drawn;
}

using Step = std::function<void(PageRig&)>;

}

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Control)

class TestWidgetCalibration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formAndCurveWindow_data();
    void formAndCurveWindow();
    void calibrationRunsTheProcedureOfTheProduct_data();
    void calibrationRunsTheProcedureOfTheProduct();
    void runThatFailsEndsRed_data();
    void runThatFailsEndsRed();
    void chipCheck_data();
    void chipCheck();
    void bootloaderModeLoadsFirst_data();
    void bootloaderModeLoadsFirst();
    void fullChipErase_data();
    void fullChipErase();
    void showCurveAfterACalibration_data();
    void showCurveAfterACalibration();
    void showCurveTruncatesToWholeMillimetres();
    void showCurveBeforeAnyCalibration_data();
    void showCurveBeforeAnyCalibration();
    void inertDuringFirmwareUpdate_data();
    void inertDuringFirmwareUpdate();
    void liveStartRefusedDuringRun_data();
    void liveStartRefusedDuringRun();
    void controlsLeaveTheRunAlone_data();
    void controlsLeaveTheRunAlone();
    void settingsFieldsLockedForTheRun_data();
    void settingsFieldsLockedForTheRun();
    void eraseDoesNothingDuringRun();
    void destructorWritesDebugLines();
};

void TestWidgetCalibration::initTestCase()
{
    initResources();
}

void TestWidgetCalibration::formAndCurveWindow_data()
{
    QTest::addColumn<bool>("bootloaderMode");
    QTest::newRow("normal") << false;
    QTest::newRow("bootloader mode") << true;
}

void TestWidgetCalibration::formAndCurveWindow()
{
    QFETCH(bool, bootloaderMode);
    ApplicationContext context;
    WidgetCalibration page(&context, bootloaderMode);
    QCOMPARE(page.objectName(), QString("WidgetCalibration"));
    QCOMPARE(page.windowTitle(), QString("Form"));
    QCOMPARE(page.findChild<QLabel*>("lTitle")->text(), QString("Calibration"));
    QStringList texts;
    for (const char* name : {"pbCalibration", "tbErase", "tbCancelCalibration", "tbShowDRNUCurve"})
        texts << page.findChild<QToolButton*>(name)->text();
    QCOMPARE(texts, (QStringList{"Calibration", "Full chip erase", "Cancel", "Show Curve"}));
    QCOMPARE(page.findChild<QToolButton*>("tbErase")->isEnabled(), bootloaderMode);
    QCOMPARE(page.findChild<QCheckBox*>("cbFullChipErase")->isEnabled(), bootloaderMode);
    QCOMPARE(page.findChild<QCheckBox*>("cbFullChipErase")->text(), QString("Full chip erase"));
    const auto* console = page.findChild<QPlainTextEdit*>("peConsole");
    QVERIFY(console->isUndoRedoEnabled());
    QCOMPARE(console->font().family(), QString("Arial"));
    QVERIFY(console->font().bold());

    InfoDRNUCurve* curves = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        curves = curves ? curves : qobject_cast<InfoDRNUCurve*>(window);
    QVERIFY(curves);
    QVERIFY(!curves->isVisible());
    QCOMPARE(curves->objectName(), QString("InfoDRNUCurve"));
    QCOMPARE(curves->windowTitle(), QString("DRNU Average"));
    QVERIFY(!curves->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(curves->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!curves->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    const QwtPlot* plot = curves->findChild<QwtPlot*>();
    QCOMPARE(plot->axisTitle(QwtPlot::yLeft).text(), QString("distance correction [mm]"));
    QCOMPARE(plot->axisTitle(QwtPlot::xBottom).text(), QString("dll step #"));
    QVERIFY(plot->itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty());
    QCOMPARE(plot->itemList(QwtPlotItem::Rtti_PlotGrid).size(), 1);
}

void TestWidgetCalibration::calibrationRunsTheProcedureOfTheProduct_data()
{
    QTest::addColumn<Product>("product");
    QTest::addColumn<bool>("reporting");
    QTest::addColumn<bool>("shortCalibration");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("preheats");
    QTest::addColumn<int>("restarts");
    QTest::addColumn<QString>("record");
    // This system's link identifies every module as the imager and writes no chip identifiers.
    QTest::newRow("imager, short calibration")
        << Product::Imager << false << true << 2 << 1 << 0 << "DAT_240305_0907_C00000_W00000_QUADRA_calibration.json";
    QTest::newRow("imager, the calibration settings")
        << Product::Imager << false << false << 3 << 1 << 1 << "DAT_240305_0907_C00000_W00000_QUADRA_calibration.json";
    QTest::newRow("range product, short calibration")
        << Product::Range << true << true << 2 << 1 << 0 << "DAT_240305_0907_C00012_W00345_LINEA_calibration.json";
}

// Short calibration takes 2 frames, no preheat and no temperature rule whatever the settings say; the
// settings here ask for 3 frames, no long preheat and the temperature rule, which restarts once.
void TestWidgetCalibration::calibrationRunsTheProcedureOfTheProduct()
{
    QFETCH(Product, product);
    QFETCH(bool, reporting);
    QFETCH(bool, shortCalibration);
    QFETCH(int, frames);
    QFETCH(int, preheats);
    QFETCH(int, restarts);
    QFETCH(QString, record);
    CalibrationScene::Setup setup;
    setup.temperatureJumpAfterReads = 20;
    PageRig rig(product, reporting, false, setup);
    Settings& settings = rig.context.settings;
    settings.setShortCalibration(shortCalibration);
    settings.setCalibrationNumberFrames(3);
    settings.setCalibrationUsePreheat(shortCalibration);
    settings.setCalibrationControlTemperature(true);
    settings.setModuleIndex(product == Product::Imager ? 1 : 0);
    settings.intTime.setIntegrationTime(640);
    settings.intTime.setAutomatic(false);
    settings.modulation.setFrequencyIndex(0);
    QSignalSpy stops(rig.page.get(), &WidgetCalibration::stopVideo);

    rig.pressCalibration();
    QCOMPARE(stops.count(), 1);
    QCOMPARE(rig.console.printed.last(), QString("Calibration finished"));
    QCOMPARE(rig.consoleEdit()->styleSheet(), greenConsole);
    QVERIFY(rig.button("pbCalibration")->isEnabled());
    QVERIFY(!settings.isCalibrationRunning());
    QCOMPARE(rig.console.printed.first(), QString("Connect device"));
    QCOMPARE(rig.console.printed.count("# preheat finished"), preheats);
    QCOMPARE(rig.console.printed.filter("too big! Restart!").size(), restarts);
    // Each replacing line took the place of the last one on the console.
    QCOMPARE(rig.consoleLines(), rig.console.shown.join('\n').split('\n'));
    QVERIFY(!rig.consoleLines().contains("start preheat"));
    // The console shows its last line.
    const QScrollBar* scroll = rig.consoleEdit()->verticalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    QCOMPARE(scroll->value(), scroll->maximum());
    QCOMPARE(rig.consoleLines().filter("preHeat time remaining").size(), 1);

    const QJsonObject stored = unzippedJsonObject(rig.work.filePath("CalibrationData/" + record + ".zip"), record);
    QCOMPARE(stored["temperature20Raw"].toArray().size(), frames);
    // The live settings go back to the module after the run.
    const QStringList commands = rig.wire();
    QCOMPARE(commands.mid(commands.size() - 3), (QStringList{"00 0 640", "07 0 200", "05 0"}));
}

void TestWidgetCalibration::runThatFailsEndsRed_data()
{
    QTest::addColumn<Step>("prepare");
    QTest::addColumn<QStringList>("lastLines");
    QTest::newRow("cancelled in the sweep") << Step([](PageRig& rig) {
        rig.console.onLine("dll step set to: 4", [&rig] { rig.button("tbCancelCalibration")->click(); });
    }) << QStringList{"Calibration is breaked !!!", "Calibration breaked!!!"};
    QTest::newRow("record not written") << Step([](PageRig& rig) { rig.work.writeFile("CalibrationData"); })
                                        << QStringList{"Calibration record not written: "};
    QTest::newRow("verification outside")
        << Step([](PageRig& rig) { rig.clock->onWait = [&rig] { rig.scene->shiftMm = 100.0; }; })
        << QStringList{"dll step set to: 0"};
    QTest::newRow("no module") << Step([](PageRig& rig) { rig.fixture.module().stop(); })
                               << QStringList{"Connect device", "Device is not connected!!!"};
}

// A run that does not end with a written record ends red, and the button can be pressed again.
void TestWidgetCalibration::runThatFailsEndsRed()
{
    QFETCH(Step, prepare);
    QFETCH(QStringList, lastLines);
    PageRig rig;
    prepare(rig);
    rig.pressCalibration();
    const QStringList lines = rig.consoleLines();
    for (int i = 0; i < lastLines.size(); ++i)
        QVERIFY2(lines.at(lines.size() - lastLines.size() + i).startsWith(lastLines.at(i)),
                 qPrintable(lines.join('\n')));
    QVERIFY(!lines.contains("Calibration finished"));
    QCOMPARE(rig.consoleEdit()->styleSheet(),
             lastLines.last() == "Device is not connected!!!" ? whiteConsole : redConsole);
    QVERIFY(rig.button("pbCalibration")->isEnabled());
    QVERIFY(!rig.context.settings.isCalibrationRunning());
}

void TestWidgetCalibration::chipCheck_data()
{
    QTest::addColumn<bool>("reporting");
    QTest::addColumn<int>("chipId");
    QTest::addColumn<int>("waferId");
    QTest::addColumn<bool>("passes");
    QTest::newRow("both 0") << true << 0 << 0 << false;
    QTest::newRow("both 0xFFFF") << true << 0xFFFF << 0xFFFF << false;
    QTest::newRow("chip 0, wafer 5") << true << 0 << 5 << true;
    QTest::newRow("chip 0xFFFF, wafer 0") << true << 0xFFFF << 0 << true;
    QTest::newRow("chip 7, wafer 7") << true << 7 << 7 << true;
    // This system's link writes no identifiers: the check passes and the record carries 0 and 0.
    QTest::newRow("nothing written") << false << 0 << 0 << true;
}

// A passing check goes on to the procedure, stopped here by a time below the limit.
void TestWidgetCalibration::chipCheck()
{
    QFETCH(bool, reporting);
    QFETCH(int, chipId);
    QFETCH(int, waferId);
    QFETCH(bool, passes);
    PageRig rig(Product::Imager, reporting);
    rig.device.reportedChipId = uint16_t(chipId);
    rig.device.reportedWaferId = uint16_t(waferId);
    rig.context.settings.setIntTimeFrameMin(1000);
    rig.pressCalibration();
    const QStringList expected = passes ? QStringList{"Connect device", QString::asprintf("chipID:  %5d", chipId),
                                                      QString::asprintf("waferID: %5d", waferId)}
                                        : QStringList{"Connect device", "Communication STM32 with ort740 error"};
    QCOMPARE(rig.consoleLines().mid(0, expected.size()), expected);
    QCOMPARE(rig.consoleLines().last(),
             passes ? QString("Integration time 335 too low, please check housing")
                    : QString("Communication STM32 with ort740 error"));
    QCOMPARE(rig.consoleEdit()->styleSheet(), redConsole);
    QVERIFY(rig.button("pbCalibration")->isEnabled());
    QVERIFY(!rig.context.settings.isCalibrationRunning());
    QCOMPARE(rig.wire().contains("4C"), passes);
}

void TestWidgetCalibration::bootloaderModeLoadsFirst_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("messages");
    // No module answers the scan here: a loaded bootloader goes on to the connect, which fails.
    QTest::newRow("exit 0") << "exit0"
                            << QStringList{"Load Bootloader...", "Bootloader is loaded successfully", "Connect device",
                                           "Device is not connected!!!"}
                            << QStringList();
    QTest::newRow("exit 1") << "exit1" << QStringList{"Load Bootloader...", "Bootloader is not loaded"}
                            << QStringList();
    QTest::newRow("crash") << "crash" << QStringList{"Load Bootloader...", "Bootloader is not loaded"} << QStringList();
    QTest::newRow("hangs") << "hang" << QStringList{"Load Bootloader...", "Bootloader is not loaded"}
                           << QStringList{"Starting bootloader timeout .. "};
    QTest::newRow("missing") << "missing" << QStringList{"Load Bootloader...", "Bootloader is not loaded"}
                             << QStringList{"Cannot start bootloading process!!!"};
}

void TestWidgetCalibration::bootloaderModeLoadsFirst()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, messages);
    ToolRig toolRig(mode);
    PageRig& rig = toolRig.rig;
    const StandInTool& tool = toolRig.tool;
    rig.pressCalibration();

    QCOMPARE(rig.consoleLines(), lines);
    QCOMPARE(toolRig.watcher.messages(), messages);
    for (const ModalWatcher::Seen& seen : toolRig.watcher.seen())
        QCOMPARE(seen.title, QString("Failed"));
    const bool missing = mode == "missing";
    QCOMPARE(tool.runs().size(), missing ? 0 : 1);
    if (!missing)
        QCOMPARE(tool.arguments(), (QStringList{"-P", tool.imagePath(), "-V", "-Rst"}));
    QVERIFY(!tool.isRunning());
    QCOMPARE(rig.consoleEdit()->styleSheet(), whiteConsole);
    QVERIFY(rig.button("pbCalibration")->isEnabled());
    QVERIFY(!rig.context.settings.isCalibrationRunning());
}

void TestWidgetCalibration::inertDuringFirmwareUpdate_data()
{
    QTest::addColumn<bool>("bootloaderMode");
    QTest::newRow("normal") << false;
    QTest::newRow("bootloader mode") << true;
}

void TestWidgetCalibration::inertDuringFirmwareUpdate()
{
    QFETCH(bool, bootloaderMode);
    // Both pages are built, the row presses one; the bootloader tool would load at once.
    ToolRig toolRig("exit0");
    PageRig normalRig;
    PageRig& rig = bootloaderMode ? toolRig.rig : normalRig;
    rig.fixture.module().clearLog();
    rig.context.settings.setFirmwareUpdating(true);
    rig.pressCalibration();

    QVERIFY(rig.wire().isEmpty());
    QVERIFY(toolRig.tool.runs().isEmpty());
    QCOMPARE(rig.consoleEdit()->toPlainText(), QString());
    QVERIFY(toolRig.watcher.seen().isEmpty());
    QVERIFY(rig.button("pbCalibration")->isEnabled());
    QVERIFY(!rig.context.settings.isCalibrationRunning());
}

void TestWidgetCalibration::fullChipErase_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("exit 0") << "exit0" << QStringList{"Erase flash memory...", "ST-LINK: programmed and verified"};
    QTest::newRow("exit 1") << "exit1"
                            << QStringList{"Erase flash memory...", "ST-LINK: no target",
                                           "Erase flash memory failed: st-link_cli exit status 1"};
    QTest::newRow("crash") << "crash"
                           << QStringList{"Erase flash memory...", "ST-LINK: connecting",
                                          "Erase flash memory failed: st-link_cli crashed"};
    QTest::newRow("hangs") << "hang"
                           << QStringList{"Erase flash memory...", "ST-LINK: connecting",
                                          "Errase flash memory timeout ... "};
    QTest::newRow("missing") << "missing"
                             << QStringList{"Erase flash memory...", "Cannot start erase flash memory process!!!"};
}

// The erase button, and the erase before the bootloader when the box is checked.
void TestWidgetCalibration::fullChipErase()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, lines);
    ToolRig toolRig(mode);
    PageRig& rig = toolRig.rig;
    const StandInTool& tool = toolRig.tool;

    rig.button("tbErase")->click();
    QCOMPARE(rig.consoleLines(), lines);
    QCOMPARE(rig.consoleEdit()->styleSheet(), whiteConsole);
    rig.page->findChild<QCheckBox*>("cbFullChipErase")->setChecked(true);
    rig.pressCalibration();

    QCOMPARE(rig.consoleLines().mid(0, lines.size()), lines);
    QCOMPARE(rig.consoleLines().at(lines.size()), QString("Load Bootloader..."));
    const QStringList load{"-P", tool.imagePath(), "-V", "-Rst"};
    QCOMPARE(tool.runs(), mode == "missing" ? QList<QStringList>() : (QList<QStringList>{{"-ME"}, {"-ME"}, load}));
    QVERIFY(!tool.isRunning());
}

void TestWidgetCalibration::showCurveAfterACalibration_data()
{
    QTest::addColumn<Product>("product");
    QTest::addColumn<QList<int>>("curves");
    QTest::addColumn<QList<int>>("points");
    QList<int> imagerCurves;
    QList<int> imagerPoints;
    for (int k = 0; k < 64; ++k) {
        imagerCurves << k;
        imagerPoints << 26;
    }
    QTest::newRow("imager") << Product::Imager << imagerCurves << imagerPoints;
    QTest::newRow("range product") << Product::Range << QList<int>{0, 60} << QList<int>{26, 50};
}

// Curve r x 8 + c is pixel (r, c) at 20 MHz; the range product draws 20 MHz as curve 0 and 10 MHz as
// curve 60. Closed, the window opens again with the same data.
void TestWidgetCalibration::showCurveAfterACalibration()
{
    QFETCH(Product, product);
    QFETCH(QList<int>, curves);
    QFETCH(QList<int>, points);
    PageRig rig(product, true);
    rig.pressCalibration();
    QCOMPARE(rig.consoleEdit()->styleSheet(), greenConsole);

    for (int shown = 0; shown < 2; ++shown) {
        rig.button("tbShowDRNUCurve")->click();
        InfoDRNUCurve* window = shownCurveWindow();
        QVERIFY(window);
        const QMap<int, QVector<QPointF>> drawn = drawnCurves(window);
        QCOMPARE(drawn.keys(), curves);
        for (int i = 0; i < curves.size(); ++i) {
            const int curve = curves.at(i);
            const bool tenMHz = product == Product::Range && curve == 60;
            const DllErrorTable& table = rig.page->calibrationController().getDllError(!tenMHz);
            const std::vector<double>& errors =
                product == Product::Range ? table[0][0] : table[size_t(curve / 8)][size_t(curve % 8)];
            QCOMPARE(drawn[curve].size(), points.at(i));
            for (int s = 0; s < points.at(i); ++s) {
                QCOMPARE(drawn[curve][s].x(), double(s));
                QCOMPARE(drawn[curve][s].y(), std::trunc(errors[size_t(s)]));
            }
        }
        window->close();
        QVERIFY(!shownCurveWindow());
    }
}

// The module's image read back gives errors of -3.9 and 12.7 mm at the first two 20 MHz steps.
void TestWidgetCalibration::showCurveTruncatesToWholeMillimetres()
{
    PageRig rig(Product::Range, true);
    QByteArray image(172, '\0');
    image[12] = char(0xD9); // -39
    image[13] = char(0xFF);
    image[14] = 127;
    rig.fixture.module().setCalibrationImage(image);
    QVERIFY(rig.device.getDeviceList().size() == 1 && rig.device.openDevice(0));
    QVERIFY(rig.page->calibrationController().readCalibrationFromDevice(ComLib::DEVICE_TYPE_RANGE));
    rig.page->setDeviceType(ComLib::DEVICE_TYPE_RANGE, 1);
    rig.button("tbShowDRNUCurve")->click();
    const QMap<int, QVector<QPointF>> drawn = drawnCurves(shownCurveWindow());
    QCOMPARE(drawn.keys(), (QList<int>{0, 60}));
    QCOMPARE(drawn[0].mid(0, 3), (QVector<QPointF>{{0, -3}, {1, 12}, {2, 0}}));
}

void TestWidgetCalibration::showCurveBeforeAnyCalibration_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::newRow("imager") << 2;
    QTest::newRow("range product") << 1;
    QTest::newRow("unknown") << 0;
}

// The tables are empty before the first run: the window opens without curves.
void TestWidgetCalibration::showCurveBeforeAnyCalibration()
{
    QFETCH(int, deviceType);
    ApplicationContext context;
    WidgetCalibration page(&context, false);
    page.setDeviceType(deviceType, 1);
    page.findChild<QToolButton*>("tbShowDRNUCurve")->click();
    InfoDRNUCurve* window = shownCurveWindow();
    QVERIFY(window);
    QVERIFY(drawnCurves(window).isEmpty());
    window->close();
}

void TestWidgetCalibration::liveStartRefusedDuringRun_data()
{
    QTest::addColumn<bool>("realClock");
    QTest::newRow("stepping clock") << false;
    QTest::newRow("real clock") << true;
}

// Start on the live page during the preheat starts nothing: the run's reads go on, and a Cancel ends the
// run at its next read. A started live loop would send its next request from inside each answer and so keep
// the run's reads, and the Cancel, from ever coming through.
void TestWidgetCalibration::liveStartRefusedDuringRun()
{
    QFETCH(bool, realClock);
    LaterOutput output;
    LiveRig live;
    QVERIFY(live.opened);
    PageRig& rig = live.rig;
    if (realClock)
        rig.page->calibrationController().setClock(std::make_unique<CalibrationClock>());
    Settings& settings = rig.context.settings;
    int pressedAt = -1;
    int cancelledAt = -1;
    bool startedByThePress = false;
    QString liveButtonAfterPress;
    QElapsedTimer sinceCancel;
    bool flaggedDuringRun = false;
    rig.console.onLine("preHeat time remaining", [&] {
        flaggedDuringRun = settings.isCalibrationRunning();
        pressedAt = live.received();
        live.startButton()->click();
        startedByThePress = settings.isStartedByUser();
        liveButtonAfterPress = live.startButton()->text();
        // A press that started the loop is undone at once, so that the test fails on it instead of hanging
        // in a starved run.
        if (startedByThePress)
            live.startButton()->click();
        rig.console.onLine("preHeat time remaining", [&] {
            cancelledAt = live.received();
            sinceCancel.start();
            rig.button("tbCancelCalibration")->click();
        });
    });

    rig.pressCalibration();
    output.lines << QString::asprintf("from Cancel to the end of the run: %lld us", sinceCancel.nsecsElapsed() / 1000)
                 << "module frame log of the run:"
                 << frameLog(rig.fixture.module(),
                             {{pressedAt, "Start pressed on the live page"}, {cancelledAt, "Cancel pressed"}});
    QVERIFY(!startedByThePress);
    QCOMPARE(liveButtonAfterPress, QString("Start"));
    QVERIFY(pressedAt > 0 && cancelledAt > pressedAt);
    const QStringList commands = rig.wire();
    // After the press the preheat goes on with its frame and temperature reads, and no frame request
    // of the live loop goes out until the run has ended.
    QCOMPARE(commands.mid(pressedAt, cancelledAt - pressedAt), (QStringList{"23", "4A"}));
    QCOMPARE(commands.mid(cancelledAt, 1), QStringList{"23"});
    QVERIFY2(!commands.mid(pressedAt).contains("28"), qPrintable(commands.mid(pressedAt).join(", ")));
    QCOMPARE(rig.consoleLines().last(), QString("Calibration is breaked !!!"));
    QCOMPARE(rig.consoleEdit()->styleSheet(), redConsole);
    QVERIFY(rig.button("pbCalibration")->isEnabled());
    QVERIFY(flaggedDuringRun);
    QVERIFY(!settings.isCalibrationRunning());

    // After the run Start starts again.
    rig.fixture.module().clearLog();
    live.startButton()->click();
    QVERIFY(settings.isRunning());
    QTRY_VERIFY(rig.wire().contains("28"));
    live.startButton()->click();
    rig.context.device.setChipEnable(true);
}

void TestWidgetCalibration::controlsLeaveTheRunAlone_data()
{
    QTest::addColumn<Product>("product");
    QTest::addColumn<Control>("control");
    QTest::addColumn<QString>("written");
    // Empty: the control is tried during the preheat; else it is tried after the run and sends this.
    QTest::addColumn<QString>("afterRunSends");
    const auto image = [](LiveRig& live) { return live.rig.work.writeFile("image.bin", QByteArray(400, '\x11')); };
    const auto savedFile = [](LiveRig& live) { return live.rig.work.filePath("saved.xml"); };
    QTest::newRow("imager, integration time typed") << Product::Imager << onLivePage(typeIntegrationTime("777")) << ""
                                                    << "";
    QTest::newRow("imager, automatic clicked") << Product::Imager << onLivePage(clickField("rbAutomatic")) << ""
                                               << "";
    QTest::newRow("imager, manual clicked") << Product::Imager << onLivePage(clickField("rbManual")) << ""
                                            << "";
    QTest::newRow("imager, modulation chosen") << Product::Imager << onLivePage(keyUpOn("cbModeFrequency")) << ""
                                               << "";
    QTest::newRow("imager, filter switched off") << Product::Imager << onLivePage(clickField("cbTemporalFilter")) << ""
                                                 << "";
    QTest::newRow("imager, filter factor stepped") << Product::Imager << onLivePage(keyUpOn("sbFactor")) << ""
                                                   << "";
    QTest::newRow("imager, threshold stepped") << Product::Imager << onLivePage(keyUpOn("sbThreshold")) << ""
                                               << "";
    QTest::newRow("imager, Load configuration") << Product::Imager << pressSaveLoad("tbLoad", otherConfiguration) << ""
                                                << "";
    QTest::newRow("imager, Load default configuration") << Product::Imager << pressSaveLoad("tbLoadDefault") << ""
                                                        << "";
    QTest::newRow("imager, Update firmware") << Product::Imager << pressSaveLoad("tbUpdateFirmware", image) << ""
                                             << "";
    QTest::newRow("imager, Save configuration still saves")
        << Product::Imager << pressSaveLoad("tbSave", savedFile) << "saved.xml"
        << "";
    QTest::newRow("range product, Load configuration")
        << Product::Range << pressSaveLoad("tbLoad", otherConfiguration) << ""
        << "";
    QTest::newRow("range product, Load default configuration") << Product::Range << pressSaveLoad("tbLoadDefault") << ""
                                                               << "";
    QTest::newRow("imager, integration time typed after the run")
        << Product::Imager << onLivePage(typeIntegrationTime("777")) << ""
        << "00 0 777";
}

// While a calibration runs no other window sends to the module: a control tried during the preheat leaves
// only the run's own frame and temperature reads on the wire, Cancel still ends the run at its next read,
// and the run gives the module back the settings from before it. After the run the controls send again.
void TestWidgetCalibration::controlsLeaveTheRunAlone()
{
    QFETCH(Product, product);
    QFETCH(Control, control);
    QFETCH(QString, written);
    QFETCH(QString, afterRunSends);
    const bool duringRun = afterRunSends.isEmpty();
    const bool imager = product == Product::Imager;
    LaterOutput output;
    LiveRig live(product, imager ? imagerUserSettings : rangeUserSettings);
    QVERIFY(!imager || live.opened);
    PageRig& rig = live.rig;
    const QStringList before = moduleSettings(rig.context.settings);
    int triedAt = -1;
    int cancelledAt = -1;
    rig.console.onLine("preHeat time remaining", [&] {
        if (duringRun) {
            triedAt = live.received();
            control(live);
        }
        rig.console.onLine("preHeat time remaining", [&] {
            cancelledAt = live.received();
            rig.button("tbCancelCalibration")->click();
        });
    });

    rig.pressCalibration();
    output.lines << "module frame log of the run:"
                 << frameLog(rig.fixture.module(), {{triedAt, "control tried"}, {cancelledAt, "Cancel pressed"}});
    const QStringList commands = rig.wire();
    QVERIFY(cancelledAt > triedAt);
    if (duringRun)
        QCOMPARE(QStringList(commands.mid(triedAt, cancelledAt - triedAt)), (QStringList{"23", "4A"}));
    const QStringList restored =
        imager ? QStringList{"00 0 700", "07 1000 300", "05 1"} : QStringList{"00 0 640", "07 0 300", "05 0"};
    QCOMPARE(QStringList(commands.mid(cancelledAt)), QStringList{"23"} + restored);
    QCOMPARE(rig.consoleLines().last(), QString("Calibration is breaked !!!"));
    QCOMPARE(moduleSettings(rig.context.settings), before);
    if (!written.isEmpty())
        QVERIFY(QFileInfo::exists(rig.work.filePath(written)));
    if (duringRun)
        return;

    rig.fixture.module().clearLog();
    control(live);
    QTRY_VERIFY2(rig.wire().contains(afterRunSends), qPrintable(rig.wire().join(", ")));
}

void TestWidgetCalibration::settingsFieldsLockedForTheRun_data()
{
    QTest::addColumn<bool>("bootloaderMode");
    QTest::addColumn<Control>("prepare");
    QTest::addColumn<Control>("atPreheat");
    QTest::addColumn<QString>("lastLine");
    // The end of an imager run that reached the module's settings withdraws automatic mode, and its button.
    QTest::addColumn<bool>("automaticOffered");
    const Control nothing = [](LiveRig&) {};
    QTest::newRow("finished") << false << nothing << nothing << "Calibration finished" << false;
    QTest::newRow("failed") << false
                            << Control([](LiveRig& live) { live.rig.context.settings.setIntTimeFrameMin(1000); })
                            << nothing << "Integration time 335 too low, please check housing" << false;
    QTest::newRow("cancelled") << false << nothing
                               << Control([](LiveRig& live) { live.rig.button("tbCancelCalibration")->click(); })
                               << "Calibration is breaked !!!" << false;
    QTest::newRow("module lost") << false << nothing << Control([](LiveRig& live) { live.rig.fixture.module().stop(); })
                                 << "Calibration stopped: the module does not answer" << false;
    QTest::newRow("failure box closed") << true << nothing << nothing << "Bootloader is not loaded" << true;
}

// The live page's fields that send to the module are disabled for the whole run, however it ends.
void TestWidgetCalibration::settingsFieldsLockedForTheRun()
{
    QFETCH(bool, bootloaderMode);
    QFETCH(Control, prepare);
    QFETCH(Control, atPreheat);
    QFETCH(QString, lastLine);
    QFETCH(bool, automaticOffered);
    StandInTool tool;
    tool.setMode("missing");
    LiveRig live(Product::Imager, imagerUserSettings, bootloaderMode);
    QVERIFY(live.opened);
    live.rig.context.settings.setBootloaderPath(tool.imagePath());
    prepare(live);
    QCOMPARE(enabledFields(live.live.get()), sendingFields);
    QStringList during;
    const auto readFields = [&] { during = enabledFields(live.live.get()); };
    if (bootloaderMode)
        live.beforeAnswer = readFields;
    else
        live.rig.console.onLine("preHeat time remaining", [&] {
            readFields();
            atPreheat(live);
        });

    live.rig.pressCalibration();
    QCOMPARE(live.rig.consoleLines().last(), lastLine);
    QCOMPARE(during, QStringList());
    QStringList after = sendingFields;
    if (!automaticOffered)
        after.removeOne("rbAutomatic");
    QCOMPARE(enabledFields(live.live.get()), after);
}

// Full chip erase pressed while the run connects, right after it loaded the bootloader, erases nothing;
// after the run it erases.
void TestWidgetCalibration::eraseDoesNothingDuringRun()
{
    ToolRig toolRig("exit0");
    PageRig& rig = toolRig.rig;
    rig.console.onLine("Connect device", [&rig] { rig.button("tbErase")->click(); });

    rig.pressCalibration();
    QCOMPARE(rig.consoleLines(),
             (QStringList{"Load Bootloader...", "Bootloader is loaded successfully", "Connect device",
                          "Device is not connected!!!"}));
    const QStringList load{"-P", toolRig.tool.imagePath(), "-V", "-Rst"};
    QCOMPARE(toolRig.tool.runs(), QList<QStringList>{load});
    rig.button("tbErase")->click();
    QCOMPARE(toolRig.tool.runs(), (QList<QStringList>{load, {"-ME"}}));
}

void TestWidgetCalibration::destructorWritesDebugLines()
{
    DebugLog log;
    {
        ApplicationContext context;
        WidgetCalibration page(&context, false);
    }
    const QStringList lines = log.messages();
    const int destroying = lines.indexOf("-----WidgetCalibration destroying");
    QVERIFY(destroying >= 0);
    QCOMPARE(lines.indexOf("-----WidgetCalibration destroyed"), destroying + 1);
    QVERIFY(lines.indexOf("***ControllerCalibration destroyed") > destroying + 1);
    QVERIFY(lines.indexOf("***Controller destroyed", destroying) > lines.indexOf("***ControllerCalibration destroyed"));
}

QTEST_MAIN(TestWidgetCalibration)
#include "tst_widgetcalibration.moc"
