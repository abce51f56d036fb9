#include "WidgetCommands.h"

#include "ApplicationContext.h"
#include "ui_WidgetCommands.h"

#include <QDebug>
#include <QPair>
#include <QTimer>

#include <functional>

namespace {

const int flashMs = 50;

// The text without every occurrence of keyword, read as a decimal number; 0 when it is none.
int numberAfter(QString text, const QString& keyword)
{
    return text.remove(keyword).trimmed().toInt();
}

}

WidgetCommands::WidgetCommands(ApplicationContext* context, QWidget* parent)
    : QWidget(parent), ui(new Ui::WidgetCommands), settings(&context->settings), commands(context), controller(context)
{
    ui->setupUi(this);
    ui->pbTestConnection->hide();
    ui->pbSystemInfo->hide();
    connect(ui->leCommand, &QLineEdit::returnPressed, ui->pbExecuteCommand, &QAbstractButton::click);
    // Every stop of acquisition unlocks the settings fields once more.
    connect(settings, SIGNAL(stopped()), &commands, SLOT(stopVideo()));
}

WidgetCommands::~WidgetCommands()
{
    qDebug() << "-----WidgetCommands destroying";
    delete ui;
    qDebug() << "-----WidgetCommands destroyed";
}

void WidgetCommands::on_pbDumpAllRegisters_clicked()
{
    connect(&commands, &ControllerCommands::dumpReceived, this, &WidgetCommands::updateDump);
    commands.requestDump();
}

// Return in the command line does nothing until the answer is shown.
void WidgetCommands::on_pbExecuteCommand_clicked()
{
    ui->pbExecuteCommand->blockSignals(true);
    ui->pbExecuteCommand->setEnabled(false);
    connect(&commands, &ControllerCommands::answerReceived, this, &WidgetCommands::updateResponse);
    const QString text = ui->leCommand->text();
    if (!handleCalibrationKeyword(text))
        commands.executeCommand(text);
}

void WidgetCommands::on_pbTestConnection_clicked()
{
    // The button is hidden.
}

void WidgetCommands::updateDump(QVector<QString> registerValues)
{
    disconnect(&commands, &ControllerCommands::dumpReceived, this, &WidgetCommands::updateDump);
    ui->peRegisterDump->clear();
    for (const QString& part : registerValues)
        ui->peRegisterDump->appendPlainText(part);
}

void WidgetCommands::updateResponse(QString response)
{
    disconnect(&commands, &ControllerCommands::answerReceived, this, &WidgetCommands::updateResponse);
    ui->leResponse->setStyleSheet(QStringLiteral("background-color:rgb(255,255,106);"));
    ui->leResponse->setText(response);
    ui->pbExecuteCommand->setEnabled(true);
    ui->pbExecuteCommand->blockSignals(false);
    QTimer::singleShot(flashMs, this, &WidgetCommands::changeColor);
}

void WidgetCommands::changeColor()
{
    ui->leResponse->setStyleSheet(QStringLiteral("background-color:rgb(255,255,255);"));
}

void WidgetCommands::on_pbSystemInfo_clicked()
{
    // The button is hidden.
}

void WidgetCommands::disableCalibration()
{
    disconnect(&controller, &Controller::videoPaused, this, &WidgetCommands::disableCalibration);
    switchCalibration(false);
}

void WidgetCommands::enableCalibration()
{
    disconnect(&controller, &Controller::videoPaused, this, qOverload<>(&WidgetCommands::enableCalibration));
    switchCalibration(true);
}

// The first keyword the text contains decides, in this order.
bool WidgetCommands::handleCalibrationKeyword(const QString& text)
{
    if (text.contains(QLatin1String("calibration on"))) {
        requestCalibrationSwitch(true);
        return true;
    }
    if (text.contains(QLatin1String("calibration off"))) {
        requestCalibrationSwitch(false);
        return true;
    }
    const QString answer = applyCalibrationSetting(text);
    if (answer.isNull())
        return false;
    updateResponse(answer);
    return true;
}

QString WidgetCommands::applyCalibrationSetting(const QString& text)
{
    using Apply = std::function<QString(const QString& word)>;
    const auto toggle = [this](void (Settings::*setter)(bool), bool on, const char* answer) -> Apply {
        return [this, setter, on, answer](const QString&) {
            (settings->*setter)(on);
            return QString::fromLatin1(answer);
        };
    };
    const auto number = [this, &text](void (Settings::*setter)(int)) -> Apply {
        return [this, &text, setter](const QString& word) {
            const int value = numberAfter(text, word);
            (settings->*setter)(value);
            return QString::number(value);
        };
    };
    const QPair<QString, Apply> keywords[] = {
        {"shortCalibration on", toggle(&Settings::setShortCalibration, true, "short calibration on")},
        {"shortCalibration off", toggle(&Settings::setShortCalibration, false, "short calibration off")},
        {"calibOffset", number(&Settings::setCalibrationOffset)},
        {"calibNumFrames", number(&Settings::setCalibrationNumberFrames)},
        {"calibPreheat on", toggle(&Settings::setCalibrationUsePreheat, true, "use preheat on")},
        {"calibPreheat off", toggle(&Settings::setCalibrationUsePreheat, false, "use preheat off")},
        {"calibTempControl on",
         toggle(&Settings::setCalibrationControlTemperature, true, "calibration temperature control on")},
        {"calibTempControl off",
         toggle(&Settings::setCalibrationControlTemperature, false, "calibration temperature control off")},
    };
    for (const auto& keyword : keywords) {
        if (text.contains(keyword.first))
            return keyword.second(keyword.first);
    }
    return QString();
}

void WidgetCommands::requestCalibrationSwitch(bool on)
{
    if (on)
        connect(&controller, &Controller::videoPaused, this, qOverload<>(&WidgetCommands::enableCalibration));
    else
        connect(&controller, &Controller::videoPaused, this, &WidgetCommands::disableCalibration);
    controller.requestPause();
}

void WidgetCommands::switchCalibration(bool on)
{
    emit enableCalibration(on);
    updateResponse(on ? QStringLiteral("on") : QStringLiteral("off"));
    controller.resume();
}
