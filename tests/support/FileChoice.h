#ifndef FILECHOICE_H
#define FILECHOICE_H

#include "ModalWatcher.h"

#include <QString>

// A ModalWatcher answer: a file dialog gets path as the chosen name and is accepted without its own checks
// (so a name that cannot be opened can be given, too); every other modal window is closed.
ModalWatcher::Answer chooseFile(const QString& path);

#endif
