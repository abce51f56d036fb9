#ifndef OWNERLESSWINDOWS_H
#define OWNERLESSWINDOWS_H

#include <QList>
#include <QPointer>
#include <QWidget>

class WidgetLogging;

// The view and recording windows built since before. The live page builds them without a parent and
// never deletes them, so whoever builds the page deletes them before the context they point into.
QList<QPointer<QWidget>> ownerlessWindowsSince(const QWidgetList& before);
WidgetLogging* loggingWindowOf(const QList<QPointer<QWidget>>& windows);

#endif
