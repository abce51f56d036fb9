/*
 * Compares the application's top-level widgets with an earlier snapshot, keeps the new ones of
 * three window classes and picks the logging window out of such a list.
 */
#include "OwnerlessWindows.h"

#include "WidgetDeveloper3D.h"
#include "WidgetFrame3D.h"
#include "WidgetLogging.h"

#include <QApplication>

QList<QPointer<QWidget>> ownerlessWindowsSince(const QWidgetList& before)
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!before.contains(widget) &&
            (qobject_cast<WidgetLogging*>(widget) || qobject_cast<WidgetFrame3D*>(widget) ||
             qobject_cast<WidgetDeveloper3D*>(widget)))
            windows.append(widget);
    }
    return windows;
}

WidgetLogging* loggingWindowOf(const QList<QPointer<QWidget>>& windows)
{
    // A window deleted since the list was made reads as null here and is skipped.
    for (const QPointer<QWidget>& window : windows) {
        if (auto* logging = qobject_cast<WidgetLogging*>(window.data()))
            return logging;
    }
    return nullptr;
}
