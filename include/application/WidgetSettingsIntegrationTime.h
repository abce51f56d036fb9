/*
 * Offers the choice between automatic and manual integration time and passes the choice on through
 * a ControllerIntegrationTime. Control also runs the other way: automaticChanged and lockFields
 * let the form follow state that changes elsewhere.
 */
#ifndef WIDGETSETTINGSINTEGRATIONTIME_H
#define WIDGETSETTINGSINTEGRATIONTIME_H

#include "ControllerIntegrationTime.h"

#include <QWidget>

class ApplicationContext;
class Settings;
namespace Ui {
class WidgetSettingsIntegrationTime;
}

// Automatic or manual integration time and the manual time.
class WidgetSettingsIntegrationTime : public QWidget
{
    Q_OBJECT

public:
    WidgetSettingsIntegrationTime(ApplicationContext* context, QWidget* parent = nullptr);
    ~WidgetSettingsIntegrationTime() override;

    void setModeButtonsVisible(bool visible);

private slots:
    void on_sbIntegrationTime3D_valueChanged(int arg1);
    void on_rbAutomatic_clicked();
    void on_rbManual_clicked();
    void lockFields(bool state);
    void automaticChanged(bool state);

private:
    void setTimeFieldsVisible(bool visible);

    Ui::WidgetSettingsIntegrationTime* ui;
    Settings* settings;
    // Held by value, so its full header is included above, and it is destroyed after the
    // destructor body has run but before the QWidget base.
    ControllerIntegrationTime controllerIntegrationTime;
};

#endif
