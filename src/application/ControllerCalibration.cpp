/*
 * Calibrates a connected module against a known reference distance: it preheats the chip, searches
 * an integration time, sweeps the DLL steps, computes error tables and offsets, writes them to
 * flash, then measures again for the fine offset and the verification. calibrateFrame does this at
 * 20 MHz for 8 x 8 pixels, calibrateRange at 10 and 20 MHz for one pixel. Frames, amplitudes and
 * temperatures are read through awaitAnswer, which processes events until a slot clears the
 * waiting flag. initCalibration has to come first, as it sets the dimensions and clears
 * cancelRequested and readFailed, the two flags that end a run early.
 */
#include "ControllerCalibration.h"

#include "ApplicationContext.h"
#include "CalibrationImage.h"
#include "CalibrationRecord.h"
#include "ModalMessage.h"
#include "SettingsRules.h"
#include "comlib/CommandCode.h"
#include "comlib/Communication.h"
#include "comlib/DeviceType.h"
#include "comlib/FrameFormat.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// A read waits a little longer than the device link's own time-out, which normally ends it first.
constexpr int answerMarginMs = 250;
// Thirty minutes for all passes of one sweep together, including those restarted after a
// temperature drift.
constexpr qint64 sweepLimitMs = 1800000;
// Counted from the start of the search and looked at only after a full set of reads, so a search
// can overrun it slightly.
constexpr qint64 searchLimitMs = 31000;
// How long verifyCalibration keeps the chip disabled before it enables it again.
constexpr int chipRestartMs = 2000;
// Compared with readings divided by 100, because temperatures are kept in hundredths of a degree.
constexpr double allowedDriftDegrees = 1.0;
constexpr int amplitudeReadsPerTime = 5;
constexpr int integrationTimeStep = 25;
// Going past this value sends the search back to integrationTimeStep; it is searchLimitMs that
// ends a search without a find.
constexpr int longestIntegrationTime = 1600;
constexpr int verificationToleranceMm = 40;
// Image bytes in one packet. They fill bytes 4 to 7 of the eight-byte packet, so a larger block
// would need a larger buffer in writeCalibrationToFlash.
constexpr int flashBlockSize = 4;
const QString recordDirectory = QStringLiteral("CalibrationData");

// The largest (from 0) and the smallest (from 1,000,000) of the pixels' means over the frames.
struct MeanRange
{
    double largest = 0.0;
    double smallest = 1000000.0;
};

// Averages each pixel over the frames first and compares only those means, so a single outlying
// frame counts with its share alone. Two frames of 900 and 1100 give 1000 for that pixel. frames
// must be at least 1, because it is the divisor.
template <typename Value> MeanRange pixelMeansAtStepZero(int rows, int cols, int frames, Value value)
{
    MeanRange range;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            double sum = 0.0;
            for (int f = 0; f < frames; ++f)
                sum += value(r, c, f);
            range.largest = std::max(range.largest, sum / frames);
            range.smallest = std::min(range.smallest, sum / frames);
        }
    return range;
}

// Both calibration runs start with this short preheat at a fixed integration time. The longer ones
// below run only when the caller asks for them, and they use the integration time the search
// found.
constexpr int preheatSeconds = 10;
constexpr int preheatIntegrationTime = 1600;
constexpr int longPreheatSeconds = 300;
constexpr int range20MHzPreheatSeconds = 120;
constexpr int searchStartTime = 10;
constexpr int imagerTargetAmplitude = 1000;
constexpr int rangeTargetAmplitude = 35000;
// Used for rows and columns alike: 8 gives a field of 64 pixels, 1 a single pixel.
constexpr uint16_t imagerPixels = 8;
constexpr uint16_t rangePixels = 1;
constexpr uint16_t dcsSamples = 4;
// An index for setModulationFrequency, not a frequency in MHz.
constexpr unsigned int modulation10MHz = 0;
constexpr unsigned int modulation20MHz = 1;
constexpr uint8_t sensorRegister = 11;

}

// Settings and device are borrowed from the context, which therefore has to outlive this object.
ControllerCalibration::ControllerCalibration(ApplicationContext* context, QObject* parent)
    : ControllerCalibration(&context->settings, &context->device, parent)
{
}

ControllerCalibration::ControllerCalibration(Settings* settings, ComLib::Communication* device, QObject* parent)
    : QObject(parent), device(device), settings(settings), clock(std::make_unique<CalibrationClock>())
{
}

ControllerCalibration::~ControllerCalibration()
{
    qDebug() << "***ControllerCalibration destroyed";
}

// Takes ownership. Call it between runs and with a non-null clock: the waits and limits use it
// unchecked, and a start time taken from the old clock cannot be compared with the new one.
void ControllerCalibration::setClock(std::unique_ptr<CalibrationClock> calibrationClock)
{
    clock = std::move(calibrationClock);
}

// Used by loadBootloader, so a change takes effect at its next call.
void ControllerCalibration::setToolLimits(const StLinkTool::Limits& limits)
{
    toolLimits = limits;
}

