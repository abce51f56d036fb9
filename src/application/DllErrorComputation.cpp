#include "DllErrorComputation.h"

#include "comlib/DeviceType.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

template <typename T> bool fitsInto(double value)
{
    return value >= double(std::numeric_limits<T>::min()) && value <= double(std::numeric_limits<T>::max());
}

}

DllErrorComputation::Setup DllErrorComputation::setupFor(int deviceType, bool twentyMHz, int rows, int cols, int frames,
                                                         int steps)
{
    const bool range = deviceType == ComLib::DEVICE_TYPE_RANGE;
    return Setup{rows,
                 cols,
                 frames,
                 steps,
                 twentyMHz ? period20MHz : period10MHz,
                 range ? rangeLimit : imagerLimit,
                 range ? StoredForm::Int16TenthMillimetres : StoredForm::Int8Millimetres};
}

DllErrorComputation::DllErrorComputation(MeasurementDataset& sweep, DllErrorTable& table, const Setup& setup)
    : sweep(sweep), table(table), setup(setup)
{
}

void DllErrorComputation::unwrap()
{
    for (int r = 0; r < setup.rows; ++r)
        for (int c = 0; c < setup.cols; ++c)
            for (int f = 0; f < setup.frames; ++f)
                for (int s = 1; s < setup.steps; ++s) {
                    double& distance = sweep.distance(r, c, f, s);
                    if (sweep.distance(r, c, f, s - 1) - distance > 0)
                        distance += setup.unwrapPeriod;
                }
}

void DllErrorComputation::buildMeanTable()
{
    resizeTable3D(mean, unsigned(setup.rows), unsigned(setup.cols), unsigned(setup.steps));
    for (int r = 0; r < setup.rows; ++r)
        for (int c = 0; c < setup.cols; ++c)
            for (int s = 0; s < setup.steps; ++s) {
                double sum = 0.0;
                for (int f = 0; f < setup.frames; ++f)
                    sum += sweep.distance(r, c, f, s);
                mean[r][c][s] = sum / setup.frames;
            }
}

double DllErrorComputation::measureDllStep()
{
    measuredStep = calcDllStep(mean, setup.rows, setup.cols, setup.steps);
    correctedStep = measuredStep;
    return measuredStep;
}

void DllErrorComputation::buildFirstTable()
{
    calcDllError(mean, table, measuredStep);
}

void DllErrorComputation::correctAndFit()
{
    correctSlope();
    calcDllError(mean, table, correctedStep);
    tableOffset = calcMeanTable(table, -1);
    subtractOffset(table, tableOffset);
    const double largest = calcMaxAbs(table, false);
    if (largest > setup.storedLimit) {
        const double shift = largest - setup.storedLimit;
        subtractOffset(table, shift);
        tableOffset += shift;
    }
}

// The first table still carries the slope that the mean step missed: the two halves of the steps differ.
void DllErrorComputation::correctSlope()
{
    const int half = setup.steps / 2;
    const int count = setup.rows * setup.cols * setup.steps / 2;
    if (half == 0 || count == 0)
        return;
    double firstHalf = 0.0;
    double secondHalf = 0.0;
    for (int r = 0; r < setup.rows; ++r)
        for (int c = 0; c < setup.cols; ++c)
            for (int s = 0; s < setup.steps; ++s)
                (s < half ? firstHalf : secondHalf) += table[r][c][s];
    correctedStep -= (firstHalf / count - secondHalf / count) / half;
}

bool DllErrorComputation::fitsStoredForm() const
{
    for (const auto& row : table)
        for (const auto& pixel : row)
            for (double entry : pixel) {
                const double stored = storedValue(entry, setup.storedForm);
                if (setup.storedForm == StoredForm::Int8Millimetres ? !fitsInto<int8_t>(stored)
                                                                    : !fitsInto<int16_t>(stored))
                    return false;
            }
    return true;
}

