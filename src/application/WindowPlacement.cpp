/*
 * Stores a window's geometry and restores it so that the window ends up at least partly on a
 * screen and no larger than its available area.
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace WindowPlacement {

void store(const QWidget& window, WindowGeometry& stored)
{
    const QRect area = window.geometry();
    stored = {area.x(), area.y(), area.width(), area.height()};
}

void restore(QWidget& window, const WindowGeometry& stored)
{
    // A negative position or an empty size is ignored, and the window stays where it is.
    if (stored.x < 0 || stored.y < 0 || stored.width <= 0 || stored.height <= 0)
        return;
    const QScreen* screen = QGuiApplication::screenAt(QPoint(stored.x, stored.y));
    if (!screen)
        screen = window.screen();
    window.setGeometry(fitted(stored, screen->availableGeometry()));
}

// Compared without forming the far edges, which a stored size near the int range would overflow.
QRect fitted(const WindowGeometry& stored, const QRect& available)
{
    const QSize size = QSize(stored.width, stored.height).boundedTo(available.size());
    // On an area from 0 to 1919 a window 800 wide counts as partly on for x from -799 to 1919.
    const bool partlyOn = stored.x <= available.right() && stored.x > available.left() - size.width() &&
        stored.y <= available.bottom() && stored.y > available.top() - size.height();
    if (partlyOn)
        return QRect(QPoint(stored.x, stored.y), size);
    // The last fitting x in that example is 1919 - 800 + 1 = 1120, so a stored x of 3000 becomes
    // 1120.
    return QRect(QPoint(qBound(available.left(), stored.x, available.right() - size.width() + 1),
                        qBound(available.top(), stored.y, available.bottom() - size.height() + 1)),
                 size);
}

}
