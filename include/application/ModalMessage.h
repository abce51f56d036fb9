#ifndef MODALMESSAGE_H
#define MODALMESSAGE_H

#include <QString>

class QSplashScreen;

// Shows a DialogOK (type 0 success, 1 failure, 2 important) with its window title and waits until it is closed.
// A splash screen given is closed once the message shows.
void showModalMessage(int type, const QString& message, const QString& title, QSplashScreen* splash = nullptr);

// A configuration that was not saved or loaded, which the user must know of: the settings would otherwise be
// lost without a word. A message box titled "Configuration", which wraps a long path where the fixed box of
// DialogOK would cut it off; without a parent, so it shows while the main window is disabled as it closes.
void showConfigurationWarning(const QString& message);

#endif
