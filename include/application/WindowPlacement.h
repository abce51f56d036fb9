#ifndef WINDOWPLACEMENT_H
#define WINDOWPLACEMENT_H

#include "WindowGeometry.h"

class QWidget;

// The one rule by which the main window and the view windows keep their geometry in SettingsWindows.
namespace WindowPlacement {

// The window's position and size without its frame.
void store(const QWidget& window, WindowGeometry& stored);
// Only a geometry with x >= 0, y >= 0, width > 0 and height > 0 is applied; any other leaves the window.
void restore(QWidget& window, const WindowGeometry& stored);

}

#endif
