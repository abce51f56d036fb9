/*
 * Extracts an archive entry through the standard output of unzip -p, as raw bytes or parsed as
 * JSON.
 */
#include "ArchiveReader.h"

#include <QJsonDocument>
#include <QProcess>

QByteArray unzippedEntry(const QString& archive, const QString& entry)
{
    QProcess unzip;
    unzip.start("unzip", {"-p", archive, entry});
    return unzip.waitForFinished(30000) && unzip.exitCode() == 0 ? unzip.readAllStandardOutput() : QByteArray();
}

QJsonObject unzippedJsonObject(const QString& archive, const QString& entry)
{
    // Bytes that are no JSON object give an empty object.
    return QJsonDocument::fromJson(unzippedEntry(archive, entry)).object();
}
