#include "WidgetCalibration.h"

#include "ApplicationContext.h"
#include "DialogCheckFirmware.h"
#include "InfoDRNUCurve.h"
#include "ModalMessage.h"
#include "comlib/DeviceType.h"
#include "ui_WidgetCalibration.h"

#include <QCoreApplication>
#include <QDebug>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The console's colours differ only in the text colour.
QString consoleStyle(const char* textColour)
{
    return QString::asprintf("QPlainTextEdit{color: %s; background-color: #303030; "
                             "selection-background-color: #606060; selection-color: #ffffff;}",
                             textColour);
}

const QString whiteConsole = consoleStyle("#ffffff");
const QString greenConsole = consoleStyle("#00ff00");
const QString redConsole = consoleStyle("#ff0000");

constexpr int shortCalibrationFrames = 2;
constexpr int imagerCurveSide = 8;
constexpr int range20MHzCurve = 0;
constexpr int range10MHzCurve = 60;
// The device link may write no chip information: the check then passes.
constexpr uint16_t unreportedChipId = 1;
constexpr uint16_t unreportedWaferId = 1;
constexpr uint16_t unprogrammedId = 0xFFFF;

}

WidgetCalibration::WidgetCalibration(ApplicationContext* context, bool bootloaderMode, QWidget* parent)
    : WidgetCalibration(context, &context->device, bootloaderMode, parent)
{
}

WidgetCalibration::WidgetCalibration(ApplicationContext* context, ComLib::Communication* device, bool bootloaderMode,
                                     QWidget* parent)
    : QWidget(parent), ui(new Ui::WidgetCalibration), curveWindow(std::make_unique<InfoDRNUCurve>(nullptr)),
      context(context), settings(&context->settings), device(device), controller(context),
      calibration(&context->settings, device), bootloaderMode(bootloaderMode)
{
    ui->setupUi(this);
    ui->tbErase->setEnabled(bootloaderMode);
    ui->cbFullChipErase->setEnabled(bootloaderMode);
    connect(&calibration, SIGNAL(print(QString)), this, SLOT(appendConsoleText(QString)));
    connect(&calibration, SIGNAL(deleteLastLine()), this, SLOT(deleteLastLine()));
    connect(this, SIGNAL(cancelCalibration()), &calibration, SLOT(cancelCalibration()));
}

WidgetCalibration::~WidgetCalibration()
{
    qDebug() << "-----WidgetCalibration destroying";
    delete ui;
    qDebug() << "-----WidgetCalibration destroyed";
}

void WidgetCalibration::setDeviceType(int type, int frequency)
{
    deviceType = type;
    frequencyIndex = frequency;
}

void WidgetCalibration::setToolLimits(const StLinkTool::Limits& limits)
{
    toolLimits = limits;
    calibration.setToolLimits(limits);
}

ControllerCalibration& WidgetCalibration::calibrationController()
{
    return calibration;
}

// The event loop runs inside: Cancel and Show Curve stay usable during a run, while the run's flag keeps
// every other control that sends to the module inert, but the console, a developer's deliberate access.
// However the run ends, the flag goes with it. Nothing starts during a firmware download: the run's
// commands would go out between its packets, and in bootloader mode another image would be loaded over
// the one being written.
void WidgetCalibration::on_pbCalibration_clicked()
{
    if (settings->isFirmwareUpdating())
        return;
    ui->pbCalibration->setEnabled(false);
    settings->setCalibrationRunning(true);
    emit stopVideo();
    runCalibration();
    settings->setCalibrationRunning(false);
    ui->pbCalibration->setEnabled(true);
}

void WidgetCalibration::runCalibration()
{
    ui->peConsole->setStyleSheet(whiteConsole);
    ui->peConsole->clear();
    const bool connected = bootloaderMode ? prepareBootloaderMode() : calibration.connectDevice();
    if (!connected)
        return;
    if (!chipAnswers()) {
        calibrationResult = false;
        appendConsoleText(QStringLiteral("Communication STM32 with ort740 error"));
        ui->peConsole->setStyleSheet(redConsole);
        return;
    }
    runProcedure();
    calibration.restoreDeviceSettings();
    ui->peConsole->setStyleSheet(calibrationResult ? greenConsole : redConsole);
}

