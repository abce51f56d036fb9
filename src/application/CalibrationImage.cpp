/*
 * Builds the byte images that hold a module's calibration and reads the DLL errors back out of
 * them. An image starts with four date bytes, followed by offsets, DLL step and mean temperature
 * as little-endian int16, then the errors. The imager has one such block with a signed byte per
 * error; the range product has one block each for 20 and 10 MHz, with an int16 per error. Writers
 * and parseDllErrors share this layout and have to change together.
 */
#include "CalibrationImage.h"

#include "comlib/DeviceType.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Truncated toward zero; a value beyond the field's range is kept at its limit.
template <typename T> T truncatedTo(double value)
{
    // The limits come before the cast because converting a double outside T's range is undefined:
    // for int8_t 200.4 becomes 127 and -3.7 becomes -3.
    const double limited =
        std::clamp(std::trunc(value), double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max()));
    return T(limited);
}

void putInt16(std::vector<uint8_t>& image, int at, int16_t value)
{
    qToLittleEndian<int16_t>(value, image.data() + at);
}

void putDate(std::vector<uint8_t>& image, uint8_t yearSince2000, uint8_t isoWeek)
{
    image[0] = yearSince2000;
    image[1] = isoWeek;
    image[2] = 2;
    image[3] = 1;
}

// One frequency of the range product: header at `at`, then the single pixel's errors.
void putRangeBlock(std::vector<uint8_t>& image, int at, const CalibrationImage::Block& block)
{
    // Adding 0.5 before the cut rounds positive values: 12.36 gives 124.1 and is stored as 124.
    putInt16(image, at, truncatedTo<int16_t>(block.offset * 10.0 + 0.5));
    putInt16(image, at + 2, block.fineOffset);
    putInt16(image, at + 4, truncatedTo<int16_t>(block.dllStep * 10.0 + 0.5));
    putInt16(image, at + 6, truncatedTo<int16_t>(block.meanTemperature + 0.5));
    const std::vector<double>& errors = (*block.dllError)[0][0];
    for (int s = 0; s < block.steps; ++s) {
        const double stored =
            DllErrorComputation::storedValue(errors[size_t(s)], DllErrorComputation::StoredForm::Int16TenthMillimetres);
        // The errors follow the 8 header bytes, two bytes each: step 3 of a block at 4 lands at
        // byte 18.
        putInt16(image, at + 8 + 2 * s, truncatedTo<int16_t>(stored));
    }
}

QString tooShort(int index, int numData, const char* frequency)
{
    return QString::asprintf("Error in readCalibrationData: l>= numData %d > %d  %s", index, numData, frequency);
}

// The range product's errors of one frequency: int16 in 0.1 mm from `index` on.
QString parseRangeErrors(const int8_t* data, int numData, int& index, DllErrorTable& table, int steps,
                         const char* frequency)
{
    for (auto& row : table)
        for (auto& pixel : row)
            for (int s = 0; s < std::min(steps, int(pixel.size())); ++s) {
                // Both bytes of the value must be there. The table's own dimensions set how many
                // values are read.
                if (index + 1 >= numData)
                    return tooShort(index, numData, frequency);
                pixel[size_t(s)] = CalibrationImage::readInt16(reinterpret_cast<const uint8_t*>(data), index) / 10.0;
                index += 2;
            }
    return QString();
}

}

std::vector<uint8_t> CalibrationImage::imager(uint8_t yearSince2000, uint8_t isoWeek, const Block& twenty)
{
    std::vector<uint8_t> image(imagerSize, 0);
    putDate(image, yearSince2000, isoWeek);
    // Cut without rounding, unlike in the range product: 12.36 is stored as 123.
    putInt16(image, 4, truncatedTo<int16_t>(twenty.offset * 10.0));
    putInt16(image, fineOffset20At, twenty.fineOffset);
    putInt16(image, 8, truncatedTo<int16_t>(twenty.dllStep * 10.0));
    putInt16(image, 10, int16_t(std::clamp<long>(std::lround(twenty.meanTemperature), -32768, 32767)));
    size_t at = headerSize;
    // The bytes run through rows, pixels and steps as parseDllErrors reads them; errors beyond the
    // image's end are left out.
    for (const auto& row : *twenty.dllError)
        for (const auto& pixel : row)
            for (int s = 0; s < twenty.steps && at < image.size(); ++s) {
                const double stored = DllErrorComputation::storedValue(
                    pixel[size_t(s)], DllErrorComputation::StoredForm::Int8Millimetres);
                // A negative error keeps its bit pattern: -5 is stored as 251.
                image[at++] = uint8_t(truncatedTo<int8_t>(stored));
            }
    return image;
}

std::vector<uint8_t> CalibrationImage::range(uint8_t yearSince2000, uint8_t isoWeek, const Block& twenty,
                                             const Block& ten)
{
    std::vector<uint8_t> image(rangeSize, 0);
    putDate(image, yearSince2000, isoWeek);
    putRangeBlock(image, 4, twenty);
    putRangeBlock(image, range10MHzBlockAt, ten);
    return image;
}

int16_t CalibrationImage::imagerFineOffset(int referenceMm, double meanMm)
{
    // Whole millimetres in units of 0.1 mm. The 0.05 lifts a difference just short of one: 150 -
    // 147.02 + 0.05 is 3.03, cut to 3 and stored as 30.
    return truncatedTo<int16_t>(10.0 * std::trunc(referenceMm - meanMm + 0.05));
}

int16_t CalibrationImage::rangeFineOffset(int referenceMm, double meanMm)
{
    // Here the 0.05 is half a stored unit, so a positive difference is rounded to 0.1 mm: 12.36
    // becomes 124.
    return truncatedTo<int16_t>((referenceMm + rangeFineOffsetBeyondMm - meanMm + 0.05) * 10.0);
}

void CalibrationImage::setFineOffset(std::vector<uint8_t>& image, int at, int16_t fineOffset)
{
    putInt16(image, at, fineOffset);
}

int16_t CalibrationImage::readInt16(const uint8_t* bytes, int at)
{
    return qFromLittleEndian<int16_t>(bytes + at);
}

// An empty string means success, also for a device type that is neither imager nor range, which
// leaves the tables untouched. On an error the values read so far remain in the tables.
QString CalibrationImage::parseDllErrors(const int8_t* data, int numData, int deviceType, DllErrorTable& dllError20,
                                         int steps20, DllErrorTable& dllError10, int steps10)
{
    int index = headerSize;
    if (deviceType == ComLib::DEVICE_TYPE_FRAME) {
        for (auto& row : dllError20)
            for (auto& pixel : row)
                for (int s = 0; s < std::min(steps20, int(pixel.size())); ++s) {
                    if (index >= numData)
                        return QStringLiteral("Error in readCalibrationData: l>= numData 20 MHz");
                    pixel[size_t(s)] = data[index++];
                }
        return QString();
    }
    if (deviceType != ComLib::DEVICE_TYPE_RANGE)
        return QString();
    const QString error20 = parseRangeErrors(data, numData, index, dllError20, steps20, "20 MHz");
    if (!error20.isEmpty())
        return error20;
    // Skips the four int16 header values of the 10 MHz block.
    index += 8;
    return parseRangeErrors(data, numData, index, dllError10, steps10, "10 MHz");
}
