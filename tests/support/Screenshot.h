#ifndef SCREENSHOT_H
#define SCREENSHOT_H

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

// Screenshots go into the screenshots folder beside the build folder; each function returns the
// path written, or an empty string when the tests run outside a build folder.

// Renders the windows themselves, GL plots included, so that other windows on the shared
// virtual display never show through.
QString saveScreenshot(const QList<QWidget*>& windows, const QString& fileName);

// Grabs a screen area, for windows of another process.
QString saveScreenshot(const QRect& area, const QString& fileName);

#endif
