#include "DialogCheckFirmware.h"

#include "ApplicationContext.h"
#include "FirmwareImageFile.h"
#include "ModalMessage.h"
#include "ui_DialogCheckFirmware.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>

#include <cstdlib>

namespace {

const char* const firmwareDirectory = "../firmware";

QString productWord(uint deviceType)
{
    switch (deviceType) {
    case ComLib::DEVICE_TYPE_RANGE: return QStringLiteral("Range");
    case ComLib::DEVICE_TYPE_FRAME: return QStringLiteral("Frame");
    default: return QString();
    }
}

// The characters from position up to the next point (which is passed over) or up to end.
QString numberText(const QString& name, int& position, int end)
{
    QString text;
    while (position < end) {
        const QChar character = name.at(position++);
        if (character == QLatin1Char('.'))
            break;
        text.append(character);
    }
    return text;
}

}

DialogCheckFirmware::DialogCheckFirmware(ApplicationContext* context, bool* flag1, bool* flag2, bool* flag3,
                                         QWidget* parent)
    : QDialog(parent), ui(new Ui::DialogCheckFirmware), settings(&context->settings), device(&context->device),
      update(context), flag1(flag1), flag2(flag2), flag3(flag3)
{
    ui->setupUi(this);
    setWindowTitle("Warning");
    ui->lMessage->setText("Device needs firmware update\nUpdate now?");
    connect(&update, &ControllerUpdate::updateProgress, this, &DialogCheckFirmware::onUpdateProgress);
    connect(&update, &ControllerUpdate::updateError, this, &DialogCheckFirmware::onUpdateError);
    ui->progressBar->setValue(0);
    ui->progressBar->hide();
}

DialogCheckFirmware::~DialogCheckFirmware()
{
    delete ui;
}

bool DialogCheckFirmware::checkDevice()
{
    device->getIdentification(deviceType, noFirmware);
    if (noFirmware) {
        ui->lMessage->setText("No firmware on device\n Load firmware now?");
        return false;
    }
    if (deviceType == ComLib::DEVICE_TYPE_UNKNOWN) {
        ui->lMessage->setText("Unknown device detected\nPlease select a firmware file");
        return false;
    }
    return checkFirmwareVersion();
}

bool DialogCheckFirmware::checkFirmwareVersion()
{
    uint major = 0;
    uint build = 0;
    uint minor = 0;
    device->getFirmwareRelease(major, build, minor);
    if (major <= 1) {
        *flag2 = false;
        *flag3 = false;
        return true;
    }
    if (major == 2)
        return true;
    ui->lMessage->setText("Device needs firmware update \nUpdate now?");
    return false;
}

bool DialogCheckFirmware::autoUpdateFirmware(uint type)
{
    const QDir directory(firmwareDirectory);
    if (directory.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        qDebug().noquote().nospace() << firmwareDirectory << " is empty";
        return false;
    }
    if (productWord(type).isEmpty())
        return false;
    const QStringList names =
        directory.entryList({"*.bin", "*.BIN"}, QDir::Files | QDir::CaseSensitive, QDir::Unsorted);
    const FirmwareChoice choice = chooseFirmware(names, type, settings->guiVersionMajor());
    const QString path = QString(firmwareDirectory) + "/" + choice.fileName;
    qDebug().noquote() << "DialogConnect::autoUpdateFirmware major minor:" << choice.lastMajor << choice.bestMinor
                       << path;
    return !choice.fileName.isEmpty() && loadFirmware(false, path);
}

DialogCheckFirmware::FirmwareChoice DialogCheckFirmware::chooseFirmware(const QStringList& fileNames, uint type,
                                                                        int major)
{
    FirmwareChoice choice;
    const QString word = productWord(type);
    if (word.isEmpty())
        return choice;
    for (const QString& name : fileNames) {
        if (!name.contains(word))
            continue;
        const int end = name.indexOf(".bin");
        int position = name.indexOf('_') + 1;
        choice.lastMajor = numberText(name, position, end).toInt();
        if (choice.lastMajor != major)
            continue;
        const uint minor = static_cast<uint>(numberText(name, position, end).toInt());
        if (minor >= choice.bestMinor) {
            choice.bestMinor = minor;
            choice.fileName = name;
        }
    }
    return choice;
}

bool DialogCheckFirmware::loadFirmware(bool askUser, const QString& path)
{
    firmwarePath = askUser
        ? QFileDialog::getOpenFileName(this, tr("Open Configuration"), firmwareDirectory, tr("Binary Files (*.bin)"))
        : path;
    settings->setFirmwarePath(firmwarePath);
    if (firmwarePath.isEmpty())
        return false;
    ui->lMessage->setText("Firmware update in progress");
    ui->progressBar->show();
    ui->tbCancel->hide();
    ui->tbOK->hide();
    const FirmwareImageFile file(firmwarePath);
    if (!file.wasOpened()) {
        showModalMessage(1, "Failed to open the file", "Error");
        return false;
    }
    return update.startUpdate(file.image());
}

void DialogCheckFirmware::on_tbOK_clicked()
{
    if (deviceType != ComLib::DEVICE_TYPE_UNKNOWN && autoUpdateFirmware(deviceType))
        return;
    if (!loadFirmware(true, QString()))
        endProgram();
}

void DialogCheckFirmware::on_tbCancel_clicked()
{
    endProgram();
}

void DialogCheckFirmware::onUpdateProgress(uint progress)
{
    ui->progressBar->setValue(static_cast<int>(progress));
    if (progress != 100)
        return;
    if (showSuccessMessage)
        showModalMessage(0, "Firmware successfully updated.", "Success");
    endUpdate(true);
}

void DialogCheckFirmware::onUpdateError(uint16_t errorNumber)
{
    showModalMessage(1, "Firmware update failed: " + QString::number(errorNumber), "Error");
    endUpdate(false);
}

void DialogCheckFirmware::endUpdate(bool succeeded)
{
    update.finishUpdate(false);
    updated = succeeded;
    close();
}

bool DialogCheckFirmware::isUpdated() const
{
    return updated;
}

QString DialogCheckFirmware::getFirmwarePath() const
{
    return firmwarePath;
}

void DialogCheckFirmware::setShowSuccessMessage(bool show)
{
    showSuccessMessage = show;
}

void DialogCheckFirmware::endProgram()
{
    std::exit(EXIT_SUCCESS);
}
