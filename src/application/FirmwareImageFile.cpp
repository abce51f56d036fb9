#include "FirmwareImageFile.h"

#include "comlib/UpdateController.h"

#include <QDebug>
#include <QFile>

namespace {

void refuse(const QString& path, const QString& reason)
{
    qDebug().noquote() << "firmware file" << path << reason;
}

}

FirmwareImageFile::FirmwareImageFile(const QString& path)
{
    QFile file(path);
    opened = file.open(QIODevice::ReadOnly);
    if (!opened) {
        refuse(path, "cannot be opened: " + file.errorString());
        return;
    }
    const qint64 size = file.size();
    if (size == 0) {
        refuse(path, QStringLiteral("is empty"));
        return;
    }
    if (size > ComLib::maximumFirmwareImageSize) {
        refuse(path, QString("is too large: %1 bytes, at most %2").arg(size).arg(ComLib::maximumFirmwareImageSize));
        return;
    }
    contents = file.readAll();
    // Half an image written to the module's flash is worse than none.
    if (contents.size() != size) {
        refuse(path, QString("cannot be read whole: %1 of %2 bytes").arg(contents.size()).arg(size));
        contents.clear();
    }
}

bool FirmwareImageFile::wasOpened() const
{
    return opened;
}

QByteArray FirmwareImageFile::image() const
{
    return contents;
}