bool WidgetCalibration::prepareBootloaderMode()
{
    if (fullChipErase)
        eraseFlash();
    appendAndShow(QStringLiteral("Load Bootloader..."));
    if (!calibration.loadBootloader()) {
        appendConsoleText(QStringLiteral("Bootloader is not loaded"));
        return false;
    }
    if (!calibration.connectDevice())
        return false;
    checkFirmware();
    return true;
}

// A module whose firmware still does not fit after loading one ends the program.
void WidgetCalibration::checkFirmware()
{
    const QString firmwarePath = settings->firmwarePath();
    bool unusedFlag1 = false;
    bool unusedFlag2 = false;
    bool unusedFlag3 = false;
    DialogCheckFirmware dialog(context, &unusedFlag1, &unusedFlag2, &unusedFlag3, nullptr);
    uint major = 0;
    uint build = 0;
    uint minor = 0;
    QString line;
    if (dialog.checkDevice()) {
        device->getFirmwareRelease(major, build, minor);
        line = QString::asprintf("Firmware version: %d.%d", major, build);
    } else {
        appendAndShow(QStringLiteral("Load Firmware..."));
        dialog.setShowSuccessMessage(false);
        // The dialog shows the download until it ends: leaving during it would leave the module half written.
        if (firmwarePath.isEmpty() || (dialog.loadFirmware(false, firmwarePath) && settings->isFirmwareUpdating()))
            dialog.exec();
        if (!dialog.checkDevice()) {
            showModalMessage(1,
                             QStringLiteral("GUI version is not compatible with firmware version\n Please update "
                                            "firmware !"),
                             QStringLiteral("Failed"));
            std::exit(EXIT_SUCCESS);
        }
        device->getFirmwareRelease(major, build, minor);
        line = QString::asprintf("Firmware FM%d.%d is loaded", major, build);
    }
    appendAndShow(line);
    dialog.setShowSuccessMessage(true);
}

bool WidgetCalibration::chipAnswers()
{
    uint16_t chipId = unreportedChipId;
    uint16_t waferId = unreportedWaferId;
    device->getChipInformation(chipId, waferId);
    const bool bothZero = chipId == 0 && waferId == 0;
    const bool bothUnprogrammed = chipId == unprogrammedId && waferId == unprogrammedId;
    return !bothZero && !bothUnprogrammed;
}

void WidgetCalibration::runProcedure()
{
    int frames = settings->calibrationNumberFrames();
    bool temperatureCheck = settings->isCalibrationControlTemperature();
    bool preheat = settings->isCalibrationUsePreheat();
    if (settings->isShortCalibration()) {
        frames = shortCalibrationFrames;
        temperatureCheck = false;
        preheat = false;
    }
    deviceType = calibration.getDeviceType();
    if (deviceType == ComLib::DEVICE_TYPE_RANGE)
        calibrationResult =
            calibration.calibrateRange(preheat, frames, temperatureCheck, ControllerCalibration::rangeReferenceMm);
    else if (deviceType == ComLib::DEVICE_TYPE_FRAME)
        calibrationResult =
            calibration.calibrateFrame(preheat, frames, temperatureCheck, ControllerCalibration::imagerReferenceMm);
    else
        appendConsoleText(QStringLiteral("STOP calibration. Device is unknown !!!"));
}

// The console follows its last line.
void WidgetCalibration::appendConsoleText(const QString& str)
{
    ui->peConsole->appendPlainText(str);
    QScrollBar* scroll = ui->peConsole->verticalScrollBar();
    scroll->setValue(scroll->maximum());
}

