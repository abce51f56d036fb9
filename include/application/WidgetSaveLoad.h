#ifndef WIDGETSAVELOAD_H
#define WIDGETSAVELOAD_H

#include "ControllerUpdate.h"

#include <QWidget>

#include <cstdint>

class ApplicationContext;
class QCloseEvent;
class Settings;
class SettingsManager;
class WidgetUpdateProgress;
namespace ComLib {
class Communication;
}
namespace Ui {
class WidgetSaveLoad;
}

// The window that saves, loads and restores the configuration and updates the module's firmware.
class WidgetSaveLoad : public QWidget
{
    Q_OBJECT

public:
    WidgetSaveLoad(ApplicationContext* context, SettingsManager* manager, QWidget* parent = nullptr);
    // The same, updating the firmware through another device object than the context's.
    WidgetSaveLoad(ApplicationContext* context, ComLib::Communication* device, SettingsManager* manager,
                   QWidget* parent = nullptr);
    ~WidgetSaveLoad() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_tbSave_clicked();
    void on_tbLoad_clicked();
    void on_tbLoadDefault_clicked();
    void on_tbUpdateFirmware_clicked();
    void onUpdateProgress(uint progress);
    void onUpdateError(uint16_t errorNumber);

private:
    Ui::WidgetSaveLoad* ui;
    WidgetUpdateProgress* progressWindow;
    Settings* settings;
    SettingsManager* manager;
    ControllerUpdate controllerUpdate;
};

#endif
