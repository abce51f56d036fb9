#ifndef ARCHIVEREADER_H
#define ARCHIVEREADER_H

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Reads an entry of a zip archive with the system's unzip, a reader apart from the program's own code;
// empty when the archive or the entry cannot be read.
QByteArray unzippedEntry(const QString& archive, const QString& entry);
QJsonObject unzippedJsonObject(const QString& archive, const QString& entry);

#endif
