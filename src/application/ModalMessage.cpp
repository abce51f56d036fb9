#include "ModalMessage.h"

#include "DialogOK.h"

void showModalMessage(int type, const QString& message, const QString& title)
{
    DialogOK dialog(type, message);
    dialog.setWindowTitle(title);
    dialog.exec();
}
