/*
 * Edits the integration time and its automatic or manual mode, and keeps the controls, the shared
 * settings and the module in step. A user action locks the settings fields, stores the new value
 * in the settings and asks the controller to send it. Changes made elsewhere come back through the
 * settings' signals, which move the controls and set or release the lock.
 */
#include "WidgetSettingsIntegrationTime.h"

#include "ApplicationContext.h"
#include "SettingsRules.h"
#include "ui_WidgetSettingsIntegrationTime.h"

#include <QDebug>

WidgetSettingsIntegrationTime::WidgetSettingsIntegrationTime(ApplicationContext* context, QWidget* parent)
    : QWidget(parent), ui(new Ui::WidgetSettingsIntegrationTime), settings(&context->settings),
      controllerIntegrationTime(context)
{
    ui->setupUi(this);

    connect(&settings->intTime, &SettingsIntegrationTime::integrationTimeChanged, ui->sbIntegrationTime3D,
            &QSpinBox::setValue);
    connect(&settings->intTime, &SettingsIntegrationTime::automaticChanged, this,
            &WidgetSettingsIntegrationTime::automaticChanged);
    connect(settings, &Settings::fieldsLocked, this, &WidgetSettingsIntegrationTime::lockFields);

    const int time = settings->intTime.integrationTime();
    ui->sbIntegrationTime3D->setValue(time);
    // Stepping away and back, for example 100, 101, 100, makes the second call a real change of
    // value, so the signal connected above has something to report although the stored time ends
    // as it began.
    settings->intTime.setIntegrationTime(time + 1);
    settings->intTime.setIntegrationTime(time);

    if (settings->intTime.isAutomatic()) {
        ui->rbAutomatic->setChecked(true);
        ui->sbIntegrationTime3D->hide();
        ui->lIntegrationTime3D->hide();
        // setChecked does not emit clicked; click() is what runs on_rbAutomatic_clicked and so
        // requests the mode.
        ui->rbAutomatic->click();
    } else {
        ui->rbManual->setChecked(true);
        ui->rbManual->click();
    }
    ui->lIntegrationTime3D->setMinimumWidth(settings->moduleIndex() == 0 ? 50 : 70);
}

WidgetSettingsIntegrationTime::~WidgetSettingsIntegrationTime()
{
    qDebug() << "-----WidgetSettingsIntegrationTime destroying";
    delete ui;
    qDebug() << "-----WidgetSettingsIntegrationTime destroyed";
}

void WidgetSettingsIntegrationTime::setModeButtonsVisible(bool visible)
{
    ui->rbAutomatic->setVisible(visible);
    ui->rbManual->setVisible(visible);
}

void WidgetSettingsIntegrationTime::on_sbIntegrationTime3D_valueChanged(int arg1)
{
    settings->setFieldsLocked(true);
    const int time = SettingsRules::limitIntegrationTime(arg1);
    // If the limit altered arg1, the settings' change signal can set the spin box again and
    // re-enter this slot. The round ends because QSpinBox emits nothing for a value it already
    // holds.
    settings->intTime.setIntegrationTime(time);
    controllerIntegrationTime.requestIntegrationTime(time);
}

void WidgetSettingsIntegrationTime::on_rbAutomatic_clicked()
{
    settings->setFieldsLocked(true);
    settings->intTime.setAutomatic(true);
    setTimeFieldsVisible(false);
    // automaticChanged, reached through the settings' signal, checks the manual button when
    // automatic mode is unavailable, so the choice is put back here.
    ui->rbAutomatic->setChecked(true);
    controllerIntegrationTime.requestIntegrationAuto(SettingsRules::integrationMode(true));
}

void WidgetSettingsIntegrationTime::on_rbManual_clicked()
{
    settings->setFieldsLocked(true);
    settings->intTime.setAutomatic(false);
    // The mode is requested before the time, so the stored manual time is the last value asked
    // for.
    controllerIntegrationTime.requestIntegrationAuto(SettingsRules::integrationMode(false));
    setTimeFieldsVisible(true);
    controllerIntegrationTime.requestIntegrationTime(settings->intTime.integrationTime());
    if (!settings->intTime.isAutomaticAvailable())
        ui->rbAutomatic->setEnabled(false);
}

void WidgetSettingsIntegrationTime::lockFields(bool state)
{
    // Read-only stops typing and stepping by the user, while setValue from the settings' signal
    // still works.
    ui->sbIntegrationTime3D->setReadOnly(state);
    ui->rbManual->setEnabled(!state);
    // On the imager the lock leaves the automatic button alone.
    if (settings->moduleIndex() != 1)
        ui->rbAutomatic->setEnabled(!state);
}

// Only mirrors the stored mode: setChecked emits no clicked, so no command is requested from here.
void WidgetSettingsIntegrationTime::automaticChanged(bool state)
{
    if (settings->intTime.isAutomaticAvailable()) {
        ui->rbAutomatic->setEnabled(true);
        if (state)
            ui->rbAutomatic->setChecked(true);
        else
            ui->rbManual->setChecked(true);
        setTimeFieldsVisible(!state);
    } else {
        ui->rbManual->setChecked(true);
        ui->rbAutomatic->setEnabled(false);
        ui->sbIntegrationTime3D->show();
        ui->lIntegrationTime3D->show();
    }
}

void WidgetSettingsIntegrationTime::setTimeFieldsVisible(bool visible)
{
    ui->sbIntegrationTime3D->setVisible(visible);
    ui->lIntegrationTime3D->setVisible(visible);
    ui->lMaxTime->setVisible(visible);
}
