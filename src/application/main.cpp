#include "ApplicationContext.h"
#include "CommandLineFlags.h"
#include "DialogConnect.h"
#include "Resources.h"
#include "SoftwareRenderer.h"
#include "WindowMain.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QIcon>

namespace {

// The bytes up to the first zero byte, as 8-bit text; empty when the resource cannot be read.
QString readStyleSheet(QFile& file)
{
    file.open(QIODevice::ReadOnly);
    const QByteArray content = file.readAll();
    file.close();
    return QString::fromLatin1(content.constData());
}

// Opens a module, loading the bootloader first when asked; false ends the program.
bool connectModule(DialogConnect& dialogConnect, bool bootloader)
{
    if (bootloader && !dialogConnect.loadBootloader())
        return false;
    const int found = dialogConnect.findDevices();
    if (found == 0)
        return false;
    return found == 1 || dialogConnect.exec() == QDialog::Accepted;
}

}

int main(int argc, char* argv[])
{
    SoftwareRenderer::chooseThreadCount();
    // Qt takes its own options (-platform, -display, ...) out of the arguments first.
    QApplication application(argc, argv);
    initResources();
    application.setWindowIcon(QIcon(":/logo/images/logo/logo.png"));

    QFile styleSheetFile(":/stylesheets/main.qss");
    application.setStyleSheet(readStyleSheet(styleSheetFile));

    ApplicationContext context;
    const CommandLineFlags flags = CommandLineFlags::fromArguments(QApplication::arguments());

    DialogConnect dialogConnect(&context, nullptr);
    dialogConnect.setWindowTitle("Communication");
    if (!connectModule(dialogConnect, flags.bootloader))
        return 0;

    WindowMain windowMain(&context, flags.cmd, flags.calibration, flags.bootloader, nullptr);
    windowMain.show();
    return application.exec();
}
