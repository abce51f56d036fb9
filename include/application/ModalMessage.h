#ifndef MODALMESSAGE_H
#define MODALMESSAGE_H

#include <QString>

// Shows a DialogOK (type 0 success, 1 failure, 2 important) with its window title and waits until it is closed.
void showModalMessage(int type, const QString& message, const QString& title);

#endif
