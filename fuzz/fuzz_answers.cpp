// Feeds arbitrary answers of every type, as the serial port hands on a whole frame, through the device
// link's dispatch and decoders. Every receiver reads all that its signal promises (at least a full 8x8
// field, four DCS blocks) and checks it against the payload, written out independently of the decoders:
// a decoder that reads or hands out memory beyond its answer, or garbles a value, stops the run.
#include "comlib/AnswerType.h"
#include "comlib/BlockingCommandHelper.h"
#include "comlib/CommunicationLineaQuadra740.h"
#include "comlib/DeviceType.h"
#include "comlib/ParseFirmwareVersion.h"
#include "comlib/ProductionInformationHelper.h"
#include "comlib/U16Helper.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QtEndian>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace ComLib;

// The least number of values a receiver may read from a sample array, however short the answer
// was.
constexpr int fieldPixels = 64;
constexpr int dcsBlocks = 4;

// Types drawn on purpose for about half of the answers; a plain random byte would seldom hit one
// of them.
constexpr uint8_t answerTypes[] = {
    ANSWER_ACK,
    ANSWER_NACK,
    ANSWER_IDENTIFICATION,
    ANSWER_DISTANCE,
    ANSWER_DISTANCE_AMPLITUDE,
    ANSWER_GRAYSCALE,
    ANSWER_DCS,
    ANSWER_DCS_DISTANCE_AMPLITUDE,
    ANSWER_INTEGRATION_TIME,
    ANSWER_DISTANCE_AMPLITUDE_ALT,
    ANSWER_VALID_PIXEL_REGION,
    ANSWER_PRODUCTION_INFO,
    ANSWER_CALIBRATION_DATA,
    ANSWER_REGISTER,
    ANSWER_TEMPERATURE,
    ANSWER_CHIP_INFORMATION,
    ANSWER_FIRMWARE_RELEASE,
};

// QCoreApplication keeps references to these for its whole life, so they have static storage
// instead of being locals.
int argc = 1;
char programName[] = "fuzz_answers";
char* argv[] = {programName, nullptr};

// Aborts in every build type, unlike assert, which NDEBUG removes; the fuzzer records the abort as
// a crash and keeps the input.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void quietMessages(QtMsgType, const QMessageLogContext&, const QString&)
{
}

// The answer being delivered.
QByteArray payload;
// Set together with the payload before each delivery. The receivers run inside that delivery and
// compare what they get with these globals.
uint8_t answerType = 0;
int answersSeen = 0;

// Signed, so that the pixel counts derived from it compare with int values without conversion.
int size()
{
    return payload.size();
}

// Reads at any alignment but checks no bounds: callers establish from size() that offset plus the
// width of T lies within the payload.
template <typename T> T sampleAt(int offset)
{
    return qFromLittleEndian<T>(payload.constData() + offset);
}

// The first count values are the payload's from offset on; the rest up to minimum are zero.
template <typename T> void requireSamples(const T* values, int count, int offset, int minimum = fieldPixels)
{
    // A distance-amplitude answer of 16 bytes holds 2 pixels: values 0 and 1 must match the
    // payload and 2 to 63 must be zero. With more than 64 pixels all count values are compared.
    // Reading up to the minimum also lets a memory checker notice an array that is too small.
    for (int k = 0; k < std::max(count, minimum); ++k)
        require(values[k] == (k < count ? sampleAt<T>(offset + k * int(sizeof(T))) : T()));
}

// Four blocks of DCS samples, then the distances, then the amplitudes, one of each per pixel.
template <typename Dcs>
void requireDcsFrame(const Dcs* dcs, const uint32_t* distance, const uint32_t* amplitude, uint numPixel)
{
    // Each pixel takes four samples plus 4 bytes of distance and 4 of amplitude: 16 bytes with
    // 16-bit samples, 24 with 32-bit ones. For 16-bit samples and 40 bytes n is 2, distances start
    // at 16, amplitudes at 24, and the last 8 bytes belong to no pixel.
    const int n = size() / (dcsBlocks * int(sizeof(Dcs)) + 8);
    require(int(numPixel) == n);
    requireSamples(dcs, dcsBlocks * n, 0, dcsBlocks * fieldPixels);
    requireSamples(distance, n, dcsBlocks * int(sizeof(Dcs)) * n);
    requireSamples(amplitude, n, (dcsBlocks * int(sizeof(Dcs)) + 4) * n);
}