// Imager run at 20 MHz. The image goes to flash twice: first with the computed table, because the
// fine offset has to be measured with that correction applied, then with the fine offset filled
// in. The first step that fails ends the run with false, and no step restores earlier flash
// contents.
bool ControllerCalibration::calibrateFrame(bool preheat, int frames, bool temperatureCheck, int referenceMm)
{
    // The parameter hides the member of the same name. initCalibration copies the limited value
    // into the member, which the mean and spread helpers divide by.
    frames = framesForRun(frames);
    initCalibration(dcsSamples, imagerPixels, imagerPixels, uint16_t(frames), steps10MHz, steps20MHz,
                    ComLib::DEVICE_TYPE_FRAME);
    device->writeRegister(sensorRegister, 5, 0);
    // The this-> is needed because the bool parameter preheat hides the method.
    if (!this->preheat(preheatSeconds, preheatIntegrationTime))
        return false;

    int targetAmplitude = imagerTargetAmplitude;
    // targetAmplitude goes in as the threshold and, after a successful search, comes back as the
    // mean that was reached; the record stores that value.
    const int time = searchIntegrationTime(targetAmplitude, int(modulation20MHz), searchStartTime);
    // Both limits are told as "too low" here.
    if (readFailed ||
        !integrationTimeFits(time, settings->intTimeFrameMin(), settings->intTimeFrameMax(), QString(),
                             QStringLiteral("too low")))
        return false;
    // A cancelled or failed step leaves no spread to judge.
    if (measureDllSweep(sweep20, 1, frames, false) == 0)
        return false;
    // Kept in a member because writeJsonFile needs it after the full sweep has overwritten this
    // single-step pass in sweep20.
    amplitudeDiff = pixelFieldAmplitudeSpread();
    if (amplitudeDiff > settings->ampDiffFrameMax()) {
        emit print(QStringLiteral("Quadra740 amplitude difference over pixelfield too big, please check device"));
        return false;
    }
    if (preheat && !this->preheat(longPreheatSeconds, time))
        return false;

    emit print(QStringLiteral("# Start 20Mhz measurement"));
    if (!measureSweep(sweep20, steps20MHz, frames, temperatureCheck))
        return false;
    emit print(QStringLiteral("\n# 20Mhz measurement finished"));
    // Comes after the last sweep step and before the fine-offset pass, which has to see corrected
    // distances.
    leaveCalibrationMode(1);

    DllErrorComputation twenty(sweep20, dllError20,
                               DllErrorComputation::setupFor(deviceType, true, rows, cols, frames, steps20));
    const DllErrorComputation::Outcome outcome = DllErrorComputation::computeImager(twenty);
    // This run has no 10 MHz sweep, so 0.0 fills the argument that only the Step10Outside message
    // prints.
    if (!reportDllError(outcome, twenty.measuredDllStep(), 0.0))
        return false;

    uint8_t yearSince2000 = 0;
    uint8_t isoWeek = 0;
    if (!createFileName(yearSince2000, isoWeek, ComLib::DEVICE_TYPE_FRAME))
        return false;
    // Reset before the block is built, because the block reads the offset back from the settings.
    settings->setCalibrationOffset(0);
    const CalibrationImage::Block block{twenty.offset(),  int16_t(settings->calibrationOffset()),
                                        twenty.dllStep(), meanTemperature(sweep20, steps20),
                                        &dllError20,      steps20};
    std::vector<uint8_t> image = CalibrationImage::imager(yearSince2000, isoWeek, block);
    if (!writeCalibrationToFlash(image))
        return false;

    // Out of calibration mode the module applies the image just written.
    if (!measureSweep(fineOffset20, 1, frames, temperatureCheck))
        return false;
    // Changes only the fine offset in the image already built. The whole image is then sent again,
    // since writeCalibrationToFlash knows no partial write.
    CalibrationImage::setFineOffset(
        image, CalibrationImage::fineOffset20At,
        CalibrationImage::imagerFineOffset(referenceMm, meanDistanceAtStepZero(fineOffset20)));
    if (!writeCalibrationToFlash(image))
        return false;

    if (!verifyCalibration(referenceMm, time, int(modulation20MHz)))
        return false;
    if (!writeJsonFile(0, 0, targetAmplitude, time, 0, int(twenty.dllStep()), image, ComLib::DEVICE_TYPE_FRAME))
        return false;
    emit print(QStringLiteral("Calibration finished"));
    return true;
}

