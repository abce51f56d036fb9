#ifndef WORKINGDIRECTORY_H
#define WORKINGDIRECTORY_H

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A private working directory "work" with the firmware folder "../firmware" beside it; the process
// works in it while this object lives.
class WorkingDirectory
{
public:
    WorkingDirectory();
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

    QString path() const;
    QString filePath(const QString& name) const;
    QString firmwarePath(const QString& name = QString()) const;
    // Writes a file below the working directory (a relative name such as "../firmware/x.bin" included).
    QString writeFile(const QString& name, const QByteArray& contents = QByteArray()) const;
    bool removeFirmwareFolder() const;

private:
    QTemporaryDir root;
    QString previous;
};

#endif
