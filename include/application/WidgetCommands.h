#ifndef WIDGETCOMMANDS_H
#define WIDGETCOMMANDS_H

#include "Controller.h"
#include "ControllerCommands.h"

#include <QString>
#include <QVector>
#include <QWidget>

class ApplicationContext;
class Settings;
namespace Ui {
class WidgetCommands;
}

// The command console page: one text command at a time, its answer in the response field, and a
// dump of the sensor registers. Calibration keywords are handled here; the rest goes to the device.
class WidgetCommands : public QWidget
{
    Q_OBJECT

public:
    WidgetCommands(ApplicationContext* context, QWidget* parent = nullptr);
    ~WidgetCommands() override;

signals:
    void enableCalibration(bool state);
    void reloadSettings();

private slots:
    void on_pbDumpAllRegisters_clicked();
    void on_pbExecuteCommand_clicked();
    void on_pbTestConnection_clicked();
    void updateDump(QVector<QString> registerValues);
    void updateResponse(QString response);
    void changeColor();
    void on_pbSystemInfo_clicked();
    void disableCalibration();
    void enableCalibration();

private:
    // False when the text holds no calibration keyword.
    bool handleCalibrationKeyword(const QString& text);
    // The answer of a keyword that changes a calibration setting; a null string when there is none.
    QString applyCalibrationSetting(const QString& text);
    void requestCalibrationSwitch(bool on);
    void switchCalibration(bool on);

    Ui::WidgetCommands* ui;
    Settings* settings;
    ControllerCommands commands;
    Controller controller;
};

#endif