void WidgetCalibration::appendAndShow(const QString& str)
{
    appendConsoleText(str);
    QCoreApplication::processEvents();
}

// Each line is one edit of the console: undoing the last edit takes the last line away.
void WidgetCalibration::deleteLastLine()
{
    ui->peConsole->undo();
}

void WidgetCalibration::on_tbCancelCalibration_clicked()
{
    emit cancelCalibration();
}

// The run erases first when asked to; a press during the run would wipe what it has just loaded, and one
// during a firmware update the flash the download is writing.
void WidgetCalibration::on_tbErase_clicked()
{
    if (settings->isModuleBusy())
        return;
    eraseFlash();
}

void WidgetCalibration::on_cbFullChipErase_toggled(bool checked)
{
    fullChipErase = checked;
}

// A tool that ends with an error has erased nothing for sure: its exit status goes on the console.
void WidgetCalibration::eraseFlash()
{
    ui->peConsole->setStyleSheet(whiteConsole);
    appendAndShow(QStringLiteral("Erase flash memory..."));
    const StLinkTool::Result result =
        StLinkTool::run(StLinkTool::eraseArguments(), toolLimits, this, [this](const QByteArray& output) {
            QString text = QString::fromLocal8Bit(output);
            while (text.endsWith(QLatin1Char('\n')))
                text.chop(1);
            if (!text.isEmpty())
                appendConsoleText(text);
        });
    switch (result.outcome) {
    case StLinkTool::Outcome::NotStarted:
        appendConsoleText(QStringLiteral("Cannot start erase flash memory process!!!"));
        break;
    case StLinkTool::Outcome::TimedOut: appendConsoleText(QStringLiteral("Errase flash memory timeout ... ")); break;
    case StLinkTool::Outcome::Failed:
        appendConsoleText(result.crashed ? QStringLiteral("Erase flash memory failed: st-link_cli crashed")
                                         : QString::asprintf("Erase flash memory failed: st-link_cli exit status %d",
                                                             result.exitCode));
        break;
    case StLinkTool::Outcome::Succeeded: break;
    }
}

// Before any run the tables hold nothing, and a curve then gets no points.
void WidgetCalibration::on_tbShowDRNUCurve_clicked()
{
    calibrationResult = true;
    std::vector<int> counts(InfoDRNUCurve::curveCount, 0);
    if (deviceType == ComLib::DEVICE_TYPE_RANGE) {
        counts[range20MHzCurve] =
            copyCurve(range20MHzCurve, calibration.getDllError(true), 0, 0, ControllerCalibration::steps20MHz);
        counts[range10MHzCurve] =
            copyCurve(range10MHzCurve, calibration.getDllError(false), 0, 0, ControllerCalibration::steps10MHz);
        curveWindow->setCurveSizes(1, 1, counts);
    } else {
        for (int r = 0; r < imagerCurveSide; ++r)
            for (int c = 0; c < imagerCurveSide; ++c) {
                const int curve = r * imagerCurveSide + c;
                counts[size_t(curve)] =
                    copyCurve(curve, calibration.getDllError(true), r, c, ControllerCalibration::steps20MHz);
            }
        curveWindow->setCurveSizes(imagerCurveSide, imagerCurveSide, counts);
    }
    curveWindow->updateCurves();
    curveWindow->show();
}

// Whole mm, truncated toward zero; returns how many steps the table held.
int WidgetCalibration::copyCurve(int curve, const DllErrorTable& table, int row, int col, int steps)
{
    if (size_t(row) >= table.size() || size_t(col) >= table[size_t(row)].size())
        return 0;
    const std::vector<double>& errors = table[size_t(row)][size_t(col)];
    const int count = std::min(steps, int(errors.size()));
    for (int s = 0; s < count; ++s)
        curveWindow->curveData[curve][s] =
            int16_t(std::clamp(std::trunc(errors[size_t(s)]), double(std::numeric_limits<int16_t>::min()),
                               double(std::numeric_limits<int16_t>::max())));
    return count;
}
