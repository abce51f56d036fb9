/*
 * Edits the temporal filter's factor and threshold and the minimum amplitude, and sends the first
 * two to the module. A change in the factor or threshold box locks the fields, stores the value,
 * fills requestedFactor and requestedThreshold, and ends in requestFilter. The check box works
 * through the threshold box, whose value 0 stands for a filter that is off. Loading a
 * configuration drives the same boxes, so it uses the same path.
 */
#include "WidgetSettingsFilter.h"

#include "ApplicationContext.h"
#include "SettingsRules.h"
#include "ui_WidgetSettingsFilter.h"

#include <QDebug>

WidgetSettingsFilter::WidgetSettingsFilter(ApplicationContext* context, QWidget* parent)
    : QWidget(parent), ui(new Ui::WidgetSettingsFilter), settings(&context->settings), controllerFilter(context)
{
    ui->setupUi(this);

    SettingsFilter* filter = &settings->filter;
    connect(filter, &SettingsFilter::filterFactorChanged, ui->sbFactor, &QDoubleSpinBox::setValue);
    connect(filter, &SettingsFilter::filterThresholdChanged, ui->sbThreshold, &QSpinBox::setValue);
    connect(filter, &SettingsFilter::filterMinAmplitudeChanged, ui->sbMinAmplitude, &QSpinBox::setValue);
    connect(settings, &Settings::fieldsLocked, this, &WidgetSettingsFilter::lockFields);
    connect(settings, &Settings::configLoaded, this, &WidgetSettingsFilter::configLoaded);

    // The setting holds thousandths: 300 is shown as 0.3.
    ui->sbFactor->setValue(filter->factor() / 1000.0);
    // Has to be set before the check box changes, because the toggled slot puts it into the
    // threshold box.
    savedThreshold = filter->threshold();
    // Copied first, since each toggle writes the setting. Setting the opposite state and then the
    // real one guarantees that the toggled slot runs last with the real one.
    const bool enabled = filter->isEnabled();
    ui->cbTemporalFilter->setChecked(!enabled);
    ui->cbTemporalFilter->setChecked(enabled);
    ui->sbMinAmplitude->setValue(filter->minAmplitude());
}

WidgetSettingsFilter::~WidgetSettingsFilter()
{
    qDebug() << "-----WidgetSettingsFilter destroying";
    delete ui;
    qDebug() << "-----WidgetSettingsFilter destroyed";
}

// sbMinAmplitude stays editable, as its slot sends no request.
void WidgetSettingsFilter::lockFields(bool state)
{
    ui->sbFactor->setReadOnly(state);
    ui->sbThreshold->setReadOnly(state);
}

// The request carries factor and threshold together, so the threshold is filled in from the
// settings here, and the factor in the threshold slot.
void WidgetSettingsFilter::on_sbFactor_valueChanged(double arg1)
{
    settings->setFieldsLocked(true);
    requestedFactor = SettingsRules::factorFromBox(arg1);
    settings->filter.setFactor(requestedFactor);
    requestedThreshold = settings->filter.threshold();
    requestFilter();
}

void WidgetSettingsFilter::on_sbThreshold_valueChanged(int arg1)
{
    settings->setFieldsLocked(true);
    requestedFactor = settings->filter.factor();
    if (settings->filter.isEnabled()) {
        requestedThreshold = SettingsRules::thresholdFromBox(arg1);
        settings->filter.setThreshold(requestedThreshold);
    } else {
        // Threshold 0 switches the module's filter off; the stored threshold stays for later.
        requestedThreshold = 0;
    }
    requestFilter();
}

// Only stored; WidgetRange reads it from the settings for each reading.
void WidgetSettingsFilter::on_sbMinAmplitude_valueChanged(int arg1)
{
    settings->filter.setMinAmplitude(arg1);
}

void WidgetSettingsFilter::on_cbTemporalFilter_toggled(bool checked)
{
    // Must precede the change of the threshold box: its slot checks this flag, and with the filter
    // still enabled the 0 set below would overwrite the stored threshold.
    settings->filter.setEnabled(checked);
    ui->lFactor->setVisible(checked);
    ui->sbFactor->setVisible(checked);
    ui->lThreshold->setVisible(checked);
    ui->sbThreshold->setVisible(checked);
    if (checked) {
        ui->sbThreshold->setValue(distanceToMmRounded(static_cast<unsigned int>(savedThreshold)));
    } else {
        // Remembered so that checking the box again can bring the threshold back.
        savedThreshold = settings->filter.threshold();
        ui->sbThreshold->setValue(0);
    }
}

void WidgetSettingsFilter::configLoaded()
{
    const bool enabled = settings->filter.isEnabled();
    ui->cbTemporalFilter->setChecked(enabled);
    // A box emits valueChanged only on a change, so two values are set in turn to make the slot
    // run. Both are computed before the first setValue, because the slot overwrites the stored
    // factor.
    const QPair<double, double> factorSteps = SettingsRules::forcedFactorSteps(settings->filter.factor());
    ui->sbFactor->setValue(factorSteps.first);
    ui->sbFactor->setValue(factorSteps.second);
    const QPair<int, int> thresholdSteps = SettingsRules::forcedThresholdSteps(enabled, settings->filter.threshold());
    ui->sbThreshold->setValue(thresholdSteps.first);
    ui->sbThreshold->setValue(thresholdSteps.second);
}

// Both requested values must be set by the calling slot beforehand; the threshold is converted by
// sentThreshold, while the factor goes out as stored.
void WidgetSettingsFilter::requestFilter()
{
    controllerFilter.requestFilter(SettingsRules::sentThreshold(requestedThreshold), requestedFactor);
}
