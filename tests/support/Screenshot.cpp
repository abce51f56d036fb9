/*
 * Saves PNG pictures either of the test's own windows or of a screen area. The first overload
 * renders each window and places it on a common canvas, the second copies what the screen shows,
 * and both end in savePicture().
 */
#include "Screenshot.h"

#include "ProgramHarness.h"

#include <QDir>
#include <QGLWidget>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

QString savePicture(const QImage& picture, const QString& fileName)
{
    QDir screenshots(ProgramHarness::buildDir() + QStringLiteral("/../screenshots"));
    // Creates the folder itself when it is missing.
    if (!screenshots.mkpath(QStringLiteral(".")))
        return QString();
    const QString path = QDir::cleanPath(screenshots.filePath(fileName));
    return picture.save(path, "png") ? path : QString();
}

// QWidget::grab() leaves GL areas empty: paint each plot's own frame buffer over its place.
QImage renderWindow(QWidget* window)
{
    QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    for (QGLWidget* plot : window->findChildren<QGLWidget*>())
        if (plot->isVisible())
            painter.drawImage(plot->mapTo(window, QPoint(0, 0)), plot->grabFrameBuffer());
    return picture;
}

}

QString saveScreenshot(const QList<QWidget*>& windows, const QString& fileName)
{
    // The canvas spans all windows: with windows at 100,50 and 500,50, the second is drawn at
    // 400,0. Where they overlap, the later one in the list covers the earlier.
    QRect area;
    for (QWidget* window : windows)
        area |= window->geometry();
    QImage canvas(area.size(), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    for (QWidget* window : windows)
        painter.drawImage(window->geometry().topLeft() - area.topLeft(), renderWindow(window));
    // The painter has to let go of the canvas before it is saved.
    painter.end();
    return savePicture(canvas, fileName);
}

QString saveScreenshot(const QRect& area, const QString& fileName)
{
    const QPixmap picture =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    return savePicture(picture.toImage(), fileName);
}
