#include "WindowPlacement.h"

#include <QWidget>

namespace WindowPlacement {

void store(const QWidget& window, WindowGeometry& stored)
{
    const QRect area = window.geometry();
    stored = {area.x(), area.y(), area.width(), area.height()};
}

void restore(QWidget& window, const WindowGeometry& stored)
{
    if (stored.x >= 0 && stored.y >= 0 && stored.width > 0 && stored.height > 0)
        window.setGeometry(stored.x, stored.y, stored.width, stored.height);
}

}
