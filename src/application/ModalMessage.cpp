/*
 * Shows modal dialogs; each function returns only after its dialog has closed.
 */
#include "ModalMessage.h"

#include "DialogOK.h"

#include <QMessageBox>
#include <QSplashScreen>
#include <QTimer>

void showModalMessage(int type, const QString& message, const QString& title, QSplashScreen* splash)
{
    DialogOK dialog(type, message);
    dialog.setWindowTitle(title);
    // The timer fires once exec() runs the event loop, so the splash screen stays until then. With
    // the dialog as context, the call is dropped if the dialog is destroyed first.
    if (splash)
        QTimer::singleShot(0, &dialog, [splash, &dialog] { splash->finish(&dialog); });
    dialog.exec();
}

void showConfigurationWarning(const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Configuration"), message, QMessageBox::Ok);
    box.exec();
}