template <typename Dcs> void requireDcs(const Dcs* dcs, uint numPixel)
{
    // Without distance and amplitude a pixel takes 8 bytes with 16-bit samples and 16 with 32-bit
    // ones, so 512 bytes are a full field of 16-bit samples. A remainder too small for a pixel is
    // ignored.
    const int n = size() / (dcsBlocks * int(sizeof(Dcs)));
    require(int(numPixel) == n);
    requireSamples(dcs, dcsBlocks * n, 0, dcsBlocks * fieldPixels);
}

// Reads an array a signal hands out whose layout no decoder fills yet.
template <typename T> void readAll(const T* values, uint count)
{
    // The volatile sink keeps the compiler from removing the reads, which are the whole check
    // here: the values themselves are not compared.
    volatile T sink = T();
    for (uint k = 0; k < count; ++k)
        sink = values[k];
    (void)sink;
}

// The device link with every receiver attached. One instance serves all inputs, so state inside
// the device and the helpers carries over from one answer to the next.
struct Link
{
    CommunicationLineaQuadra740 device;
    // The program's own receivers of the answers that commands wait for.
    ParseFirmwareVersion firmwareRelease;
    U16Helper integrationTime;
    ProductionInformationHelper productionInformation;
    BlockingCommandHelper command;
    QMetaMethod deliver;

    Link()
    {
        const QMetaObject* meta = device.metaObject();
        // The slot is found by its signature in text form, which works whatever its access level.
        // If it is renamed or its parameters change, the lookup yields an invalid method and the
        // next line stops the run at once, instead of fuzzing nothing.
        deliver = meta->method(meta->indexOfMethod("onReceivedData(const QByteArray*,uint8_t)"));
        require(deliver.isValid());
        connectReceivers();
    }