// Single-pixel run at both frequencies. 10 MHz is swept first and 20 MHz second, which leaves the
// module at 20 MHz for the first fine-offset pass; with the sweeps swapped, that pass would have
// to set frequency and time itself. The DLL errors are computed once both sweeps are complete, as
// computeRange takes the two together.
bool ControllerCalibration::calibrateRange(bool preheat, int frames, bool temperatureCheck, int referenceMm)
{
    frames = framesForRun(frames);
    emit print(QStringLiteral("# Starting calibration"));
    initCalibration(dcsSamples, rangePixels, rangePixels, uint16_t(frames), steps10MHz, steps20MHz,
                    ComLib::DEVICE_TYPE_RANGE);
    if (!this->preheat(preheatSeconds, preheatIntegrationTime))
        return false;

    device->setModulationFrequency(modulation10MHz);
    int target10 = rangeTargetAmplitude;
    const int time10 = measureRangeFrequency(
        {modulation10MHz, settings->intTimeRange10MHzMax(), preheat ? longPreheatSeconds : 0, true, steps10}, sweep10,
        target10, frames, temperatureCheck);
    // Search times start at 10 and wrap to 25, so a found time is never 0 and 0 is free to mean an
    // ended run.
    if (time10 == 0)
        return false;
    device->setModulationFrequency(modulation20MHz);
    int target20 = rangeTargetAmplitude;
    // A cancel in this preheat stops the sweep that follows.
    const int time20 = measureRangeFrequency(
        {modulation20MHz, settings->intTimeRange20MHzMax(), preheat ? range20MHzPreheatSeconds : 0, false, steps20},
        sweep20, target20, frames, temperatureCheck);
    if (time20 == 0)
        return false;
    leaveCalibrationMode(0);

    DllErrorComputation ten(sweep10, dllError10,
                            DllErrorComputation::setupFor(deviceType, false, rows, cols, frames, steps10));
    DllErrorComputation twenty(sweep20, dllError20,
                               DllErrorComputation::setupFor(deviceType, true, rows, cols, frames, steps20));
    const DllErrorComputation::Outcome outcome = DllErrorComputation::computeRange(ten, twenty);
    if (!reportDllError(outcome, twenty.measuredDllStep(), ten.measuredDllStep()))
        return false;

    uint8_t yearSince2000 = 0;
    uint8_t isoWeek = 0;
    if (!createFileName(yearSince2000, isoWeek, ComLib::DEVICE_TYPE_RANGE))
        return false;
    const CalibrationImage::Block block20{twenty.offset(), 0,      twenty.dllStep(), meanTemperature(sweep20, steps20),
                                          &dllError20,     steps20};
    const CalibrationImage::Block block10{ten.offset(), 0,      ten.dllStep(), meanTemperature(sweep10, steps10),
                                          &dllError10,  steps10};
    // Both blocks have the same type, so swapping the 20 MHz and the 10 MHz argument would compile
    // unnoticed.
    std::vector<uint8_t> image = CalibrationImage::range(yearSince2000, isoWeek, block20, block10);
    if (!writeCalibrationToFlash(image))
        return false;

    // 20 MHz and its time are still set from the sweep.
    emit print(QStringLiteral("n# Repeat 20Mhz measurement for fine offset"));
    if (!measureSweep(fineOffset20, 1, frames, false))
        return false;
    // Frequency and time have to change together here, because the 20 MHz search has replaced
    // time10 on the module.
    device->setModulationFrequency(modulation10MHz);
    device->setIntegrationTime3d(0, uint16_t(time10));
    emit print(QStringLiteral("n# Repeat 10Mhz measurement for fine offset"));
    if (!measureSweep(fineOffset10, 1, frames, false))
        return false;
    CalibrationImage::setFineOffset(
        image, CalibrationImage::fineOffset20At,
        CalibrationImage::rangeFineOffset(referenceMm, meanDistanceAtStepZero(fineOffset20)));
    CalibrationImage::setFineOffset(
        image, CalibrationImage::fineOffset10At,
        CalibrationImage::rangeFineOffset(referenceMm, meanDistanceAtStepZero(fineOffset10)));
    if (!writeCalibrationToFlash(image))
        return false;

    // Each call restarts the chip and sets its own frequency and time. The 10 MHz check is skipped
    // once the 20 MHz one has failed.
    if (!verifyCalibration(referenceMm, time20, int(modulation20MHz)) ||
        !verifyCalibration(referenceMm, time10, int(modulation10MHz)))
        return false;
    if (!writeJsonFile(target10, time10, target20, time20, int(ten.dllStep()), int(twenty.dllStep()), image,
                       ComLib::DEVICE_TYPE_RANGE))
        return false;
    emit print(QStringLiteral("Calibration finished"));
    return true;
}

// The integration-time search, its limits, the preheat and the DLL sweep of one frequency; 0 when the
// run ends, else the integration time.
int ControllerCalibration::measureRangeFrequency(const RangeFrequency& frequency, MeasurementDataset& ds,
                                                 int& targetAmplitude, int frameCount, bool temperatureCheck)
{
    // For the console text only; the device is given the modulation index.
    const int mhz = frequency.modulation == modulation10MHz ? 10 : 20;
    const int time = searchIntegrationTime(targetAmplitude, int(frequency.modulation), searchStartTime);
    if (readFailed ||
        !integrationTimeFits(time, settings->intTimeRangeMin(), frequency.longestTime,
                             QString::asprintf("intTime%d ", mhz), QStringLiteral("too high")))
        return 0;
    // A preheat that is not judged still ends the run when the module stopped answering.
    if (frequency.preheatSeconds > 0 && !preheat(frequency.preheatSeconds, time) &&
        (frequency.preheatJudged || readFailed))
        return 0;
    emit print(QString::asprintf("# Start %dMhz measurement dll_steps: %d", mhz, frequency.steps));
    if (!measureSweep(ds, uint8_t(frequency.steps), frameCount, temperatureCheck))
        return 0;
    emit print(QString::asprintf("# %dMhz measurement finished", mhz));
    return time;
}

// The datasets hold 1 to 150 frames a DLL step; the console may have stored any number.
int ControllerCalibration::framesForRun(int frameCount)
{
    // A request for 0 frames becomes 1 and one for 200 becomes 150; a count within the range
    // passes unchanged and without a message.
    const int limited = std::clamp(frameCount, 1, maximumFrames);
    if (limited != frameCount)
        emit print(QString::asprintf("%d frames a DLL step are not possible, %d are measured", frameCount, limited));
    return limited;
}

// "Integration time <name><time> too low, please check housing", or with the words for a time above the limit.
bool ControllerCalibration::integrationTimeFits(int time, int lowest, int highest, const QString& name,
                                                const QString& tooLong)
{
    // The two arg calls fill the name and the time and leave %3 open, so that the verdict can be
    // put in below.
    const QString line = QStringLiteral("Integration time %1%2 %3, please check housing").arg(name).arg(time);
    if (time < lowest)
        emit print(line.arg(QStringLiteral("too low")));
    else if (time > highest)
        emit print(line.arg(tooLong));
    // Both limits are allowed values: with 100 and 1000 as limits, 100 and 1000 pass while 99 and
    // 1001 are reported.
    return time >= lowest && time <= highest;
}

// Gives every failed sweep the same closing console line, whether a cancel, a silent module, an
// impossible frame count or the time limit ended it.
bool ControllerCalibration::measureSweep(MeasurementDataset& ds, uint8_t steps, int frameCount, bool temperatureCheck)
{
    if (measureDllSweepTempControlled(ds, steps, frameCount, temperatureCheck))
        return true;
    emit print(QStringLiteral("Calibration breaked!!!"));
    return false;
}

