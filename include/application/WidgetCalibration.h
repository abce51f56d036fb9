#ifndef WIDGETCALIBRATION_H
#define WIDGETCALIBRATION_H

#include "Controller.h"
#include "ControllerCalibration.h"
#include "StLinkTool.h"

#include <QString>
#include <QWidget>

#include <memory>

class ApplicationContext;
class InfoDRNUCurve;
class Settings;
namespace ComLib {
class Communication;
}
namespace Ui {
class WidgetCalibration;
}

// The calibration page: runs the calibration of the connected module (in bootloader mode after loading
// the bootloader and checking its firmware), shows the progress on its console, and draws the DLL error
// of the last run in the DRNU curve window. Holds the calibration controller with its measurements, so
// it is built on the heap.
class WidgetCalibration : public QWidget
{
    Q_OBJECT

public:
    WidgetCalibration(ApplicationContext* context, bool bootloaderMode, QWidget* parent = nullptr);
    // The same on another device object than the context's.
    WidgetCalibration(ApplicationContext* context, ComLib::Communication* device, bool bootloaderMode,
                      QWidget* parent = nullptr);
    ~WidgetCalibration() override;

    void setDeviceType(int deviceType, int frequencyIndex);
    void setToolLimits(const StLinkTool::Limits& limits);
    ControllerCalibration& calibrationController();

signals:
    void stopVideo();
    void cancelCalibration();

private slots:
    void on_pbCalibration_clicked();
    void appendConsoleText(const QString& str);
    void deleteLastLine();
    void on_tbCancelCalibration_clicked();
    void on_tbShowDRNUCurve_clicked();
    void on_tbErase_clicked();
    void on_cbFullChipErase_toggled(bool checked);

private:
    void runCalibration();
    bool prepareBootloaderMode();
    void checkFirmware();
    bool chipAnswers();
    void runProcedure();
    void eraseFlash();
    int copyCurve(int curve, const DllErrorTable& table, int row, int col, int steps);
    void appendAndShow(const QString& str);

    Ui::WidgetCalibration* ui;
    std::unique_ptr<InfoDRNUCurve> curveWindow;
    ApplicationContext* context;
    Settings* settings;
    ComLib::Communication* device;
    Controller controller;
    ControllerCalibration calibration;
    int deviceType = 0;
    int frequencyIndex = 1;
    bool calibrationResult = false;
    bool bootloaderMode;
    bool fullChipErase = false;
    StLinkTool::Limits toolLimits;
};

#endif
