/*
 * Makes two sibling folders under one temporary root and moves the process into the first, so that
 * a relative path such as "../firmware" stays inside that root. The destructor moves the process
 * back before the member root removes the tree.
 */
#include "WorkingDirectory.h"

#include <QDir>
#include <QFile>

WorkingDirectory::WorkingDirectory() : previous(QDir::currentPath())
{
    QDir(root.path()).mkpath("work");
    QDir(root.path()).mkpath("firmware");
    QDir::setCurrent(path());
}

WorkingDirectory::~WorkingDirectory()
{
    QDir::setCurrent(previous);
}

QString WorkingDirectory::path() const
{
    return root.filePath("work");
}

QString WorkingDirectory::filePath(const QString& name) const
{
    return QDir::cleanPath(path() + "/" + name);
}

QString WorkingDirectory::firmwarePath(const QString& name) const
{
    return QDir::cleanPath(root.filePath("firmware") + "/" + name);
}

QString WorkingDirectory::writeFile(const QString& name, const QByteArray& contents) const
{
    const QString file = filePath(name);
    QFile out(file);
    // A partial write counts as a failure too; the caller sees an empty path.
    if (!out.open(QIODevice::WriteOnly) || out.write(contents) != contents.size())
        return QString();
    return file;
}

bool WorkingDirectory::removeFirmwareFolder() const
{
    return QDir(firmwarePath()).removeRecursively();
}
