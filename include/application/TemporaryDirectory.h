#ifndef TEMPORARYDIRECTORY_H
#define TEMPORARYDIRECTORY_H

#include <QString>

// The system's temporary directory, where the last configuration is kept. QDir::tempPath() is empty when
// TMPDIR names a directory that does not exist, and a path built on it would point into "/".
class TemporaryDirectory
{
public:
    // QDir::tempPath(), or "/tmp" (with a debug line) when that is empty or not a directory.
    static QString path();
};

#endif
