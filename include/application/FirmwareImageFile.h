#ifndef FIRMWAREIMAGEFILE_H
#define FIRMWAREIMAGEFILE_H

#include <QByteArray>
#include <QString>

// A firmware image file, judged by its size before anything is read: a file the download cannot take
// is never loaded into memory.
class FirmwareImageFile
{
public:
    explicit FirmwareImageFile(const QString& path);

    bool wasOpened() const;
    // The whole image; empty when the file was refused, which the download refuses in turn.
    QByteArray image() const;

private:
    bool opened = false;
    QByteArray contents;
};

#endif