// Counterpart of the setup in initCalibration, which writes 2 to the same register address. The
// caller chooses the value left there: 1 for the imager run, 0 for the range run.
void ControllerCalibration::leaveCalibrationMode(uint8_t registerValue)
{
    setCalibrationMode(false);
    device->setDllStep(0);
    device->writeRegister(sensorRegister, 4, registerValue);
}

// The DLL steps are the measured ones, before their slope correction.
bool ControllerCalibration::reportDllError(DllErrorComputation::Outcome outcome, double dllStep20, double dllStep10)
{
    // Selects the wording of the 20 MHz message. Both formats take exactly one floating-point
    // value, which the shared argument relies on.
    const bool range = deviceType == ComLib::DEVICE_TYPE_RANGE;
    switch (outcome) {
    case DllErrorComputation::Outcome::Done: return true;
    case DllErrorComputation::Outcome::Step20Outside:
        emit print(QString::asprintf(range ? "Error 20MHz dllStep exceeds specifications. dllStep = %2.2f"
                                           : "Error dllStep exceeds specifications dllStepCalculated20 = %2.2f",
                                     dllStep20));
        return false;
    case DllErrorComputation::Outcome::Step10Outside:
        emit print(QString::asprintf("Error 10MHz dllStep exceeds specifications. dllStep = %2.2f", dllStep10));
        return false;
    case DllErrorComputation::Outcome::DoesNotFit:
        emit print(QStringLiteral("Calibration does not fit into flash"));
        return false;
    }
    // Reached only by a value outside the enumerators above, which then counts as a failure.
    return false;
}

// Largest minus smallest of the pixels' mean amplitudes at step 0.
double ControllerCalibration::pixelFieldAmplitudeSpread() const
{
    // Reads sweep20, so it has to run after the single-step pass and before another sweep refills
    // the dataset. Pixel means of 950, 1000 and 1080 give a spread of 130.
    const MeanRange means =
        pixelMeansAtStepZero(rows, cols, frames, [this](int r, int c, int f) { return sweep20.amplitude(r, c, f, 0); });
    return means.largest - means.smallest;
}

// Averages the readings of all frames and steps and stays in hundredths of a degree: 2500 and 2540
// give 2520. The steps argument has to match the sweep held in the dataset and must not be 0.
double ControllerCalibration::meanTemperature(const MeasurementDataset& ds, int steps) const
{
    double sum = 0.0;
    for (int f = 0; f < frames; ++f)
        for (int s = 0; s < steps; ++s)
            sum += ds.temperature(f, s);
    return sum / (frames * steps);
}

// The distances are millimetres, as takeFrame has already divided them by 10, so the result can be
// set against referenceMm. One mean covers the whole field, unlike the per-pixel means in
// verifyCalibration.
double ControllerCalibration::meanDistanceAtStepZero(const MeasurementDataset& ds) const
{
    double sum = 0.0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            for (int f = 0; f < frames; ++f)
                sum += ds.distance(r, c, f, 0);
    return sum / (rows * cols * frames);
}

// Only a tool that ends with status 0 within its time has loaded the bootloader; its output goes to
// the debug log.
bool ControllerCalibration::loadBootloader()
{
    const StLinkTool::Outcome outcome = StLinkTool::loadBootloader(settings->bootloaderPath(), toolLimits, this);
    const QString text = StLinkTool::bootloaderText(outcome);
    if (outcome == StLinkTool::Outcome::Succeeded)
        emit print(text);
    // The console says it of a tool that ended with an error.
    else if (outcome != StLinkTool::Outcome::Failed)
        showModalMessage(1, text, QStringLiteral("Failed"));
    return outcome == StLinkTool::Outcome::Succeeded;
}

// Hands out the live table, not a copy: the next initCalibration resizes it, and a calibration
// read from the module is parsed into it.
const DllErrorTable& ControllerCalibration::getDllError(bool twentyMHz) const
{
    return twentyMHz ? dllError20 : dllError10;
}

// The device call fills type through its argument; the starting value is what callers see if the
// call leaves it untouched.
int ControllerCalibration::getDeviceType()
{
    uint type = ComLib::DEVICE_TYPE_UNKNOWN;
    bool noFirmware = false;
    const uint8_t sentIdentification = uint8_t(identification);
    device->getIdentificationDetails(type, noFirmware, identificationDetail, sentIdentification);
    return int(type);
}

// The module the user chose is opened again when the new scan lists it.
bool ControllerCalibration::connectDevice()
{
    emit print(QStringLiteral("Connect device"));
    // The list has to be fresh before chosenDeviceIndex is asked, because openDevice goes by an
    // index.
    device->getDeviceList();
    if (device->openDevice(device->chosenDeviceIndex())) {
        device->setChipEnable(true);
        return true;
    }
    emit print(QStringLiteral("Device is not connected!!!"));
    return false;
}

// Prepares the members and the module for a run. The dimensions set here steer the later pixel,
// frame and sample loops. Flags of an earlier run are forgotten, so a cancelCalibration call that
// arrives before this point has no effect on the new run.
void ControllerCalibration::initCalibration(uint16_t dcsCount, uint16_t rowCount, uint16_t colCount,
                                            uint16_t frameCount, uint16_t stepCount10, uint16_t stepCount20, int type)
{
    rows = rowCount;
    cols = colCount;
    deviceType = type;
    numDcs = dcsCount;
    frames = frameCount;
    steps20 = stepCount20;
    // Only the range module uses a 10 MHz table; for an imager, steps10 and dllError10 keep what
    // they held.
    if (type == ComLib::DEVICE_TYPE_RANGE) {
        steps10 = stepCount10;
        DllErrorComputation::resizeTable3D(dllError10, rows, cols, steps10);
    }
    DllErrorComputation::resizeTable3D(dllError20, rows, cols, steps20);
    cancelRequested = false;
    readFailed = false;
    device->setChipEnable(true);
    device->getChipInformation(chipId, waferId);
    emit print(QString::asprintf("chipID:  %5d\nwaferID: %5d", chipId, waferId));
    device->getFirmwareRelease(firmwareMajor, firmwareBuild, firmwareMinor);
    device->writeRegister(sensorRegister, 4, 2);
    device->setFilter(0, 1);
    device->setModulationFrequency(modulation20MHz);
    setCalibrationMode(true);
    // From here on readCalibrationFromDevice skips this setup and works with the dimensions
    // already in place.
    setUp = true;
}

