/*
 * Builds the texts around a recording: its description, its single values and its file names.
 * description() puts labelled lines together from the Settings it is given, through the
 * appendLine() helpers, so the text reflects the settings at the moment of the call. formatValue()
 * turns one measured value into characters in the caller's buffer, with a word in place of a
 * number for the special codes. The name functions work on strings, and only freeBaseName() looks
 * at the disk.
 */
#include "RecordingFormat.h"

#include "FreeName.h"
#include "Settings.h"
#include "ViewRules.h"

#include <QDir>
#include <QFileInfo>

#include <charconv>
#include <cstring>

namespace RecordingFormat {

namespace {

// Returns nullptr for an ordinary value, which tells formatValue() to write a number instead.
const char* codeWord(uint32_t value)
{
    switch (value) {
    case ViewRules::SaturationCode: return "SATURATION";
    case ViewRules::LowAmplitudeCode: return "LOW_AMPLITUDE";
    case ViewRules::AdcOverflowCode: return "ADC_OVEFLOW";
    default: return nullptr;
    }
}

// Labels take the first 15 columns, so every value starts in column 16.
void appendLine(QByteArray& text, const char* label, const QByteArray& value)
{
    // The text already holds earlier lines, so the padding is counted from here: "Threshold" has 9
    // characters and gets 6 spaces. The longest label in use, "Min. Amplitude", has 14 and still
    // gets one.
    const int start = text.size();
    text.append(label);
    text.append(15 - (text.size() - start), ' ');
    text.append(value);
    text.append('\n');
}

void appendLine(QByteArray& text, const char* line = "")
{
    text.append(line);
    text.append('\n');
}

// Amplitude moves up to column A when distance is not logged. With both off, no column line is
// written.
void appendColumns(QByteArray& text, bool distance, bool amplitude)
{
    const char* const distanceColumn = "Distance [mm]";
    const char* const amplitudeColumn = "Amplitude [LSB]";
    if (distance && amplitude) {
        appendLine(text, "Column A", distanceColumn);
        appendLine(text, "Column B", amplitudeColumn);
    } else if (distance) {
        appendLine(text, "Column A", distanceColumn);
    } else if (amplitude) {
        appendLine(text, "Column A", amplitudeColumn);
    }
}

// Rows count from 1 with x running fastest: row = 8 * y + x + 1, so pixel (1,1) is row 10 and
// pixel (6,7) is row 63.
void appendPixelMap(QByteArray& text)
{
    appendLine(text, "", "Pixel (x,y)");
    appendLine(text, "Row 1", "0,0");
    appendLine(text, "Row 2", "1,0");
    appendLine(text, "Row 3", "2,0");
    appendLine(text, "  :");
    appendLine(text, "Row 7", "6,0");
    appendLine(text, "Row 8", "7,0");
    appendLine(text, "Row 9", "0,1");
    appendLine(text, "Row 10", "1,1");
    appendLine(text, "  :");
    appendLine(text, "Row 63", "6,7");
    appendLine(text, "Row 64", "7,7");
}

}

// Writes no terminating zero, so the caller must use the returned length. The buffer needs room
// for MaxValueLength characters and for the longest code word.
int formatValue(uint32_t value, int scale, char* out)
{
    // The codes are compared before any scaling, because dividing one by ten would make it look
    // like a distance.
    if (const char* word = codeWord(value)) {
        const int length = int(std::strlen(word));
        std::memcpy(out, word, size_t(length));
        return length;
    }
    // Scale 1 writes the value as it is; any other scale means tenths of a millimetre, whatever
    // its number, so 12345 becomes 1235.
    const unsigned int written = scale == 1 ? value : static_cast<unsigned int>(distanceToMmRounded(value));
    return int(std::to_chars(out, out + MaxValueLength, written).ptr - out);
}

QByteArray description(int samples, unsigned int size, const Settings& settings)
{
    QByteArray text;
    text.reserve(1024);
    appendLine(text, "Samples", QByteArray::number(samples));
    // Any size other than 1 is described as 8x8.
    appendLine(text, "Pixelfield", size == 1 ? "1x1" : "8x8");
    appendLine(text, "Mode", "distance");
    appendLine(text);
    appendLine(text, "CSV FILE CONTENT");
    appendColumns(text, settings.logging.isLogDistance(), settings.logging.isLogAmplitude());
    if (size > 1)
        appendPixelMap(text);

    appendLine(text);
    appendLine(text, "INTEGRATION TIME");
    if (settings.intTime.isAutomatic()) {
        appendLine(text, "Mode", "Automatic");
    } else {
        appendLine(text, "Mode", "Manual");
        // The two escaped bytes are the micro sign in UTF-8, so the text has to be stored and read
        // as UTF-8.
        appendLine(text, "Time", QByteArray::number(settings.intTime.integrationTime()) + " \xC2\xB5s");
    }

    appendLine(text);
    appendLine(text, "FILTER");
    if (settings.filter.isEnabled()) {
        appendLine(text, "Mode", "on");
        // The factor is kept in thousandths: 250 is written as 0.25, as the 'g' format drops
        // trailing zeros.
        appendLine(text, "Factor", QByteArray::number(settings.filter.factor() / 1000.0, 'g', 6));
        // The threshold is kept in tenths of a millimetre, and the integer division drops the
        // rest: 125 is written as 12 mm.
        appendLine(text, "Threshold", QByteArray::number(settings.filter.threshold() / 10) + " mm");
    } else {
        appendLine(text, "Mode", "off");
    }

    appendLine(text);
    appendLine(text, "DISTANCE RANGE FILTER");
    appendLine(text, "Min. Amplitude", QByteArray::number(settings.filter.minAmplitude()));

    appendLine(text);
    appendLine(text, "MODULATION");
    appendLine(text, "Frequency", settings.modulation.frequencyIndex() == 0 ? "10,000,000 Hz" : "20,000,000 Hz");
    return text;
}

// The fields run from year to second with fixed widths, so names sorted as text are also sorted by
// time. Two calls within the same second give the same stamp.
QString timeStamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
}

QString cleanFileName(const QString& name)
{
    QString cleaned = name;
    cleaned.replace(QLatin1Char('/'), QLatin1Char('_'));
    cleaned.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return cleaned;
}

// A stem counts as taken when either its .csv or its .txt exists, so both files of a recording can
// share one base name. Nothing is created here, so the name is free only as of the check.
QString freeBaseName(const QString& directory, const QString& stem)
{
    const QDir dir(directoryOrCurrent(directory));
    return firstFreeName(stem, [&dir](const QString& name) {
        return QFileInfo::exists(dir.filePath(name + QStringLiteral(".csv"))) ||
            QFileInfo::exists(dir.filePath(name + QStringLiteral(".txt")));
    });
}

QString directoryOrCurrent(const QString& directory)
{
    return directory.isEmpty() ? QDir::currentPath() : directory;
}

}
