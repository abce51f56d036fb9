/*
 * Builds the main window, ties its pages together and looks after the configuration from start to
 * close. Start-up identifies the module first, because its index selects the configuration file,
 * then loads the settings, and only then builds the pages that read them. Toolbar actions switch
 * pages or are passed on to the view page as signals. Closing runs the other way: save the
 * configuration, stop the video, stop the device, then quit.
 */
#include "WindowMain.h"

#include "ApplicationContext.h"
#include "ModalMessage.h"
#include "TemporaryDirectory.h"
#include "WidgetCalibration.h"
#include "WidgetCommands.h"
#include "WidgetSaveLoad.h"
#include "WidgetView.h"
#include "WindowPlacement.h"
#include "comlib/DeviceType.h"
#include "ui_WindowMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>

namespace {

// These count the pages in the order in which the constructor adds them to stackedView, so a page
// added in between shifts the numbers.
constexpr int pageViewIndex = 0;
constexpr int pageCommandsIndex = 1;
constexpr int pageCalibrationIndex = 2;

}

WindowMain::WindowMain(ApplicationContext* context, bool cmd, bool calibration, bool bootloader, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::WindowMain), settings(&context->settings), cmd(cmd), calibration(calibration),
      bootloader(bootloader), device(&context->device), manager(context), deviceManager(context)
{
    ui->setupUi(this);
    setWindowTitle("Kestrova TOF");
    setContextMenuPolicy(Qt::NoContextMenu);

    identifyDevice();
    // The frequencies must be known before WidgetView is built, since its modulation panel lists
    // the names once in its constructor. Their order gives the index used elsewhere: 0 is 10 MHz
    // and 1 is 20 MHz.
    settings->modulation.addFrequency("10 MHz", 10000000);
    settings->modulation.addFrequency("20 MHz", 20000000);
    loadConfiguration();
    ui->wStatus->hide();

    pageView = new WidgetView(context, nullptr);
    pageView->setObjectName("view");
    ui->stackedView->addWidget(pageView);
    pageCommands = new WidgetCommands(context, nullptr);
    pageCommands->setObjectName("commands");
    ui->stackedView->addWidget(pageCommands);
    // The calibration page holds about 96 MB of measurements.
    pageCalibration = new WidgetCalibration(context, bootloader, nullptr);
    pageCalibration->setObjectName("calibration");
    ui->stackedView->addWidget(pageCalibration);

    ui->actionCommand->setVisible(cmd);
    ui->actionCalibration->setVisible(calibration);
    ui->actionView->setVisible(true);
    ui->actionSaveLoad->setVisible(false);
    ui->actionLog->setVisible(false);
    ui->actionSystemInfo->setVisible(false);
    windowSaveLoad = new WidgetSaveLoad(context, &manager, nullptr);
    windowSaveLoad->setObjectName("save/load");

    connect(pageView, &WidgetView::changeModuleMode, this, &WindowMain::changeModuleMode);
    connect(this, &WindowMain::showLogDialog, pageView, &WidgetView::showLogDialog);
    connect(this, &WindowMain::showLoadSaveDialog, pageView, &WidgetView::stopVideo);
    connect(settings, &Settings::configLoaded, this, &WindowMain::configLoaded);
    connect(settings, &Settings::updateProduct, this, &WindowMain::updateProduct);
    connect(this, &WindowMain::showSystemInfo, pageView, &WidgetView::showSystemInfo);
    connect(pageCommands, qOverload<bool>(&WidgetCommands::enableCalibration), ui->actionCalibration,
            &QAction::setVisible);
    connect(pageCalibration, &WidgetCalibration::stopVideo, pageView, &WidgetView::stopVideo);

    // Called directly because the page must have its device type before any updateProduct signal
    // arrives.
    updateProduct();
    // The view page already sent its mode while being constructed, before the connection above
    // existed, so the actions and toolbar are set here.
    changeModuleMode(settings->isDeveloper());
}

WindowMain::~WindowMain()
{
    qDebug() << "WindowMain destroying";
    // Left to Qt, the pages would be deleted by the base class, after this window's own members
    // such as deviceManager are gone. Deleting them here lets them go while those members still
    // exist; Qt takes a deleted child off its parent's list.
    delete pageView;
    delete pageCommands;
    delete pageCalibration;
    delete ui;
    qDebug() << "WindowMain destroyed";
}