void ControllerCalibration::setCalibrationMode(bool on)
{
    device->setCalibrationMode(on);
    emit print(on ? QStringLiteral("# Calibration Mode: on") : QStringLiteral("# Calibration Mode: off"));
}

// With replaceLine the previous console line is removed first, so a sweep shows one changing line
// instead of one per step. The step is narrowed to uint8_t and has to stay within 0 to 255.
void ControllerCalibration::setDllStep(int step, bool replaceLine)
{
    device->setDllStep(uint8_t(step));
    if (replaceLine) {
        emit deleteLastLine();
        emit print(QString::asprintf("dll step set to: %d", step));
    } else {
        emit print(QStringLiteral("set dll step for calibration"));
    }
}

// Nothing is sent when the module is not the product the settings are for.
void ControllerCalibration::restoreDeviceSettings()
{
    const int type = getDeviceType();
    SettingsIntegrationTime& intTime = settings->intTime;
    if (settings->moduleIndex() != 0) {
        if (type != ComLib::DEVICE_TYPE_FRAME)
            return;
        device->setIntegrationTime3d(0, uint16_t(intTime.integrationTime()));
        intTime.setAutomaticAvailable(false);
    } else {
        if (type != ComLib::DEVICE_TYPE_RANGE)
            return;
        // Automatic mode is sent to the module as an integration time of 0.
        device->setIntegrationTime3d(0, intTime.isAutomatic() ? 0 : uint16_t(intTime.integrationTime()));
    }
    SettingsRules::sendFilterAndModulation(*device, *settings);
}

// Turns an asynchronous request into a blocking read. The loop ends when a slot clears waiting,
// when the link reports an error or when the timer runs out. Events are processed meanwhile, so a
// cancelCalibration call gets through. No second read may be started from such an event, because
// one waiting flag cannot serve two requests.
bool ControllerCalibration::awaitAnswer(const char* signal, const char* slot, Request request)
{
    waiting = true;
    answerUsable = true;
    bool linkError = false;
    // Connected before the request goes out, so an answer delivered during the call itself is not
    // missed.
    connect(device, signal, this, slot);
    const QMetaObject::Connection errors =
        connect(device, &ComLib::Communication::errorInternal, this, [&linkError] { linkError = true; });
    QTimer limit;
    limit.setSingleShot(true);
    // A command time-out of 1000 ms, for example, gives 1250 ms here.
    limit.start(device->getCommandTimeout() + answerMarginMs);
    (device->*request)();
    // WaitForMoreEvents sleeps until something happens; the running timer guarantees a wake-up
    // when no answer comes.
    while (waiting && !linkError && limit.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Has to happen before the return, because the lambda writes to linkError, a local variable of
    // this call.
    disconnect(errors);
    disconnect(device, signal, this, slot);
    // An answer that comes together with a link error is rejected, and so is a frame that
    // takeFrame found too short.
    const bool answered = !waiting && !linkError && answerUsable;
    waiting = false;
    // Stays set until the next initCalibration, so a later good answer cannot hide a lost one.
    readFailed = readFailed || !answered;
    return answered;
}

bool ControllerCalibration::moduleAnswers()
{
    if (readFailed)
        emit print(QStringLiteral("Calibration stopped: the module does not answer"));
    return !readFailed;
}

// Looked at after every frame read.
bool ControllerCalibration::mayGoOn()
{
    if (!moduleAnswers())
        return false;
    // The flag is not cleared here, so each later frame read of the same run fails too, until
    // initCalibration resets it.
    if (cancelRequested) {
        emit print(QStringLiteral("Calibration is breaked !!!"));
        return false;
    }
    return true;
}

// Lets a caller tell a module that stopped answering from a cancel or a failed check.
bool ControllerCalibration::hasReadFailed() const
{
    return readFailed;
}

// After a failed read this returns the previous temperature, which is why the callers ask
// moduleAnswers right afterwards.
int16_t ControllerCalibration::measureTemperature()
{
    awaitAnswer(SIGNAL(receivedTemperature(int16_t)), SLOT(readTemperature(int16_t)),
                &ComLib::Communication::getTemperature);
    return lastTemperature;
}

// DCS samples come as 16-bit values from the imager and as 32-bit values from the range module, so
// deviceType picks the signal. SIGNAL and SLOT are matched as text at run time: a mistyped
// signature still compiles, but the connection fails and the read then times out.
bool ControllerCalibration::measureFrame()
{
    if (deviceType == ComLib::DEVICE_TYPE_FRAME)
        awaitAnswer(
            SIGNAL(receivedDcsDistanceAmplitude(const int16_t*, const uint32_t*, const uint32_t*, const unsigned int)),
            SLOT(readDcsDistanceAmplitude(const int16_t*, const uint32_t*, const uint32_t*, const unsigned int)),
            &ComLib::Communication::getDcsDistanceAmplitude);
    else
        awaitAnswer(
            SIGNAL(receivedDcsDistanceAmplitude(const int32_t*, const uint32_t*, const uint32_t*, const unsigned int)),
            SLOT(readDcsDistanceAmplitude(const int32_t*, const uint32_t*, const uint32_t*, const unsigned int)),
            &ComLib::Communication::getDcsDistanceAmplitude);
    return mayGoOn();
}

// A failed read leaves no amplitudes rather than the previous answer's.
const std::vector<double>& ControllerCalibration::measureAmplitude()
{
    if (!awaitAnswer(SIGNAL(receivedDistanceAmplitude(const uint32_t*, const uint32_t*, const unsigned int)),
                     SLOT(readDistanceAmplitude(const uint32_t*, const uint32_t*, const unsigned int)),
                     &ComLib::Communication::getDistanceAmplitude))
        amplitudes.clear();
    return amplitudes;
}

// The datasets keep at most 150 frames a step, and a step of no frames has no mean.
bool ControllerCalibration::fitsDatasets(int frameCount)
{
    if (frameCount >= 1 && frameCount <= maximumFrames)
        return true;
    emit print(QString::asprintf("Calibration stopped: %d frames a DLL step, 1 to %d are possible", frameCount,
                                 maximumFrames));
    return false;
}

// Stores frameCount frames for each DLL step in ds. Returns 1 when the pass is complete, 0 when
// the run has to end, and 2 when the temperature drifted and the pass should start again from step
// 0. The next pass then overwrites what is already in ds.
int ControllerCalibration::measureDllSweep(MeasurementDataset& ds, uint8_t steps, int frameCount, bool temperatureCheck)
{
    // This first frame is read but not stored; it also notices a cancel or a silent module before
    // the first step is set.
    if (!fitsDatasets(frameCount) || !measureFrame())
        return 0;
    // Gives the first setDllStep a line of its own to delete; without it an earlier message would
    // disappear.
    emit print(QStringLiteral("set dll step for calibration"));
    for (int i = 0; i < steps; ++i) {
        setDllStep(i, true);
        for (int j = 0; j < frameCount; ++j) {
            if (!measureFrame())
                return 0;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    // The dataset index runs sample, row, column, frame, step.
                    for (int d = 0; d < numDcs; ++d)
                        ds.dcs(d, r, c, j, i) = lastDcs[d][r][c];
                    ds.distance(r, c, j, i) = lastDistance[r][c];
                    ds.amplitude(r, c, j, i) = lastAmplitude[r][c];
                }
            // A request of its own after each frame, so each stored frame has its own temperature.
            ds.temperature(j, i) = measureTemperature();
            if (!moduleAnswers())
                return 0;
            // The reference is the first reading of the pass. Readings of 2500 and 2610 are 1.10
            // degrees apart and cause a restart. With one or two frames a step no comparison takes
            // place.
            if (j >= 2 && temperatureCheck) {
                const double drift = std::fabs(ds.temperature(j - 1, i) - ds.temperature(0, 0)) / 100.0;
                if (drift > allowedDriftDegrees) {
                    emit print(QString::asprintf("# Temperature difference %2.2f C too big! Restart! ", drift));
                    return 2;
                }
            }
        }
    }
    // A completed pass leaves the module at step 0; one that ends early leaves the step it had
    // reached.
    setDllStep(0, true);
    return 1;
}

