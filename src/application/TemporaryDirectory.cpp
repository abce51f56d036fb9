/*
 * Returns the system's temporary directory if it exists as a directory; otherwise logs TMPDIR and
 * falls back to /tmp.
 */
#include "TemporaryDirectory.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

QString TemporaryDirectory::path()
{
    const QString path = QDir::tempPath();
    if (!path.isEmpty() && QFileInfo(path).isDir())
        return path;
    const QString fallback = QStringLiteral("/tmp");
    qDebug() << "temporary directory" << qgetenv("TMPDIR") << "not found, using" << fallback;
    return fallback;
}
