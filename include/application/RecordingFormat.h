#ifndef RECORDINGFORMAT_H
#define RECORDINGFORMAT_H

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>

class Settings;

// The recording's files, free of widgets: the CSV values, the description text and the file names.
namespace RecordingFormat {

// Room for the longest CSV value, the word "LOW_AMPLITUDE" or ten digits.
constexpr int MaxValueLength = 16;

// Writes one CSV value into out and returns its length: the word of a special distance code, else the
// raw value (scale 1) or the distance in whole millimetres (any other scale).
int formatValue(uint32_t value, int scale, char* out);

// The description file of a recording with samples frames of size pixels, as the settings stand.
QByteArray description(int samples, unsigned int size, const Settings& settings);

QString timeStamp(const QDateTime& time);

// Typed names never leave the chosen directory.
QString cleanFileName(const QString& name);

// The recording's base name: stem, or stem_2, stem_3, ... when a .csv or .txt of it exists in directory.
QString freeBaseName(const QString& directory, const QString& stem);

// An empty directory is the process's current directory.
QString directoryOrCurrent(const QString& directory);

}

#endif