// The limit is looked at when a pass ends: a pass that ends late fails even when it completed.
bool ControllerCalibration::measureDllSweepTempControlled(MeasurementDataset& ds, uint8_t steps, int frameCount,
                                                          bool temperatureCheck)
{
    // Taken once, outside the loop, so that all restarts share one time budget.
    const qint64 start = clock->elapsedMs();
    int result = 0;
    qint64 elapsed = 0;
    do {
        result = measureDllSweep(ds, steps, frameCount, temperatureCheck);
        elapsed = clock->elapsedMs() - start;
    } while (result == 2 && elapsed <= sweepLimitMs);
    // A result of 2 needs no branch of its own: the loop lets it out only when the limit has
    // passed, and the next check catches that.
    if (result == 0)
        return false;
    if (elapsed > sweepLimitMs) {
        emit print(QStringLiteral("tempCalibration timeout 30 min !!!"));
        return false;
    }
    return true;
}

// Heats the chip by measuring without a pause and discarding the frames. A cancel or a failed read
// gives false as soon as the read in progress has ended.
bool ControllerCalibration::preheat(int seconds, int integrationTime)
{
    emit print(QStringLiteral("time triggered preheat in seconds to heat the chip"));
    emit print(QStringLiteral("start preheat"));
    device->setIntegrationTime3d(0, uint16_t(integrationTime));
    const qint64 start = clock->elapsedMs();
    while (true) {
        if (!measureFrame())
            return false;
        const int16_t temperature = measureTemperature();
        if (!moduleAnswers())
            return false;
        // Counts whole seconds: with 10 asked for and 9400 ms gone, 1 remains and the loop goes
        // on; at 10000 ms the result is 0 and the preheat ends.
        const int remaining = seconds - int((clock->elapsedMs() - start) / 1000);
        if (remaining < 1) {
            emit print(QStringLiteral("# preheat finished"));
            return true;
        }
        emit deleteLastLine();
        emit print(
            QString::asprintf("preHeat time remaining: %d sec, temperature= %2.2f C", remaining, temperature / 100.0));
    }
}

