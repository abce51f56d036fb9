/*
 * Connects the filter fields of a form to a ControllerFilter and remembers the last requested
 * values. Changes of single fields arrive in separate slots, while requestFilter takes no
 * arguments and so works from the state of the object. This suits the device call, which expects
 * threshold and factor together.
 */
#ifndef WIDGETSETTINGSFILTER_H
#define WIDGETSETTINGSFILTER_H

#include "ControllerFilter.h"

#include <QWidget>

class ApplicationContext;
class Settings;
namespace Ui {
class WidgetSettingsFilter;
}

// The module's temporal filter and the minimum amplitude the views show.
class WidgetSettingsFilter : public QWidget
{
    Q_OBJECT

public:
    WidgetSettingsFilter(ApplicationContext* context, QWidget* parent = nullptr);
    ~WidgetSettingsFilter() override;

private slots:
    void lockFields(bool state);
    void on_sbFactor_valueChanged(double arg1);
    void on_sbThreshold_valueChanged(int arg1);
    void on_sbMinAmplitude_valueChanged(int arg1);
    void on_cbTemporalFilter_toggled(bool checked);
    void configLoaded();

private:
    void requestFilter();

    Ui::WidgetSettingsFilter* ui;
    Settings* settings;
    ControllerFilter controllerFilter;
    // An int although the factor's spin box delivers a double, so a fraction has to be scaled or
    // rounded before it is stored; plain conversion turns 0.9 into 0.
    int requestedFactor = 0;
    int requestedThreshold = 0;
    int savedThreshold = 0;
};

#endif
