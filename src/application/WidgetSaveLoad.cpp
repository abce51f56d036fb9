/*
 * Lets the user save or load a configuration and start a firmware update from a file.
 * Configuration work goes to the SettingsManager, while an update runs through controllerUpdate,
 * whose progress and error signals drive a separate progress window. Loading and updating are
 * refused while the shared settings report the module busy. An update ends in onUpdateProgress at
 * 100 or in onUpdateError, and both call finishUpdate.
 */
#include "WidgetSaveLoad.h"

#include "ApplicationContext.h"
#include "FirmwareImageFile.h"
#include "ModalMessage.h"
#include "SettingsManager.h"
#include "WidgetUpdateProgress.h"
#include "ui_WidgetSaveLoad.h"

#include <QCloseEvent>
#include <QDebug>
#include <QFileDialog>

WidgetSaveLoad::WidgetSaveLoad(ApplicationContext* context, SettingsManager* manager, QWidget* parent)
    : WidgetSaveLoad(context, &context->device, manager, parent)
{
}

// The context, device and manager are borrowed and must outlive this widget; only ui and the
// parentless progress window are deleted by it.
WidgetSaveLoad::WidgetSaveLoad(ApplicationContext* context, ComLib::Communication* device, SettingsManager* manager,
                               QWidget* parent)
    : QWidget(parent), ui(new Ui::WidgetSaveLoad), progressWindow(new WidgetUpdateProgress),
      settings(&context->settings), manager(manager), controllerUpdate(context, device)
{
    ui->setupUi(this);
    ui->tbUpdateFirmware->setEnabled(true);
    connect(&controllerUpdate, &ControllerUpdate::updateProgress, this, &WidgetSaveLoad::onUpdateProgress);
    connect(&controllerUpdate, &ControllerUpdate::updateError, this, &WidgetSaveLoad::onUpdateError);
}

WidgetSaveLoad::~WidgetSaveLoad()
{
    qDebug() << "-----WidgetSaveLoad destroying";
    delete progressWindow;
    delete ui;
    qDebug() << "-----WidgetSaveLoad destroyed";
}

void WidgetSaveLoad::closeEvent(QCloseEvent* event)
{
    settings->setFieldsLocked(false);
    QWidget::closeEvent(event);
}

// A cancelled dialog gives an empty name: nothing is written and nothing is told.
void WidgetSaveLoad::on_tbSave_clicked()
{
    const QString fileName = QFileDialog::getSaveFileName(this, tr("Save Configuration"), ".", tr("XML files (*.xml)"));
    if (fileName.isEmpty()) {
        hide();
        return;
    }
    manager->saveConfig(fileName);
    hide();
    // The outcome is read from the manager after the save; an empty text counts as success, and
    // the user is then told nothing.
    const QString failure = manager->errorString();
    if (!failure.isEmpty())
        showConfigurationWarning(QString("The configuration could not be saved to \"%1\": %2.").arg(fileName, failure));
}

// A calibration or an update has the module: a loaded configuration would go to it between the run's own
// commands, or wait behind the download and follow the update's own settings.
void WidgetSaveLoad::on_tbLoad_clicked()
{
    // Checked before the dialog opens, so a busy module makes the button do nothing at all.
    if (settings->isModuleBusy())
        return;
    const QString fileName =
        QFileDialog::getOpenFileName(this, tr("Open Configuration"), "./", tr("XML Files (*.xml)"));
    if (fileName.isEmpty())
        return;
    // The success message depends on loadConfig returning true; the window is hidden either way,
    // whereas a cancelled dialog leaves it open.
    if (manager->loadConfig(fileName))
        showModalMessage(0, "Configuration successfully loaded.", "Success");
    hide();
}

void WidgetSaveLoad::on_tbLoadDefault_clicked()
{
    if (settings->isModuleBusy())
        return;
    // The default file is chosen by the current module index, so no dialog is needed.
    manager->loadConfig(SettingsManager::defaultConfigPath(settings->moduleIndex()));
    hide();
}

// Inert while an update runs, whichever window started it, and while a calibration has the module.
void WidgetSaveLoad::on_tbUpdateFirmware_clicked()
{
    if (settings->isModuleBusy())
        return;
    const QString fileName =
        QFileDialog::getOpenFileName(this, tr("Open Configuration"), "./", tr("Binary Files (*.bin)"));
    if (fileName.isEmpty())
        return;
    hide();
    // Shown before the file is read, so the failure branch has to hide it again; no update has
    // been started at that point.
    progressWindow->show();
    const FirmwareImageFile file(fileName);
    if (!file.wasOpened()) {
        progressWindow->hide();
        showModalMessage(1, "Failed to open the file", "Error");
        return;
    }
    controllerUpdate.startUpdate(file.image());
}

void WidgetSaveLoad::onUpdateProgress(uint progress)
{
    progressWindow->onUpdateProgress(progress);
    // Exactly 100 marks completion; any other value only moves the display.
    if (progress != 100)
        return;
    progressWindow->hide();
    // The same progress window serves every update, so it is set back to 0 for the next one.
    progressWindow->onUpdateProgress(0);
    showModalMessage(0, "Firmware successfully updated.", "Success");
    controllerUpdate.finishUpdate(true);
}

// The failed run is closed with finishUpdate just as a completed one is, after the error number
// has been shown.
void WidgetSaveLoad::onUpdateError(uint16_t errorNumber)
{
    progressWindow->hide();
    showModalMessage(1, "Firmware update failed: " + QString::number(errorNumber), "Error");
    controllerUpdate.finishUpdate(true);
}
