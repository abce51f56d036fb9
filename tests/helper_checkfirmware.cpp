// Runs the firmware check dialog modally and lets it end this process, as the calibration page does.
// Arguments: "cancel" presses Cancel; "ok" checks the module and presses OK; "ok-unchecked" presses OK
// without a check (device type 0). A file dialog is given the second argument when there is one and is
// cancelled otherwise; every other modal window is printed as "title: message" and closed.
// Returning from main is a failure: the dialog should have ended the process.
#include "ApplicationContext.h"
#include "DialogCheckFirmware.h"
#include "FileChoice.h"
#include "ModalWatcher.h"
#include "Resources.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {

constexpr int notEndedByTheDialog = 3;

void print(QWidget* modal)
{
    const auto* message = modal->findChild<QLabel*>("lMessage");
    std::printf("%s: %s\n", qPrintable(modal->windowTitle()), message ? qPrintable(message->text()) : "");
    std::fflush(stdout);
}

}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    initResources();
    const QStringList arguments = application.arguments();
    const QString scenario = arguments.value(1);
    const QString choice = arguments.value(2);

    ApplicationContext context;
    bool flags[3] = {true, true, true};
    DialogCheckFirmware dialog(&context, &flags[0], &flags[1], &flags[2]);
    ModalWatcher watcher([&dialog, &choice](QWidget* modal) {
        if (modal == &dialog)
            return;
        print(modal);
        if (qobject_cast<QFileDialog*>(modal) && !choice.isEmpty())
            chooseFile(choice)(modal);
        else
            modal->close();
    });
    if (scenario == "ok")
        dialog.checkDevice();
    const char* const button = scenario == "cancel" ? "tbCancel" : "tbOK";
    QTimer::singleShot(0, &dialog, [&dialog, button] { dialog.findChild<QToolButton*>(button)->click(); });
    dialog.exec();
    return notEndedByTheDialog;
}