// Fills the settings with the firmware version, chip numbers and module index. The variables start
// at zero, so a value that no answer fills in is stored as zero. An unrecognised type leaves the
// module index as it was.
void WindowMain::identifyDevice()
{
    deviceManager.start();
    uint type = ComLib::DEVICE_TYPE_UNKNOWN;
    bool noFirmware = false;
    device->getIdentification(type, noFirmware);
    uint major = 0;
    uint build = 0;
    uint minor = 0;
    device->getFirmwareRelease(major, build, minor);
    settings->setFirmwareVersion(static_cast<int>(major), static_cast<int>(build), minor);
    uint16_t chipId = 0;
    uint16_t waferId = 0;
    device->getChipInformation(chipId, waferId);
    settings->setChipId(chipId);
    settings->setWaferId(waferId);
    if (type == ComLib::DEVICE_TYPE_RANGE)
        settings->setModuleIndex(0);
    else if (type == ComLib::DEVICE_TYPE_FRAME)
        settings->setModuleIndex(1);
}

// Each product has its own file, so settings of the range module are not loaded for the frame
// module. Any index other than 0 uses the frame file.
QString WindowMain::lastConfigurationPath() const
{
    return TemporaryDirectory::path() +
        (settings->moduleIndex() == 0 ? "/Kestrova_TL5530_range_settings_last.xml"
                                      : "/Kestrova_TM5570_frame_settings_last.xml");
}

void WindowMain::loadConfiguration()
{
    const QString last = lastConfigurationPath();
    const bool loaded = manager.loadConfig(last);
    // The reason is copied now, because loading the default configuration below uses the same
    // manager and may replace it.
    const QString refusal = manager.errorString();
    // The default is tried only if the last configuration failed. configLoaded is called by hand
    // because its signal is not connected yet during construction.
    if (loaded || manager.loadConfig(SettingsManager::defaultConfigPath(settings->moduleIndex())))
        configLoaded();
    // A failed load without a reason stays silent; only one that comes with a reason is shown.
    if (!loaded && !refusal.isEmpty())
        showConfigurationWarning(
            QString("The last configuration \"%1\" was not loaded: %2. The default configuration is used.")
                .arg(last, refusal));
}

void WindowMain::saveConfiguration()
{
    // The placement is stored first, so that the file written next contains the current window
    // position.
    WindowPlacement::store(*this, settings->windows.mainWindow);
    manager.saveConfig(lastConfigurationPath());
}

void WindowMain::configLoaded()
{
    WindowPlacement::restore(*this, settings->windows.mainWindow);
}

void WindowMain::changeModuleMode(bool state)
{
    ui->actionSaveLoad->setVisible(state);
    ui->actionLog->setVisible(state);
    ui->mainToolBar->setVisible(state);
}

void WindowMain::on_actionView_triggered()
{
    ui->stackedView->setCurrentIndex(pageViewIndex);
}

void WindowMain::on_actionCommand_triggered()
{
    ui->stackedView->setCurrentIndex(pageCommandsIndex);
}

void WindowMain::on_actionCalibration_triggered()
{
    ui->stackedView->setCurrentIndex(pageCalibrationIndex);
}

void WindowMain::on_actionLog_triggered()
{
    emit showLogDialog(true);
}

// The video is stopped and the window's placement stored before the dialog appears, so a
// configuration saved from it can carry the present position.
void WindowMain::on_actionSaveLoad_triggered()
{
    emit showLoadSaveDialog();
    WindowPlacement::store(*this, settings->windows.mainWindow);
    windowSaveLoad->show();
}

void WindowMain::on_actionSystemInfo_toggled(bool arg1)
{
    settings->setSystemInfoShown(arg1);
    emit showSystemInfo(arg1);
}

// Passes the product on to the calibration page. On the range module the second argument is 0 for
// frequency index 0 and 1 for any other; the other products use 1.
void WindowMain::updateProduct()
{
    emit showSystemInfo(settings->isSystemInfoShown());
    if (settings->moduleIndex() == 0)
        pageCalibration->setDeviceType(ComLib::DEVICE_TYPE_RANGE, settings->modulation.frequencyIndex() != 0 ? 1 : 0);
    else if (settings->moduleIndex() == 1)
        pageCalibration->setDeviceType(ComLib::DEVICE_TYPE_FRAME, 1);
    else
        pageCalibration->setDeviceType(ComLib::DEVICE_TYPE_UNKNOWN, 1);
}

void WindowMain::closeEvent(QCloseEvent* event)
{
    // Switching the sensor off blocks and spins the event loop: a Start pressed meanwhile would
    // reach the port that is closed next.
    setEnabled(false);
    saveConfiguration();
    // Kept until the module is off; the text is then compared and shown below.
    const QString saveFailure = manager.errorString();
    settings->stop();
    deviceManager.stop();
    // Told only once the module is off, so the message does not keep it on.
    if (!saveFailure.isEmpty())
        showConfigurationWarning(
            QString("The configuration could not be saved to \"%1\": %2. The settings of this session are lost.")
                .arg(lastConfigurationPath(), saveFailure));
    // The recording window and the product views were built without a parent, so closing this
    // window alone would not close them.
    QApplication::closeAllWindows();
    QApplication::quit();
    event->accept();
}
