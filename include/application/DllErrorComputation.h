#ifndef DLLERRORCOMPUTATION_H
#define DLLERRORCOMPUTATION_H

#include "MeasurementDataset.h"

#include <vector>

// DLL error in mm of each pixel and DLL step, [row][col][step].
using DllErrorTable = std::vector<std::vector<std::vector<double>>>;

// The DLL error of one modulation frequency, worked out from the distances of a DLL sweep: the DLL step
// (mm a step, corrected for a residual slope), the error table (its mean taken out as the offset, and
// shifted so that it fits the form the module stores) and that offset. The steps are separate because
// the range product interleaves its two frequencies between them.
class DllErrorComputation
{
public:
    // How the module keeps an entry: whole mm in an int8 (imager) or 0.1 mm in an int16 (range product).
    enum class StoredForm
    {
        Int8Millimetres,
        Int16TenthMillimetres
    };
    enum class Outcome
    {
        Done,
        Step20Outside,
        Step10Outside,
        DoesNotFit
    };
    struct Setup
    {
        int rows;
        int cols;
        int frames;
        int steps;
        double unwrapPeriod; // mm
        double storedLimit; // mm
        StoredForm storedForm;
    };

    static constexpr double period20MHz = 7500.0;
    static constexpr double period10MHz = 15000.0;
    static constexpr double imagerLimit = 127.0;
    static constexpr double rangeLimit = 32767.0;
    static constexpr double lowestDllStep = 300.0;
    static constexpr double highestDllStep = 340.0;

    // The period, limit and stored form of a product (1 range product, else imager) at a frequency.
    static Setup setupFor(int deviceType, bool twentyMHz, int rows, int cols, int frames, int steps);

    DllErrorComputation(MeasurementDataset& sweep, DllErrorTable& table, const Setup& setup);

    // A distance that falls back from one step to the next has wrapped: the period is added to it, and
    // the next step is compared with the corrected value. The sweep's distances change in place.
    void unwrap();
    void buildMeanTable();
    double measureDllStep();
    void buildFirstTable();
    // Slope correction, the table with the corrected step, offset removal and the fit to the stored limit.
    void correctAndFit();
    bool fitsStoredForm() const;

    double measuredDllStep() const; // before the slope correction: the value that is judged
    double dllStep() const;
    double offset() const;

    static bool isAccepted(double dllStep);
    // The entry as the module stores it: whole mm (imager) or 0.1 mm (range product), a half added and
    // truncated toward zero.
    static double storedValue(double entry, StoredForm form);
    static Outcome computeImager(DllErrorComputation& twenty);
    static Outcome computeRange(DllErrorComputation& ten, DllErrorComputation& twenty);

    static double calcDllStep(const DllErrorTable& mean, int rows, int cols, int steps);
    static void calcDllError(const DllErrorTable& mean, DllErrorTable& out, double dllStep);
    static double calcMeanTable(const DllErrorTable& table, int step);
    static double calcMaxAbs(const DllErrorTable& table, bool withSign);
    static void subtractOffset(DllErrorTable& table, double offset);
    static void resizeTable3D(DllErrorTable& table, unsigned int rows, unsigned int cols, unsigned int steps);

private:
    void correctSlope();

    MeasurementDataset& sweep;
    DllErrorTable& table;
    Setup setup;
    DllErrorTable mean;
    double measuredStep = 0.0;
    double correctedStep = 0.0;
    double tableOffset = 0.0;
};

#endif
