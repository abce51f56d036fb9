#ifndef WINDOWPLACEMENT_H
#define WINDOWPLACEMENT_H

#include "WindowGeometry.h"

#include <QRect>

class QWidget;

// The one rule by which the main window and the view windows keep their geometry in SettingsWindows.
namespace WindowPlacement {

// The window's position and size without its frame.
void store(const QWidget& window, WindowGeometry& stored);
// Only a geometry with x >= 0, y >= 0, width > 0 and height > 0 is applied; any other leaves the window.
// It is fitted to the available area of the screen its top left corner lands on (else the window's own).
void restore(QWidget& window, const WindowGeometry& stored);
// No larger than the available area, and moved onto it when it lies wholly outside: a window of a
// stored size beyond the screen would ask for a paint buffer the display cannot give.
QRect fitted(const WindowGeometry& stored, const QRect& available);

}

#endif