// Only the fifth of five answers counts; an empty one gives no mean and the search goes on.
int ControllerCalibration::searchIntegrationTime(int& targetAmplitude, int modulationIndex, int startTime)
{
    emit print(QStringLiteral(" Each chip has due hw or by the chip itself different sensitivity"));
    emit print(QStringLiteral("therefore its needed to search for the fitting amplitude for calibration"));
    const qint64 start = clock->elapsedMs();
    device->setModulationFrequency(uint(modulationIndex));
    emit print(QStringLiteral("Search for suitable integration time"));
    int time = startTime;
    while (true) {
        device->setIntegrationTime3d(0, uint16_t(time));
        for (int i = 0; i < amplitudeReadsPerTime && !readFailed; ++i)
            measureAmplitude();
        // Looks for a silent module only; a cancel during the search takes effect at the next
        // measureFrame.
        if (!moduleAnswers())
            return time;
        if (!amplitudes.empty()) {
            // The mean over all pixels is cut to an integer, so 1000.9 counts as 1000 and does not
            // exceed a target of 1000.
            const int mean =
                int(std::accumulate(amplitudes.cbegin(), amplitudes.cend(), 0.0) / double(amplitudes.size()));
            if (mean > targetAmplitude) {
                emit print(QString::asprintf("Found IntTime: %d us with mean amplitude %d LSB ", time, mean));
                targetAmplitude = mean;
                return time;
            }
        }
        // From 10 the tries go on with 35, 60 and so on up to 1585. The next, 1610, is over the
        // limit and wraps to 25, after which they run 25, 50 up to 1600.
        time += integrationTimeStep;
        if (time > longestIntegrationTime)
            time = integrationTimeStep;
        if (clock->elapsedMs() - start >= searchLimitMs) {
            emit print(QStringLiteral("Could not find fitting integration Time, please select manually by inserting "
                                      "intTime=xxx in command"));
            return time;
        }
    }
}

// A verification whose measurement was cancelled or failed judges nothing and fails.
bool ControllerCalibration::verifyCalibration(int referenceMm, int integrationTime, int modulationIndex)
{
    // Checked before the restart, so an unusable count costs no waiting time.
    if (!fitsDatasets(frames))
        return false;
    device->setChipEnable(false);
    clock->wait(chipRestartMs);
    device->setChipEnable(true);
    // Frequency and integration time are set again rather than expected to survive the restart.
    device->setModulationFrequency(uint(modulationIndex));
    device->setIntegrationTime3d(0, uint16_t(integrationTime));
    if (measureDllSweep(sweep20, 1, frames, false) != 1)
        return false;
    const MeanRange means =
        pixelMeansAtStepZero(rows, cols, frames, [this](int r, int c, int f) { return sweep20.distance(r, c, f, 0); });
    // If the largest and the smallest mean lie in the band, so does every pixel's. With a
    // reference of 300 mm the means must be within 260 to 340 mm, both ends included.
    return means.largest <= referenceMm + verificationToleranceMm &&
        means.smallest >= referenceMm - verificationToleranceMm;
}

// Only raises a flag, so it can be called while awaitAnswer processes events; the run stops after
// the frame read in progress.
void ControllerCalibration::cancelCalibration()
{
    cancelRequested = true;
}

void ControllerCalibration::readTemperature(int16_t val)
{
    lastTemperature = val;
    waiting = false;
}

// Copies the amplitudes, because searchIntegrationTime averages them after this slot has returned.
void ControllerCalibration::readDistanceAmplitude(const uint32_t* distance, const uint32_t* amplitude,
                                                  const unsigned int numPixel)
{
    Q_UNUSED(distance)
    amplitudes.assign(amplitude, amplitude + numPixel);
    waiting = false;
}

// One overload for each sample width; both lead to takeFrame, so the size check and the pixel
// order are shared.
void ControllerCalibration::readDcsDistanceAmplitude(const int16_t* dcs, const uint32_t* distance,
                                                     const uint32_t* amplitude, const unsigned int numPixel)
{
    takeFrame(dcs, distance, amplitude, numPixel);
}

void ControllerCalibration::readDcsDistanceAmplitude(const int32_t* dcs, const uint32_t* distance,
                                                     const uint32_t* amplitude, const unsigned int numPixel)
{
    takeFrame(dcs, distance, amplitude, numPixel);
}

// The four DCS blocks of the answer are numPixel samples apart; an answer with fewer pixels than the
// run measures is a failed frame.
template <typename Sample>
void ControllerCalibration::takeFrame(const Sample* dcs, const uint32_t* distance, const uint32_t* amplitude,
                                      unsigned int numPixel)
{
    // Cleared before the size check, so a short answer ends the wait at once and answerUsable
    // marks it as failed. The previous frame's values then stay in place.
    waiting = false;
    if (numPixel < unsigned(rows) * cols) {
        answerUsable = false;
        return;
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Rows lie one after another: with 8 columns, row 2 and column 3 give pixel 19. In an
            // answer of 64 pixels its second DCS sample is then at 64 + 19 = 83.
            const unsigned int pixel = unsigned(r * cols + c);
            for (int d = 0; d < numDcs; ++d)
                lastDcs[d][r][c] = dcs[d * numPixel + pixel];
            // The answer counts tenths of a millimetre: 3005 becomes 300.5 mm.
            lastDistance[r][c] = distance[pixel] / 10.0;
            lastAmplitude[r][c] = amplitude[pixel];
        }
}

