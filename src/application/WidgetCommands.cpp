/*
 * Runs the command line and register dump of a module. A typed text is first searched for
 * calibration keywords, which are handled here; other texts go to commands. Both ways end in
 * updateResponse, which shows the answer and unlocks the execute button. Answers, dumps and pauses
 * come as signals connected just before the request and disconnected by the slot that receives
 * them, so each connection serves one request. Switching calibration waits for the video to pause
 * and resumes it afterwards.
 */
#include "WidgetCommands.h"

#include "ApplicationContext.h"
#include "ui_WidgetCommands.h"

#include <QDebug>
#include <QTimer>

namespace {

const int flashMs = 50;

// A keyword either switches a setting and answers a fixed text, or stores the number that follows it
// and answers that number.
struct CalibrationKeyword
{
    const char* word;
    void (Settings::*toggle)(bool);
    bool on;
    const char* answer;
    // Tells the two kinds of entry apart: when it is set, toggle and answer are null and must not
    // be used.
    void (Settings::*number)(int);
};

// In the order they are tried.
const CalibrationKeyword calibrationKeywords[] = {
    {"shortCalibration on", &Settings::setShortCalibration, true, "short calibration on", nullptr},
    {"shortCalibration off", &Settings::setShortCalibration, false, "short calibration off", nullptr},
    {"calibOffset", nullptr, false, nullptr, &Settings::setCalibrationOffset},
    {"calibNumFrames", nullptr, false, nullptr, &Settings::setCalibrationNumberFrames},
    {"calibPreheat on", &Settings::setCalibrationUsePreheat, true, "use preheat on", nullptr},
    {"calibPreheat off", &Settings::setCalibrationUsePreheat, false, "use preheat off", nullptr},
    {"calibTempControl on", &Settings::setCalibrationControlTemperature, true, "calibration temperature control on",
     nullptr},
    {"calibTempControl off", &Settings::setCalibrationControlTemperature, false, "calibration temperature control off",
     nullptr},
};

// The text without every occurrence of keyword, read as a decimal number; 0 when it is none.
int numberAfter(QString text, const QString& keyword)
{
    // "calibOffset 25" leaves 25, while any other word left in the text makes the conversion fail
    // and gives 0.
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
    // The lock comes before the text is handled, because a settings keyword answers within this
    // call: locking afterwards would leave the button disabled with no answer to come.
    ui->pbExecuteCommand->blockSignals(true);
    ui->pbExecuteCommand->setEnabled(false);
    // Connected even when a keyword then answers by itself; updateResponse removes the connection
    // in both cases.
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
    // Without this, the next request would add a second connection and each dump would be shown
    // twice.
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
    // The yellow background lasts flashMs, marking a new answer even when its text equals the last
    // one. With this widget as context, the timer does nothing once the widget is gone.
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
    // Ends the wait, or a later pause for another reason would switch calibration again.
    disconnect(&controller, &Controller::videoPaused, this, &WidgetCommands::disableCalibration);
    switchCalibration(false);
}

void WidgetCommands::enableCalibration()
{
    // The overload has to be named, since enableCalibration is also the signal with a bool that
    // switchCalibration emits.
    disconnect(&controller, &Controller::videoPaused, this, qOverload<>(&WidgetCommands::enableCalibration));
    switchCalibration(true);
}

// The first keyword the text contains decides, in this order.
bool WidgetCommands::handleCalibrationKeyword(const QString& text)
{
    // The search respects case, so "shortCalibration on", with its capital C, does not match here
    // and reaches the table of settings.
    if (text.contains(QLatin1String("calibration on"))) {
        requestCalibrationSwitch(true);
        return true;
    }
    if (text.contains(QLatin1String("calibration off"))) {
        requestCalibrationSwitch(false);
        return true;
    }
    const QString answer = applyCalibrationSetting(text);
    // A null string means that no keyword was found. Each keyword answers with a text that is not
    // null, so the command is then not sent to the module.
    if (answer.isNull())
        return false;
    updateResponse(answer);
    return true;
}

QString WidgetCommands::applyCalibrationSetting(const QString& text)
{
    for (const CalibrationKeyword& keyword : calibrationKeywords) {
        const QString word = QLatin1String(keyword.word);
        if (!text.contains(word))
            continue;
        // A number that cannot be read is stored as 0, and the answer shows the value stored.
        if (keyword.number) {
            const int value = numberAfter(text, word);
            (settings->*keyword.number)(value);
            return QString::number(value);
        }
        (settings->*keyword.toggle)(keyword.on);
        return QLatin1String(keyword.answer);
    }
    return QString();
}

void WidgetCommands::requestCalibrationSwitch(bool on)
{
    if (on)
        connect(&controller, &Controller::videoPaused, this, qOverload<>(&WidgetCommands::enableCalibration));
    else
        connect(&controller, &Controller::videoPaused, this, &WidgetCommands::disableCalibration);
    // The connection is made first, so that a pause reported during this call is not missed.
    controller.requestPause();
}

void WidgetCommands::switchCalibration(bool on)
{
    emit enableCalibration(on);
    updateResponse(on ? QStringLiteral("on") : QStringLiteral("off"));
    // Resuming comes last, so that the listeners of the signal have switched while the video still
    // pauses.
    controller.resume();
}
