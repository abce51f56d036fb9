#include "DialogConnect.h"

#include "ApplicationContext.h"
#include "ModalMessage.h"
#include "StLinkTool.h"
#include "ui_DialogConnect.h"

#include <QDebug>
#include <QFileDialog>
#include <QPixmap>
#include <QSplashScreen>

DialogConnect::DialogConnect(ApplicationContext* context, QWidget* parent)
    : QDialog(parent), ui(new Ui::DialogConnect), settings(&context->settings), device(&context->device)
{
    ui->setupUi(this);
    ui->lMessage->setText("Please select the device to connect");
}

DialogConnect::~DialogConnect()
{
    qDebug() << "-----DialogConnect destroying";
    delete ui;
    qDebug() << "-----DialogConnect destroyed";
}

int DialogConnect::findDevices()
{
    const QStringList names = device->getDeviceList();
    ui->cbDevices->clear();
    ui->cbDevices->addItems(names);

    if (names.isEmpty()) {
        showModalMessage(1, "No device found!", "Failed");
        return 0;
    }
    if (names.size() == 1) {
        if (!device->openDevice(0)) {
            ui->lError->setText("Failed to open");
            return 0;
        }
        accept();
        return 1;
    }
    return 2;
}

void DialogConnect::on_tbConnect_clicked()
{
    if (device->openDevice(static_cast<uint>(ui->cbDevices->currentIndex())))
        accept();
    else
        ui->lError->setText("Failed to open");
}

bool DialogConnect::loadBootloader()
{
    bootloaderPath = settings->bootloaderPath();
    if (bootloaderPath.isEmpty())
        bootloaderPath =
            QFileDialog::getOpenFileName(this, tr("Open Bootloader"), "../bootloader", tr("Binary Files (*.hex)"));
    if (bootloaderPath.isEmpty())
        return false;
    settings->setBootloaderPath(bootloaderPath);

    QSplashScreen splash(QPixmap(":/splash_screen/images/splash_screen/splash_screen.png"));
    splash.show();
    return runBootloaderTool(splash);
}

void DialogConnect::setToolLimits(const StLinkTool::Limits& limits)
{
    toolLimits = limits;
}

// A tool that ends with an error has not loaded the bootloader, whatever it printed.
bool DialogConnect::runBootloaderTool(QSplashScreen& splash)
{
    const StLinkTool::Outcome outcome = StLinkTool::loadBootloader(bootloaderPath, toolLimits, this);
    const bool loaded = outcome == StLinkTool::Outcome::Succeeded;
    if (loaded)
        showModalMessage(0, StLinkTool::bootloaderText(outcome), "Successful", &splash);
    else
        showModalMessage(1, StLinkTool::bootloaderText(outcome), "Failed");
    return loaded;
}