// A packet the module does not acknowledge ends the write: the module has dropped the transfer.
bool ControllerCalibration::writeCalibrationToFlash(const std::vector<uint8_t>& image)
{
    emit print(QStringLiteral("Write calibration data to chip!"));
    emit print(QStringLiteral("Caution: the data will be written in the register as sended, so combine \n uint8_t or "
                              "uint16_t to uint32"));
    const uint32_t size = uint32_t(image.size());
    uint8_t packet[8] = {};
    // Sub-command 0 opens the transfer with the total size, 1 carries data and 2 closes it. The
    // acknowledged flag links them, so the closing packet goes out only after all data packets
    // were accepted.
    bool acknowledged = sendCalibrationPacket(0, packet, size) == ERROR_NONE;
    for (uint32_t offset = 0; acknowledged && offset < size; offset += flashBlockSize) {
        ComLib::writeU24(reinterpret_cast<char*>(packet), 1, offset);
        // An image of 10 bytes goes out at offsets 0, 4 and 8; the last packet holds bytes 8 and 9
        // and two zeros as padding.
        for (uint32_t i = 0; i < flashBlockSize; ++i)
            packet[4 + i] = offset + i < size ? image[offset + i] : 0;
        acknowledged = sendCalibrationPacket(1, packet, size) == ERROR_NONE;
    }
    acknowledged = acknowledged && sendCalibrationPacket(2, packet, size) == ERROR_NONE;
    emit print(acknowledged ? QStringLiteral("Write to Flash complete!") : QStringLiteral("Write to Flash failed!"));
    return acknowledged;
}

// Sub-command 0 fills the whole packet itself and is the only one that uses size. For the others
// only byte 0 is set here, so the caller must have put offset and data into bytes 1 to 7
// beforehand.
ErrorNumber_e ControllerCalibration::sendCalibrationPacket(uint8_t subCommand, uint8_t packet[8], uint32_t size)
{
    char* bytes = reinterpret_cast<char*>(packet);
    if (subCommand == 0) {
        packet[0] = 0;
        ComLib::writeU24(bytes, 1, ComLib::flashGuardCode);
        ComLib::writeU32(bytes, 4, size);
    } else {
        packet[0] = subCommand == 1 ? 1 : 2;
    }
    return device->sendCalibrationPacket(packet);
}

// Asks for the calibration stored on the module, which readCalibrationData parses into the DLL
// error tables. Without an earlier setup initCalibration runs first, because the parser is given
// the step counts.
bool ControllerCalibration::readCalibrationFromDevice(int type)
{
    deviceType = type;
    if (!setUp) {
        const uint16_t pixels = type == ComLib::DEVICE_TYPE_FRAME ? imagerPixels : rangePixels;
        initCalibration(dcsSamples, pixels, pixels, maximumFrames, steps10MHz, steps20MHz, type);
    }
    const bool answered =
        awaitAnswer(SIGNAL(receivedCalibrationData(const int8_t*, int)), SLOT(readCalibrationData(const int8_t*, int)),
                    &ComLib::Communication::getCalibrationData);
    return setUp && answered;
}

// A parse error is printed but still ends the wait, so the read counts as answered.
void ControllerCalibration::readCalibrationData(const int8_t* data, int numData)
{
    const QString error =
        CalibrationImage::parseDllErrors(data, numData, deviceType, dllError20, steps20, dllError10, steps10);
    if (!error.isEmpty())
        emit print(error);
    waiting = false;
}

// The names are fixed here, before the image goes to the module; the record is written only after a
// passed verification.
bool ControllerCalibration::createFileName(uint8_t& yearSince2000, uint8_t& isoWeek, int type)
{
    // Taken once and kept, so the names, the year and week in the image and the archive share one
    // moment.
    recordTime = clock->currentDateTime();
    // Counted from 2000, the year fits into one byte up to 2255.
    yearSince2000 = uint8_t(recordTime.date().year() - 2000);
    isoWeek = uint8_t(recordTime.date().weekNumber());
    // Lies under the working directory of the process, which need not be where the program is.
    const QString directory = QDir::currentPath() + QLatin1Char('/') + recordDirectory;
    // Also true when the directory already exists.
    const bool created = QDir().mkpath(directory);
    const CalibrationRecord::Names names = CalibrationRecord::names(directory, recordTime, chipId, waferId, type);
    zipPath = names.archivePath;
    entryName = names.entryName;
    emit print(zipPath);
    // The calibration runs stop on this result, before their first write to flash.
    if (!created)
        printRecordNotWritten();
    return created;
}

// Gathers the results of the run for the record; the imager run passes 0 for the 10 MHz values.
// Sweeps and tables go in as pointers to members, so the JSON has to be built before another sweep
// or setup changes them.
bool ControllerCalibration::writeJsonFile(int amplSet10, int intTimeSet10, int amplSet20, int intTimeSet20,
                                          int dllStep10, int dllStep20, const std::vector<uint8_t>& image, int type)
{
    CalibrationRecord::Content content;
    content.deviceType = type;
    content.identification = identification;
    content.major = firmwareMajor;
    content.minor = firmwareBuild;
    content.chipId = chipId;
    content.waferId = waferId;
    content.amplSet10 = amplSet10;
    content.intTimeSet10 = intTimeSet10;
    content.amplitudeDiff = int(amplitudeDiff);
    content.amplSet20 = amplSet20;
    content.intTimeSet20 = intTimeSet20;
    content.dllStep10 = dllStep10;
    content.dllStep20 = dllStep20;
    content.image = image;
    content.rows = rows;
    content.cols = cols;
    content.frames = frames;
    content.steps10 = steps10;
    content.steps20 = steps20;
    content.sweep10 = &sweep10;
    content.sweep20 = &sweep20;
    content.dllError10 = &dllError10;
    content.dllError20 = &dllError20;
    return writeZipFile(CalibrationRecord::json(content));
}

bool ControllerCalibration::writeZipFile(const QByteArray& json)
{
    // Path, entry name and time were fixed by createFileName, which therefore has to have run
    // before.
    const bool written = CalibrationRecord::writeArchive(zipPath, entryName, json, recordTime);
    if (!written)
        printRecordNotWritten();
    return written;
}

void ControllerCalibration::printRecordNotWritten()
{
    emit print(QStringLiteral("Calibration record not written: ") + zipPath);
}
