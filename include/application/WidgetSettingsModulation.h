/*
 * Lets the user pick a modulation frequency from a list and hands the choice to a
 * ControllerModulation.
 */
#ifndef WIDGETSETTINGSMODULATION_H
#define WIDGETSETTINGSMODULATION_H

#include "ControllerModulation.h"

#include <QWidget>

class ApplicationContext;
class Settings;
namespace Ui {
class WidgetSettingsModulation;
}

// The modulation frequency.
class WidgetSettingsModulation : public QWidget
{
    Q_OBJECT

public:
    WidgetSettingsModulation(ApplicationContext* context, QWidget* parent = nullptr);
    ~WidgetSettingsModulation() override;

    void setFrequencyFixed(bool fixed);

private slots:
    // QComboBox reports index -1 when it becomes empty and also signals while it is being filled,
    // so a call here does not by itself mean that the user chose something.
    void on_cbModeFrequency_currentIndexChanged(int index);
    void lockFields(bool state);

private:
    void fillFrequencyList();

    Ui::WidgetSettingsModulation* ui;
    Settings* settings;
    ControllerModulation controllerModulation;
};

#endif