    // All objects live in one thread, so these connections call their receivers directly, before
    // the emitting decoder goes on. Pointers handed out by a signal are therefore read while the
    // decoder's arrays still exist.
    void connectReceivers()
    {
        QObject::connect(&device, &Communication::receivedAnswer, [] { ++answersSeen; });
        QObject::connect(&device, &Communication::receivedAnswer, &command, &BlockingCommandHelper::onCommandFinished);
        QObject::connect(&device, &Communication::errorInternal, &command, &BlockingCommandHelper::onError);
        // Only a NACK may raise an internal error, and only as ERROR_NACK. An answer that is too
        // short or of unknown type must pass without one.
        QObject::connect(&device, &Communication::errorInternal,
                         [](ErrorNumber_e error) { require(answerType == ANSWER_NACK && error == ERROR_NACK); });
        // No module is open, and only then does the link report errors to the program.
        QObject::connect(&device, &Communication_IF::error, [](ErrorNumber_e) { require(false); });
        QObject::connect(&device, &Communication::receivedAck, [] { require(answerType == ANSWER_ACK); });
        QObject::connect(&device, &Communication::receivedFirmwareRelease, &firmwareRelease,
                         &ParseFirmwareVersion::onReceivedData);
        QObject::connect(&device, &Communication::receivedFirmwareRelease,
                         [](const QByteArray* array) { require(*array == payload && size() >= 4); });
        QObject::connect(&device, &Communication::receivedIntegrationTime, &integrationTime,
                         &U16Helper::onReceivedData);
        // The size test comes first, here and in the receivers below, so that sampleAt() is not
        // evaluated on a payload too short for it. It also demands that a short answer emits no
        // value signal at all.
        QObject::connect(&device, &Communication::receivedIntegrationTime,
                         [](uint16_t time) { require(size() >= 2 && time == sampleAt<uint16_t>(0)); });
        QObject::connect(&device, &Communication::receivedProductionInfo, &productionInformation,
                         &ProductionInformationHelper::onReceivedProductionInformation);
        QObject::connect(&device, &Communication::receivedProductionInfo, [](uint8_t year, uint8_t week) {
            require(size() >= 2 && year == sampleAt<uint8_t>(0) && week == sampleAt<uint8_t>(1));
        });
        QObject::connect(&device, &Communication::receivedIdentification, [](uint32_t identification) {
            require(size() >= 4 && identification == sampleAt<uint32_t>(0));
        });
        QObject::connect(&device, &Communication::receivedChipInformation, [](uint16_t first, uint16_t second) {
            require(size() >= 4 && first == sampleAt<uint16_t>(0) && second == sampleAt<uint16_t>(2));
        });
        QObject::connect(&device, &Communication_IF::receivedTemperature,
                         [](int16_t temperature) { require(size() >= 2 && temperature == sampleAt<int16_t>(0)); });
        QObject::connect(&device, &Communication_IF::receivedValidPixelRegionLengthWidth,
                         [](uint8_t length, uint8_t width) {
                             require(size() >= 2 && length == sampleAt<uint8_t>(0) && width == sampleAt<uint8_t>(1));
                         });
        QObject::connect(&device, &Communication_IF::receivedDistanceAmplitude,
                         [](const uint32_t* distance, const uint32_t* amplitude, uint numPixel) {
                             // Distances for all pixels come first, then all amplitudes, 4 bytes
                             // each: 20 bytes give 2 pixels, amplitudes from offset 8, and 4 bytes
                             // left over.
                             const int n = size() / 8;
                             require(int(numPixel) == n);
                             requireSamples(distance, n, 0);
                             requireSamples(amplitude, n, 4 * n);
                         });
        // The signal is overloaded on the sample width, so each overload gets the check
        // instantiated for its own type; the width then sets the expected pixel count.
        QObject::connect(&device,
                         qOverload<const int32_t*, const uint32_t*, const uint32_t*, uint>(
                             &Communication_IF::receivedDcsDistanceAmplitude),
                         &requireDcsFrame<int32_t>);
        QObject::connect(&device,
                         qOverload<const int16_t*, const uint32_t*, const uint32_t*, uint>(
                             &Communication_IF::receivedDcsDistanceAmplitude),
                         &requireDcsFrame<int16_t>);
        QObject::connect(&device, qOverload<const uint32_t*, uint>(&Communication_IF::receivedDcs),
                         &requireDcs<uint32_t>);
        QObject::connect(&device, qOverload<const uint16_t*, uint>(&Communication_IF::receivedDcs),
                         &requireDcs<uint16_t>);
        // Calibration data has no pixel structure: every payload byte is one signed value, and the
        // array must still be readable, with zeros, up to 64.
        QObject::connect(&device, &Communication_IF::receivedCalibrationData, [](const int8_t* data, int numData) {
            require(numData == size());
            requireSamples(data, numData, 0);
        });
        QObject::connect(&device, &Communication_IF::receivedDistance, &readAll<uint32_t>);
        QObject::connect(&device, &Communication_IF::receivedGrayscale, &readAll<uint16_t>);
        QObject::connect(&device, &Communication_IF::firmwareUpdateProgress, [](uint) {});
    }
};

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Built before the first input and kept until exit. It gets the fixed arguments above, not the
    // fuzzer's own command line.
    static QCoreApplication application(argc, argv);
    qInstallMessageHandler(quietMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t dataSize)
{
    // Allocated once and not deleted; the static reference keeps it reachable, so a leak checker
    // does not report it.
    static Link& link = *new Link;
    FuzzedDataProvider input(data, dataSize);
    // The product decides the width of the DCS samples.
    link.device.setDeviceType(input.ConsumeBool() ? DEVICE_TYPE_RANGE : DEVICE_TYPE_FRAME);
    // Every round takes at least one byte for its first choice, so the loop ends even when the
    // payloads are empty.
    while (input.remaining_bytes() > 0) {
        answerType = input.ConsumeBool() ? input.PickValueInArray(answerTypes) : input.ConsumeIntegral<uint8_t>();
        // Up to 4096 bytes, or 512 pixels at 8 bytes each: well past the 64 of a full field, so
        // oversized answers are tried as well as empty and truncated ones.
        payload = QByteArray::fromStdString(input.ConsumeRandomLengthString(4096));
        answersSeen = 0;
        // The direct call returns only after all receivers have run, so the payload and type they
        // check against cannot change underneath them.
        require(link.deliver.invoke(&link.device, Qt::DirectConnection, Q_ARG(const QByteArray*, &payload),
                                    Q_ARG(uint8_t, answerType)));
        // Each answer must be announced exactly once, including those of unknown type or with too
        // short a payload.
        require(answersSeen == 1);
    }
    return 0;
}