double DllErrorComputation::measuredDllStep() const
{
    return measuredStep;
}

double DllErrorComputation::dllStep() const
{
    return correctedStep;
}

double DllErrorComputation::offset() const
{
    return tableOffset;
}

bool DllErrorComputation::isAccepted(double dllStep)
{
    return dllStep > lowestDllStep && dllStep < highestDllStep;
}

double DllErrorComputation::storedValue(double entry, StoredForm form)
{
    return std::trunc((form == StoredForm::Int8Millimetres ? entry : entry * 10.0) + 0.5);
}

DllErrorComputation::Outcome DllErrorComputation::computeImager(DllErrorComputation& twenty)
{
    twenty.unwrap();
    twenty.buildMeanTable();
    if (!isAccepted(twenty.measureDllStep()))
        return Outcome::Step20Outside;
    twenty.buildFirstTable();
    twenty.correctAndFit();
    return twenty.fitsStoredForm() ? Outcome::Done : Outcome::DoesNotFit;
}

// A 20 MHz step outside the range stops the run before the 10 MHz one is judged.
DllErrorComputation::Outcome DllErrorComputation::computeRange(DllErrorComputation& ten, DllErrorComputation& twenty)
{
    ten.unwrap();
    twenty.unwrap();
    ten.buildMeanTable();
    twenty.buildMeanTable();
    if (!isAccepted(twenty.measureDllStep()))
        return Outcome::Step20Outside;
    twenty.buildFirstTable();
    if (!isAccepted(ten.measureDllStep()))
        return Outcome::Step10Outside;
    ten.buildFirstTable();
    twenty.correctAndFit();
    if (!twenty.fitsStoredForm())
        return Outcome::DoesNotFit;
    ten.correctAndFit();
    return ten.fitsStoredForm() ? Outcome::Done : Outcome::DoesNotFit;
}

double DllErrorComputation::calcDllStep(const DllErrorTable& mean, int rows, int cols, int steps)
{
    const int count = rows * cols * (steps - 1);
    if (count <= 0)
        return 0.0;
    double sum = 0.0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            for (int k = 1; k < steps; ++k)
                sum += mean[r][c][k] - mean[r][c][k - 1];
    return sum / count;
}

void DllErrorComputation::calcDllError(const DllErrorTable& mean, DllErrorTable& out, double dllStep)
{
    out = mean;
    for (auto& row : out)
        for (auto& pixel : row)
            for (size_t s = 0; s < pixel.size(); ++s)
                pixel[s] -= dllStep * double(s);
}

double DllErrorComputation::calcMeanTable(const DllErrorTable& table, int step)
{
    double sum = 0.0;
    int count = 0;
    for (const auto& row : table)
        for (const auto& pixel : row) {
            if (step < 0) {
                for (double entry : pixel)
                    sum += entry;
                count += int(pixel.size());
            } else if (size_t(step) < pixel.size()) {
                sum += pixel[size_t(step)];
                ++count;
            }
        }
    return count > 0 ? sum / count : 0.0;
}

double DllErrorComputation::calcMaxAbs(const DllErrorTable& table, bool withSign)
{
    double largest = 0.0;
    for (const auto& row : table)
        for (const auto& pixel : row)
            for (double entry : pixel)
                if (std::fabs(entry) > std::fabs(largest))
                    largest = entry;
    return withSign ? largest : std::fabs(largest);
}

void DllErrorComputation::subtractOffset(DllErrorTable& table, double offset)
{
    for (auto& row : table)
        for (auto& pixel : row)
            for (double& entry : pixel)
                entry -= offset;
}

void DllErrorComputation::resizeTable3D(DllErrorTable& table, unsigned int rows, unsigned int cols, unsigned int steps)
{
    table.resize(rows);
    for (auto& row : table) {
        row.resize(cols);
        for (auto& pixel : row)
            pixel.resize(steps);
    }
}
