/*
 * Turns the content of a calibration run into a JSON document and stores it as the single entry of
 * a zip archive. names picks a free file name, json renders the content, and writeArchive
 * compresses the text under a temporary name before moving it into place. The raw sweeps become
 * nested arrays, with the frequency, 20 or 10, as part of their keys. The values pass through cut,
 * apart from the temperatures, which keep two decimals.
 */
#include "CalibrationRecord.h"

#include "CalibrationImage.h"
#include "FreeName.h"
#include "comlib/DeviceType.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <zip.h>

#include <cmath>
#include <functional>

namespace {

// Chip 42 of wafer 7 gives a name ending in _C00042_W00007_QUADRA_calibration. The time stops at
// the minute, so two runs of one chip within a minute get the same base name; names settles that.
QString baseName(const QDateTime& time, uint16_t chipId, uint16_t waferId, int deviceType)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    return QString::asprintf("DAT_%02d%02d%02d_%02d%02d_C%05d_W%05d_%s_calibration", date.year() - 2000, date.month(),
                             date.day(), clock.hour(), clock.minute(), chipId, waferId,
                             deviceType == ComLib::DEVICE_TYPE_RANGE ? "LINEA" : "QUADRA");
}

// Nested arrays of the given sizes, the innermost values from value(indexes).
QJsonArray nested(const std::vector<int>& sizes, const std::function<double(const std::vector<int>&)>& value)
{
    // All levels share indexes, each setting its own place before going deeper, so value sees the
    // full position. Sizes {2, 3} give two arrays of three values. sizes must not be empty; a size
    // of 0 gives an empty array.
    std::vector<int> indexes(sizes.size(), 0);
    // Held as a std::function because a lambda stored with auto could not call itself by name.
    const std::function<QJsonArray(size_t)> level = [&](size_t depth) {
        QJsonArray array;
        for (int i = 0; i < sizes[depth]; ++i) {
            indexes[depth] = i;
            if (depth + 1 == sizes.size())
                array.append(value(indexes));
            else
                array.append(level(depth + 1));
        }
        return array;
    };
    return level(0);
}

QJsonArray tableArray(const DllErrorTable& table)
{
    QJsonArray rows;
    for (const auto& row : table) {
        QJsonArray cols;
        for (const auto& pixel : row) {
            QJsonArray steps;
            for (double entry : pixel)
                steps.append(CalibrationRecord::cut(entry));
            cols.append(steps);
        }
        rows.append(cols);
    }
    return rows;
}

QJsonArray imageArray(const std::vector<uint8_t>& image, bool range)
{
    QJsonArray values;
    // The imager's image becomes one signed number per byte, so 251 appears as -5. The range
    // product's is read as int16 throughout, its date bytes included: year 24 and week 10 appear
    // as 10 * 256 + 24 = 2584.
    if (!range) {
        for (uint8_t byte : image)
            values.append(int(int8_t(byte)));
        return values;
    }
    // Comparing at + 1 instead of subtracting from size() keeps an empty image from wrapping
    // round; an odd last byte is left out.
    for (size_t at = 0; at + 1 < image.size(); at += 2)
        values.append(int(CalibrationImage::readInt16(image.data(), int(at))));
    return values;
}

// The raw arrays and the DLL error of one frequency, under keys ending in its suffix.
void insertSweep(QJsonObject& object, const CalibrationRecord::Content& content, const MeasurementDataset& sweep,
                 const DllErrorTable& table, int steps, const QString& suffix)
{
    using Indexes = std::vector<int>;
    const int rows = content.rows;
    const int cols = content.cols;
    const int frames = content.frames;
    // The suffix stands before Raw, as in temperature20Raw. Each index list has the order of the
    // sizes given to nested, which is also the nesting of the arrays.
    object.insert("temperature" + suffix + "Raw", nested({frames, steps}, [&sweep](const Indexes& i) {
                      // Cut to whole hundredths: 2537.8 gives 25.37.
                      return std::trunc(sweep.temperature(i[0], i[1])) / 100.0;
                  }));
    object.insert("distance" + suffix + "Raw", nested({rows, cols, frames, steps}, [&sweep](const Indexes& i) {
                      return CalibrationRecord::cut(sweep.distance(i[0], i[1], i[2], i[3]));
                  }));
    object.insert("amplitude" + suffix + "Raw", nested({rows, cols, frames, steps}, [&sweep](const Indexes& i) {
                      return CalibrationRecord::cut(sweep.amplitude(i[0], i[1], i[2], i[3]));
                  }));
    object.insert("dcs" + suffix + "Raw",
                  nested({MeasurementDataset::dcsCapacity, rows, cols, frames, steps}, [&sweep](const Indexes& i) {
                      return CalibrationRecord::cut(sweep.dcs(i[0], i[1], i[2], i[3], i[4]));
                  }));
    object.insert("dllError" + suffix, tableArray(table));
}

