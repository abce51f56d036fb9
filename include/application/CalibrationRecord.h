#ifndef CALIBRATIONRECORD_H
#define CALIBRATIONRECORD_H

#include "DllErrorComputation.h"
#include "MeasurementDataset.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <vector>

// The record of one calibration on disk: a JSON document with the identifiers, settings, results, image
// and raw measurements, the single entry of a zip archive named after date, time, chip, wafer and product.
class CalibrationRecord
{
public:
    struct Names
    {
        QString archivePath;
        QString entryName;
    };

    // What a record holds; the "10" values and sweeps count only for the range product (device type 1).
    struct Content
    {
        int deviceType = 0;
        uint32_t identification = 0;
        uint32_t major = 0;
        uint32_t minor = 0;
        uint16_t chipId = 0;
        uint16_t waferId = 0;
        int amplSet10 = 0;
        int intTimeSet10 = 0;
        int amplitudeDiff = 0; // the imager's; a range record holds 0
        int amplSet20 = 0;
        int intTimeSet20 = 0;
        int dllStep10 = 0;
        int dllStep20 = 0;
        std::vector<uint8_t> image;
        int rows = 0;
        int cols = 0;
        int frames = 0;
        int steps10 = 0;
        int steps20 = 0;
        const MeasurementDataset* sweep10 = nullptr;
        const MeasurementDataset* sweep20 = nullptr;
        const DllErrorTable* dllError10 = nullptr;
        const DllErrorTable* dllError20 = nullptr;
    };

    static constexpr int compressionLevel = 6;

    // The names in directory for a record made at time; when that archive exists already (a run in the
    // same minute), the first free of "_2", "_3", ... goes before ".json.zip" and the entry follows.
    static Names names(const QString& directory, const QDateTime& time, uint16_t chipId, uint16_t waferId,
                       int deviceType);
    static QJsonObject document(const Content& content);
    static QByteArray json(const Content& content);
    // Written under a temporary name beside it and renamed, so that a failed write leaves no archive
    // and never replaces one.
    static bool writeArchive(const QString& path, const QString& entryName, const QByteArray& data,
                             const QDateTime& time);
    // Three decimals, cut toward zero.
    static double cut(double value);
};

#endif
