#ifndef WINDOWMAIN_H
#define WINDOWMAIN_H

#include "DeviceManager.h"
#include "SettingsManager.h"

#include <QMainWindow>
#include <QString>

class ApplicationContext;
class Settings;
class WidgetCalibration;
class WidgetCommands;
class WidgetSaveLoad;
class WidgetView;
namespace ComLib {
class Communication;
}
namespace Ui {
class WindowMain;
}

// The one main window: a left tool bar and the page stack with the live page as page 0, the command
// console as page 1 and the calibration page as page 2, and the save/load window. It switches the sensor
// on and identifies the module when built, and saves the configuration and switches the sensor off when
// closed.
class WindowMain : public QMainWindow
{
    Q_OBJECT

public:
    WindowMain(ApplicationContext* context, bool cmd, bool calibration, bool bootloader, QWidget* parent = nullptr);
    ~WindowMain() override;

    // The last configuration of the current product in the temporary directory.
    QString lastConfigurationPath() const;

signals:
    void showSystemInfo(bool state);
    void showLogDialog(bool state);
    void showLoadSaveDialog();

private slots:
    void changeModuleMode(bool state);
    void on_actionView_triggered();
    void on_actionLog_triggered();
    void on_actionSaveLoad_triggered();
    void updateProduct();
    void saveConfiguration();
    void loadConfiguration();
    void configLoaded();
    void on_actionSystemInfo_toggled(bool arg1);
    void on_actionCommand_triggered();
    void on_actionCalibration_triggered();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void identifyDevice();

    Ui::WindowMain* ui;
    Settings* settings;
    bool cmd;
    bool calibration;
    bool bootloader;
    ComLib::Communication* device;
    SettingsManager manager;
    DeviceManager deviceManager;
    WidgetView* pageView = nullptr;
    WidgetCommands* pageCommands = nullptr;
    WidgetSaveLoad* windowSaveLoad = nullptr;
    WidgetCalibration* pageCalibration = nullptr;
};

#endif
