#ifndef DIALOGCONNECT_H
#define DIALOGCONNECT_H

#include "StLinkTool.h"

#include <QDialog>
#include <QString>

class ApplicationContext;
class QSplashScreen;
class Settings;
namespace ComLib {
class Communication_IF;
}
namespace Ui {
class DialogConnect;
}

// Opens the module before the main window exists: at once when there is one, by the user's choice
// when there are several; loads the bootloader first when asked to.
class DialogConnect : public QDialog
{
    Q_OBJECT

public:
    DialogConnect(ApplicationContext* context, QWidget* parent = nullptr);
    ~DialogConnect() override;

    // 0: nothing opened, 1: the only module is open, 2: several found, the user chooses.
    int findDevices();
    bool loadBootloader();
    void setToolLimits(const StLinkTool::Limits& limits);

private slots:
    void on_tbConnect_clicked();

private:
    bool runBootloaderTool(QSplashScreen& splash);

    Ui::DialogConnect* ui;
    Settings* settings;
    ComLib::Communication_IF* device;
    QString bootloaderPath;
    StLinkTool::Limits toolLimits;
};

#endif
