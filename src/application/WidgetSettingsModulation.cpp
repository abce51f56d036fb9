/*
 * Lets the user pick the modulation frequency from the names held in the settings. A new choice
 * locks the settings fields, is stored and goes to the controller, while changes of the stored
 * index and of the lock come back to the box through signals.
 */
#include "WidgetSettingsModulation.h"

#include "ApplicationContext.h"
#include "SettingsRules.h"
#include "ui_WidgetSettingsModulation.h"

#include <QDebug>
#include <QSignalBlocker>

WidgetSettingsModulation::WidgetSettingsModulation(ApplicationContext* context, QWidget* parent)
    : QWidget(parent), ui(new Ui::WidgetSettingsModulation), settings(&context->settings), controllerModulation(context)
{
    ui->setupUi(this);
    fillFrequencyList();
    connect(&settings->modulation, &SettingsModulation::modulationFrequencyIndexChanged, ui->cbModeFrequency,
            &QComboBox::setCurrentIndex);
    connect(settings, &Settings::fieldsLocked, this, &WidgetSettingsModulation::lockFields);

    // The two indexes are written in order, so the second one stays. The box is already filled and
    // connected and can follow both.
    const QPair<int, int> steps = SettingsRules::forcedFrequencySteps(settings->modulation.frequencyIndex());
    settings->modulation.setFrequencyIndex(steps.first);
    settings->modulation.setFrequencyIndex(steps.second);
}

WidgetSettingsModulation::~WidgetSettingsModulation()
{
    qDebug() << "-----WidgetSettingsModulation destroying";
    delete ui;
    qDebug() << "-----WidgetSettingsModulation destroyed";
}

void WidgetSettingsModulation::setFrequencyFixed(bool fixed)
{
    // Index 1 is the second entry; moving to it runs the change slot, which stores and requests it
    // as well.
    if (fixed)
        ui->cbModeFrequency->setCurrentIndex(1);
    ui->cbModeFrequency->setEnabled(!fixed);
}

void WidgetSettingsModulation::on_cbModeFrequency_currentIndexChanged(int index)
{
    settings->setFieldsLocked(true);
    settings->modulation.setFrequencyIndex(index);
    controllerModulation.requestModulationFrequency(index);
}

void WidgetSettingsModulation::lockFields(bool state)
{
    ui->cbModeFrequency->setEnabled(!state);
}

void WidgetSettingsModulation::fillFrequencyList()
{
    // Without the blocker, clear() and the first addItem would change the current index and so
    // request a frequency.
    const QSignalBlocker blocker(ui->cbModeFrequency);
    ui->cbModeFrequency->clear();
    for (const QString& name : settings->modulation.frequencyNames())
        ui->cbModeFrequency->addItem(name);
}
