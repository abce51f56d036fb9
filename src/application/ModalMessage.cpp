#include "ModalMessage.h"

#include "DialogOK.h"

#include <QMessageBox>

void showModalMessage(int type, const QString& message, const QString& title)
{
    DialogOK dialog(type, message);
    dialog.setWindowTitle(title);
    dialog.exec();
}

void showConfigurationWarning(const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Configuration"), message, QMessageBox::Ok);
    box.exec();
}
