#ifndef CALIBRATIONIMAGE_H
#define CALIBRATIONIMAGE_H

#include "DllErrorComputation.h"

#include <QString>

#include <cstdint>
#include <vector>

// The byte block a module keeps in its flash and corrects its distances with: the date, then per
// modulation frequency the offset, fine offset, DLL step, mean temperature and the DLL error of each
// pixel and step. Little-endian throughout.
class CalibrationImage
{
public:
    static constexpr int imagerSize = 1676;
    static constexpr int rangeSize = 172;
    static constexpr int headerSize = 12;
    static constexpr int fineOffset20At = 6;
    static constexpr int fineOffset10At = 66;
    static constexpr int range10MHzBlockAt = 64;

    // One frequency's results, as the DLL error computation and the sweep left them.
    struct Block
    {
        double offset = 0.0; // mm
        int16_t fineOffset = 0; // 0.1 mm
        double dllStep = 0.0; // mm
        double meanTemperature = 0.0; // 0.01 degrees C
        const DllErrorTable* dllError = nullptr;
        int steps = 0;
    };

    // 8x8 pixels at 20 MHz: int8 errors in whole mm.
    static std::vector<uint8_t> imager(uint8_t yearSince2000, uint8_t isoWeek, const Block& twenty);
    // One pixel at 20 and 10 MHz: int16 errors in 0.1 mm.
    static std::vector<uint8_t> range(uint8_t yearSince2000, uint8_t isoWeek, const Block& twenty, const Block& ten);
    static constexpr int rangeFineOffsetBeyondMm = 20;

    // What moves the mean distance measured at step 0 onto the reference, in 0.1 mm: the imager's in
    // whole millimetres, the range product's aimed 20 mm beyond the reference. A half tenth is added and
    // the result truncated toward zero.
    static int16_t imagerFineOffset(int referenceMm, double meanMm);
    static int16_t rangeFineOffset(int referenceMm, double meanMm);
    static void setFineOffset(std::vector<uint8_t>& image, int at, int16_t fineOffset);
    static int16_t readInt16(const uint8_t* bytes, int at);

    // Reads the DLL errors of an image the module returned into tables already sized by the run; the
    // header is not read back. Returns the error line of an image too short for them (the tables keep
    // what was parsed), else an empty string. Any device type but 1 and 2 parses nothing.
    static QString parseDllErrors(const int8_t* data, int numData, int deviceType, DllErrorTable& dllError20,
                                  int steps20, DllErrorTable& dllError10, int steps10);
};

#endif