tm_zip zipTime(const QDateTime& time)
{
    tm_zip stamp{};
    stamp.tm_sec = uInt(time.time().second());
    stamp.tm_min = uInt(time.time().minute());
    stamp.tm_hour = uInt(time.time().hour());
    stamp.tm_mday = uInt(time.date().day());
    // minizip counts months from 0 but takes the full year, unlike struct tm.
    stamp.tm_mon = uInt(time.date().month() - 1);
    stamp.tm_year = uInt(time.date().year());
    return stamp;
}

bool writeZip(const QString& path, const QString& entryName, const QByteArray& data, const QDateTime& time)
{
    zipFile archive = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (archive == nullptr)
        return false;
    zip_fileinfo info{};
    info.tmz_date = zipTime(time);
    // A QByteArray stays below 2 GiB, so the entry never needs the zip64 extension.
    const bool written = zipOpenNewFileInZip64(archive, entryName.toUtf8().constData(), &info, nullptr, 0, nullptr, 0,
                                               nullptr, Z_DEFLATED, CalibrationRecord::compressionLevel, 0) == ZIP_OK &&
        zipWriteInFileInZip(archive, data.constData(), unsigned(data.size())) == ZIP_OK &&
        zipCloseFileInZip(archive) == ZIP_OK;
    // zipClose stands first so that it runs after a failed write too; otherwise the archive would
    // stay open.
    return zipClose(archive, nullptr) == ZIP_OK && written;
}

}

CalibrationRecord::Names CalibrationRecord::names(const QString& directory, const QDateTime& time, uint16_t chipId,
                                                  uint16_t waferId, int deviceType)
{
    // The name is looked up, not reserved, so another writer could still take it before
    // writeArchive. The archive and its entry share it.
    const QString name =
        firstFreeName(baseName(time, chipId, waferId, deviceType), [&directory](const QString& candidate) {
            return QFile::exists(directory + '/' + candidate + ".json.zip");
        });
    return Names{directory + '/' + name + ".json.zip", name + ".json"};
}

QJsonObject CalibrationRecord::document(const Content& content)
{
    const bool range = content.deviceType == ComLib::DEVICE_TYPE_RANGE;
    // QJsonObject keeps its keys sorted, so the order of the inserts does not show in the file.
    QJsonObject object;
    object.insert("identification", qint64(content.identification));
    object.insert("major", qint64(content.major));
    object.insert("minor", qint64(content.minor));
    object.insert("chipId", content.chipId);
    object.insert("waferId", content.waferId);
    // The range product's record keeps the key, with 0 in place of a measured difference.
    object.insert("amplitudeDiff", range ? 0 : content.amplitudeDiff);
    object.insert("amplSet20", content.amplSet20);
    object.insert("intTimeSet20", content.intTimeSet20);
    object.insert("dllStepCalculated20", content.dllStep20);
    object.insert("calibrationData", imageArray(content.image, range));
    insertSweep(object, content, *content.sweep20, *content.dllError20, content.steps20, "20");
    // The keys for 10 MHz exist only in the range product's record; for the imager sweep10 and
    // dllError10 are not touched.
    if (range) {
        object.insert("amplSet10", content.amplSet10);
        object.insert("intTimeSet10", content.intTimeSet10);
        object.insert("dllStepCalculated10", content.dllStep10);
        insertSweep(object, content, *content.sweep10, *content.dllError10, content.steps10, "10");
    }
    return object;
}

QByteArray CalibrationRecord::json(const Content& content)
{
    return QJsonDocument(document(content)).toJson(QJsonDocument::Indented);
}

bool CalibrationRecord::writeArchive(const QString& path, const QString& entryName, const QByteArray& data,
                                     const QDateTime& time)
{
    // A reader never finds a half-written archive under the final path. QFile::rename does not
    // overwrite, so if the path has been taken meanwhile the call fails and the partial file is
    // removed.
    const QString partial = path + ".part";
    const bool written = writeZip(partial, entryName, data, time) && QFile::rename(partial, path);
    if (!written)
        QFile::remove(partial);
    return written;
}

double CalibrationRecord::cut(double value)
{
    // Three decimals, cut toward zero: 12.3456 becomes 12.345 and -12.3456 becomes -12.345.
    return std::trunc(value * 1000.0) / 1000.0;
}
