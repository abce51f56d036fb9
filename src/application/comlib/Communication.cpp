/*
 * Sends commands to the module over a serial port and turns its answers into signals. Commands
 * become fixed-size frames that sendCommand sends one at a time, with commandTimer running while
 * one is in flight. An answer, a time-out or a port error ends the command; answers go through
 * dispatch to a decoder, failures through reportError. Blocking calls run the event loop until
 * then, so other slots can run inside them. linkState is 0 while closed or scanning, 1 when a
 * device is open and 2 during a firmware download, and decides which errors are announced.
 */
#include "comlib/Communication.h"

#include "comlib/AnswerType.h"
#include "comlib/CommandCode.h"
#include "comlib/FrameFormat.h"
#include "comlib/ParseFirmwareVersion.h"
#include "comlib/PortableSleep.h"
#include "comlib/ProductionInformationHelper.h"
#include "comlib/SerialConnection.h"
#include "comlib/U16Helper.h"
#include "comlib/BlockingCommandHelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace ComLib {

namespace {

// The scan uses the shorter limit so that a port with no module behind it holds up the search for
// only a tenth of a second per command.
constexpr int scanTimeoutMs = 100;
constexpr int openTimeoutMs = 1000;
constexpr uint firmwareStartPauseMs = 7000;

// Signal arguments by the names the signals use, for queued connections and signal spies.
void registerSignalTypes()
{
    qRegisterMetaType<ErrorNumber_e>("ErrorNumber_e");
    qRegisterMetaType<uint8_t>("uint8_t");
    qRegisterMetaType<int16_t>("int16_t");
    qRegisterMetaType<uint16_t>("uint16_t");
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<const int8_t*>("const int8_t*");
    qRegisterMetaType<const int16_t*>("const int16_t*");
    qRegisterMetaType<const uint16_t*>("const uint16_t*");
    qRegisterMetaType<const int32_t*>("const int32_t*");
    qRegisterMetaType<const uint32_t*>("const uint32_t*");
    qRegisterMetaType<const QByteArray*>("const QByteArray*");
}

uint8_t byteAt(const QByteArray& payload, int index)
{
    // char may be signed, so the cast keeps a byte such as 200 from being read as -56. Callers
    // check the payload's size first.
    return static_cast<uint8_t>(payload.at(index));
}

}

Communication::Communication()
    : deviceType(DEVICE_TYPE_UNKNOWN), serialConnection(new SerialConnection), commandTimer(new QTimer), linkState(0),
      updateController(this), commandTimeout(scanTimeoutMs)
{
    registerSignalTypes();
    // A coarse timer may fire a twentieth early; a command is given its whole time-out.
    commandTimer->setTimerType(Qt::PreciseTimer);
    connect(serialConnection, &SerialConnection::receivedData, this, &Communication::onReceivedData);
    connect(serialConnection, &QSerialPort::errorOccurred, this, &Communication::onError);
    connect(&updateController, &UpdateController::updateProgress, this, &Communication::onFirmwareUpdateProgress);
    connect(&updateController, &UpdateController::updateFinished, this, &Communication::onFirmwareUpdateFinished);
    // Acknowledgements are what moves a download on: each one is passed to the update controller,
    // which sends the following piece.
    connect(this, &Communication::receivedAck, &updateController, &UpdateController::onReceivedAck);
    connect(commandTimer, &QTimer::timeout, this, &Communication::onTimeout);
}

Communication::~Communication()
{
    delete commandTimer;
    // Deleting the port also closes it, and a signal raised by that must not reach this object
    // while it is being destroyed.
    serialConnection->disconnect(this);
    delete serialConnection;
}

// Tries the ports one by one and lists those where a module answers. The three lists run in
// parallel: if only port 2 of four answers, entry 0 of devicePortIndexes holds 2, and callers open
// device 0. The short time-out set here stays until openDevice succeeds.
QStringList Communication::getDeviceList()
{
    devicePortIndexes.clear();
    devicePortNames.clear();
    deviceNames.clear();
    commandTimeout = scanTimeoutMs;
    const QStringList ports = serialConnection->getAvailablePorts();
    for (int i = 0; i < ports.size(); ++i) {
        if (!probePort(i))
            continue;
        devicePortIndexes.append(i);
        devicePortNames.append(ports.at(i));
        deviceNames.append(ports.at(i) + " - " + deviceTypeName(DEVICE_TYPE_FRAME));
        // The single serial connection is needed for the next port, so a found device is not left
        // open.
        closeDevice();
    }
    return deviceNames;
}

// On true the port is left open and the caller has to close it; on false it is closed.
bool Communication::probePort(int portIndex)
{
    if (!serialConnection->openPort(portIndex, static_cast<int>(getBaudRate())))
        return false;
    uint major = 0;
    uint build = 0;
    uint minor = 0;
    // A version with both major and build at 0 counts only if minor is 8. So 2, 0, 1 and 0, 0, 8
    // are accepted, while 0, 0, 0 is refused.
    if (getFirmwareRelease(major, build, minor) == ERROR_NONE && (major != 0 || build != 0 || minor == 8))
        return true;
    closeDevice();
    return false;
}

// The index refers to the list built by the last getDeviceList, not to the system's ports. With an
// empty list any index is refused.
bool Communication::openDevice(uint index)
{
    if (index >= static_cast<uint>(devicePortIndexes.size()))
        return false;
    bool noFirmware = false;
    if (!openPortAndIdentify(devicePortIndexes.at(static_cast<int>(index)), deviceType, noFirmware))
        return false;
    // Set only after the device was identified, so that a failure while opening from the closed
    // state reaches errorInternal but is not announced through error.
    linkState = 1;
    commandTimeout = openTimeoutMs;
    // The name is kept because a later scan may list the same port at another index.
    chosenPortName = devicePortNames.at(static_cast<int>(index));
    return true;
}

uint Communication::chosenDeviceIndex() const
{
    // indexOf gives -1 for a name that is no longer listed, and this becomes 0. With an empty list
    // the result is also 0, which openDevice then refuses.
    return static_cast<uint>(std::max(0, devicePortNames.indexOf(chosenPortName)));
}

// On failure the port is closed again, so callers have nothing to undo.
bool Communication::openPortAndIdentify(int portIndex, uint& type, bool& noFirmware)
{
    if (!serialConnection->openPort(portIndex, static_cast<int>(getBaudRate())))
        return false;
    if (getIdentification(type, noFirmware) != ERROR_NONE || !setDeviceType(type)) {
        closeDevice();
        return false;
    }
    return true;
}

// A port that is not open has nothing to clear; clearing it would raise a port error.
void Communication::closeDevice()
{
    if (serialConnection->isOpen()) {
        serialConnection->clear(QSerialPort::AllDirections);
        serialConnection->close();
    }
    // Reset even if the port was closed already, as after a port error, which closes it without
    // changing this state.
    linkState = 0;
}

ErrorNumber_e Communication::getIdentification(uint& type, bool& noFirmware)
{
    uint identificationDetail = 0;
    const uint8_t identification = 0;
    return getIdentificationDetails(type, noFirmware, identificationDetail, identification);
}

ErrorNumber_e Communication::getIdentificationDetails(uint& type, bool& noFirmware, uint& identificationDetail,
                                                      const uint8_t& identification)
{
    type = DEVICE_TYPE_FRAME;
    noFirmware = true;
    identificationDetail = identification;
    return ERROR_NONE;
}

ErrorNumber_e Communication::getChipInformation(uint16_t& chipId, uint16_t& waferId)
{
    Q_UNUSED(chipId)
    Q_UNUSED(waferId)
    return ERROR_NONE;
}

ErrorNumber_e Communication::getFirmwareRelease(uint& major, uint& build, uint& minor)
{
    ParseFirmwareVersion parser;
    requestInto(COMMAND_GET_FIRMWARE_RELEASE, &Communication::receivedFirmwareRelease, &parser,
                &ParseFirmwareVersion::onReceivedData);
    major = parser.getMajor();
    build = parser.getBuild();
    minor = parser.getMinor();
    return ERROR_NONE;
}

QString Communication::getDeviceName()
{
    return deviceTypeName(deviceType);
}

QString Communication::deviceTypeName(uint type)
{
    switch (type) {
    case DEVICE_TYPE_UNKNOWN: return QStringLiteral("unknown  device");
    case DEVICE_TYPE_RANGE:
    case DEVICE_TYPE_FRAME: return QStringLiteral("device");
    default: return QStringLiteral("invalid device");
    }
}

ErrorNumber_e Communication::getProductionInformation(uint& year, uint& week)
{
    // The answer reaches the local helper through the signal given to requestInto, and the results
    // are read from it afterwards. The output values are written on failure too, so callers should
    // look at the returned error first.
    ProductionInformationHelper helper;
    const ErrorNumber_e result = requestInto(COMMAND_GET_PRODUCTION_INFO, &Communication::receivedProductionInfo,
                                             &helper, &ProductionInformationHelper::onReceivedProductionInformation);
    year = helper.getYear();
    week = helper.getWeek();
    return result;
}

ErrorNumber_e Communication::getIntegrationTime3d(uint& integrationTime)
{
    U16Helper helper;
    const ErrorNumber_e result = requestInto(COMMAND_GET_INTEGRATION_TIME_3D, &Communication::receivedIntegrationTime,
                                             &helper, &U16Helper::onReceivedData);
    integrationTime = helper.getValue();
    return result;
}

ErrorNumber_e Communication::readRegister(uint8_t address, uint8_t page, uint8_t& byte0, uint8_t& byte1)
{
    // The page goes into the upper byte: address 0x12 on page 0x03 gives 0x0312. The shift binds
    // more tightly than the or.
    const ErrorNumber_e result =
        sendCommandU16(COMMAND_READ_REGISTER, static_cast<uint16_t>(address | page << 8), true);
    // decodeRegisterBytes filled these members while the command was waiting. After a failure they
    // still hold an earlier answer, so the bytes count only if the result is ERROR_NONE.
    byte0 = registerByte0;
    byte1 = registerByte1;
    return result;
}

// The answer comes back in the same two register bytes as for readRegister, and the same caution
// about failures applies.
ErrorNumber_e Communication::nop(uint8_t& byte0, uint8_t& byte1)
{
    const ErrorNumber_e result = sendCommandCode(COMMAND_NOP, true);
    byte0 = registerByte0;
    byte1 = registerByte1;
    return result;
}

ErrorNumber_e Communication::writeRegister(uint8_t address, uint8_t page, uint8_t value)
{
    // The value is one byte but is sent in a 16-bit field.
    return sendCommandU16U16(COMMAND_WRITE_REGISTER, static_cast<uint16_t>(address | page << 8), value, true);
}

ErrorNumber_e Communication::setChipEnable(uint8_t on)
{
    return sendCommandByte(COMMAND_SET_CHIP_ENABLE, on, true);
}

ErrorNumber_e Communication::setIntegrationTime3d(uint8_t index, uint16_t time)
{
    uint8_t frame[commandFrameSize] = {};
    frame[1] = COMMAND_SET_INTEGRATION_TIME_3D;
    frame[2] = index;
    // The index takes byte 2, which puts the time at bytes 3 and 4; the general helpers start
    // their 16-bit values at byte 2 and do not fit.
    writeU16(reinterpret_cast<char*>(frame), 3, time);
    return sendCommand(frame, true);
}

ErrorNumber_e Communication::setIntegrationTimeGrayscale(uint16_t time)
{
    return sendCommandU16(COMMAND_SET_INTEGRATION_TIME_GRAYSCALE, time, true);
}

ErrorNumber_e Communication::setModulationFrequency(uint index)
{
    // Only indexes 0 and 1 exist. A larger one is reported like a device error without sending
    // anything, and the check also keeps the cast to one byte from turning 256 into 0.
    if (index > 1) {
        reportError(ERROR_INVALID_ARGUMENT);
        return ERROR_INVALID_ARGUMENT;
    }
    return sendCommandByte(COMMAND_SET_MODULATION_FREQUENCY, static_cast<uint8_t>(index), true);
}

ErrorNumber_e Communication::setFilter(uint16_t threshold, uint16_t factor)
{
    return sendCommandU16U16(COMMAND_SET_FILTER, threshold, factor, true);
}

ErrorNumber_e Communication::setCalibrationMode(bool on)
{
    Q_UNUSED(on)
    return ERROR_NONE;
}

ErrorNumber_e Communication::setDllStep(uint8_t step)
{
    return sendCommandByte(COMMAND_SET_DLL_STEP, step, true);
}

ErrorNumber_e Communication::sendCalibrationPacket(const uint8_t packet[commandPayloadSize])
{
    uint8_t frame[commandFrameSize] = {};
    frame[1] = COMMAND_WRITE_CALIBRATION_DATA;
    // The caller must supply commandPayloadSize bytes: the array parameter is only a pointer, so a
    // shorter buffer would be read past its end.
    std::memcpy(frame + commandPayloadOffset, packet, commandPayloadSize);
    return sendCommand(frame, true);
}

ErrorNumber_e Communication::setIntegrationMode(uint8_t mode)
{
    return sendCommandByte(COMMAND_SET_INTEGRATION_MODE, mode, true);
}

ErrorNumber_e Communication::getValidPixelRegion()
{
    // The call waits for the answer, but the length and width arrive only through
    // receivedValidPixelRegionLengthWidth.
    return sendCommandCode(COMMAND_GET_VALID_PIXEL_REGION, true);
}

// This and the data requests below return once the command is sent. The result comes later as a
// signal, a failure through errorInternal. They can still wait at the start, while an earlier
// command is in flight.
void Communication::getTemperature()
{
    sendCommandCode(COMMAND_GET_TEMPERATURE, false);
}

void Communication::getDistanceAmplitude()
{
    sendCommandCode(COMMAND_GET_DISTANCE_AMPLITUDE, false);
}

void Communication::getDistance()
{
    sendCommandCode(COMMAND_GET_DISTANCE, false);
}

void Communication::getDcsDistanceAmplitude()
{
    sendCommandCode(COMMAND_GET_DCS_DISTANCE_AMPLITUDE, false);
}

void Communication::getDcs()
{
    sendCommandCode(COMMAND_GET_DCS, false);
}

void Communication::getGrayscale()
{
    sendCommandCode(COMMAND_GET_GRAYSCALE, false);
}

void Communication::getCalibrationData()
{
    sendCommandCode(COMMAND_GET_CALIBRATION_DATA, false);
}

// An empty image has no progress to report and the offset field addresses at most 16 MiB.
ErrorNumber_e Communication::updateFirmware(const QByteArray& image)
{
    if (image.isEmpty() || image.size() > maximumFirmwareImageSize) {
        emit firmwareUpdateProgress(0);
        reportError(ERROR_INVALID_ARGUMENT);
        return ERROR_INVALID_ARGUMENT;
    }
    // Set before the download starts, so that a failure of its very first command is already
    // handled by endFailedDownload.
    linkState = 2;
    return updateController.start(image);
}

ErrorNumber_e Communication::sendUpdatePrepare()
{
    // Unlike the other download commands this one waits for its answer.
    return sendCommandCode(COMMAND_UPDATE_PREPARE, true);
}

ErrorNumber_e Communication::sendUpdateStart(uint size)
{
    // The module gets this pause before the download command. The sleep comes before sendCommand,
    // so it does not use up the command's time-out.
    PortableSleep::sleep(firmwareStartPauseMs);
    uint8_t frame[commandFrameSize] = {};
    frame[1] = COMMAND_UPDATE_FIRMWARE;
    frame[2] = UPDATE_START;
    // Byte 2 holds the step, bytes 3 to 5 the guard code and bytes 6 to 9 the image size.
    writeU24(reinterpret_cast<char*>(frame), 3, flashGuardCode);
    writeU32(reinterpret_cast<char*>(frame), 6, size);
    // Not blocking: the acknowledgement reaches the update controller by signal, and waiting here
    // would nest one step of the download inside another.
    return sendCommand(frame, false);
}

ErrorNumber_e Communication::sendUpdateData(const uint8_t* data, uint offset, uint length)
{
    uint8_t frame[commandFrameSize] = {};
    frame[1] = COMMAND_UPDATE_FIRMWARE;
    frame[2] = UPDATE_DATA;
    writeU24(reinterpret_cast<char*>(frame), 3, offset);
    // One frame carries at most four bytes of the image. A last piece of 2 bytes fills bytes 6 and
    // 7 and leaves 8 and 9 at zero; a length above 4 is cut to 4.
    std::memcpy(frame + 6, data, std::min(length, 4u));
    return sendCommand(frame, false);
}

ErrorNumber_e Communication::sendUpdateEnd()
{
    uint8_t frame[commandFrameSize] = {};
    frame[1] = COMMAND_UPDATE_FIRMWARE;
    frame[2] = UPDATE_END;
    return sendCommand(frame, false);
}

bool Communication::isOpen() const
{
    return serialConnection->isOpen();
}

int Communication::getLinkState() const
{
    return linkState;
}

int Communication::getCommandTimeout() const
{
    return commandTimeout;
}

int Communication::getUpdateStep() const
{
    return updateController.getStep();
}

// Sends one frame after the previous command has ended. If blocking, it runs the event loop until
// an answer or an error arrives; otherwise the result can only show an error raised during the
// sending itself.
ErrorNumber_e Communication::sendCommand(uint8_t frame[commandFrameSize], bool blocking)
{
    // A running commandTimer means that a command is in flight. Answers, time-outs and port errors
    // stop it, so this wait ends at the latest with the earlier command's time-out.
    waitWhile([this] { return commandTimer->isActive(); });
    BlockingCommandHelper helper;
    // The helper is connected before anything is sent, because a port error can be raised from
    // inside sendData and would otherwise be missed.
    connect(this, &Communication::errorInternal, &helper, &BlockingCommandHelper::onError);
    connect(this, &Communication::receivedAnswer, &helper, &BlockingCommandHelper::onCommandFinished);
    // Started before sending for the same reason: onError stops the timer, and starting it
    // afterwards would mark a failed command as still in flight.
    commandTimer->start(commandTimeout);
    serialConnection->sendData(frame);
    if (blocking)
        waitWhile([&helper] { return helper.isWaiting(); });
    // The helper lives on this stack frame, so it must get no signals once the function returns.
    disconnect(this, nullptr, &helper, nullptr);
    return helper.getErrorNumber();
}

// Sleeps until the next event instead of polling: a waiting command costs no CPU.
void Communication::waitWhile(const std::function<bool()>& condition)
{
    while (condition()) {
        // Any slot can run in here, user clicks included, so callers must not rely on state read
        // before the wait. The running command timer ensures that an event arrives to end the
        // sleep.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Qt does not emit readyRead again while one of its slots is still running. A command sent
        // while an answer is being handled would therefore miss its own answer without this
        // explicit read.
        serialConnection->readPendingData();
    }
}

// The code goes into byte 1 and the parameters start at byte 2, as in the helpers below. The frame
// starts zeroed, so unused bytes go out as 0.
ErrorNumber_e Communication::sendCommandCode(uint8_t code, bool blocking)
{
    uint8_t frame[commandFrameSize] = {};
    frame[1] = code;
    return sendCommand(frame, blocking);
}

ErrorNumber_e Communication::sendCommandByte(uint8_t code, uint8_t value, bool blocking)
{
    uint8_t frame[commandFrameSize] = {};
    frame[1] = code;
    frame[2] = value;
    return sendCommand(frame, blocking);
}

ErrorNumber_e Communication::sendCommandU16(uint8_t code, uint16_t value, bool blocking)
{
    uint8_t frame[commandFrameSize] = {};
    frame[1] = code;
    writeU16(reinterpret_cast<char*>(frame), 2, value);
    return sendCommand(frame, blocking);
}

ErrorNumber_e Communication::sendCommandU16U16(uint8_t code, uint16_t a, uint16_t b, bool blocking)
{
    uint8_t frame[commandFrameSize] = {};
    frame[1] = code;
    writeU16(reinterpret_cast<char*>(frame), 2, a);
    // The second value follows directly: a takes bytes 2 and 3, b takes bytes 4 and 5.
    writeU16(reinterpret_cast<char*>(frame), 4, b);
    return sendCommand(frame, blocking);
}

void Communication::reportError(ErrorNumber_e errorNumber)
{
    // Emitted in any link state, because sendCommand's helper depends on it to end a blocking
    // wait.
    emit errorInternal(errorNumber);
    // Failures while scanning or with the link closed stay internal; a port that does not answer
    // during a scan is expected.
    if (linkState != 1 && linkState != 2)
        return;
    qDebug().nospace() << "Error: " << static_cast<int>(errorNumber);
    emit error(errorNumber);
}

void Communication::onReceivedData(const QByteArray* array, uint8_t type)
{
    // Stopped before the decoding, because a slot reached from dispatch may send the next command.
    // With the timer still running, that command would wait for this one until the time-out.
    commandTimer->stop();
    dispatch(*array, type);
    // Comes last, so that the decoded values are in place when a blocking call returns. After a
    // refused command the helper keeps its error, since finishing does not clear it.
    emit receivedAnswer();
}

// Picks the decoder by the answer's type. An unknown type is only logged, yet it still ends the
// command in flight, because onReceivedData emits receivedAnswer either way.
void Communication::dispatch(const QByteArray& payload, uint8_t type)
{
    switch (type) {
    case ANSWER_ACK:
        qDebug() << "received Ack";
        emit receivedAck();
        break;
    case ANSWER_NACK:
        qDebug() << "received Nack";
        // Before reporting, so that whoever handles the error finds the download already ended.
        endFailedDownload();
        reportError(ERROR_NACK);
        break;
    case ANSWER_IDENTIFICATION:
        qDebug() << "received Identification";
        decodeIdentification(payload);
        break;
    case ANSWER_DISTANCE:
        qDebug() << "received distance";
        decodeDistance(&payload);
        break;
    case ANSWER_DISTANCE_AMPLITUDE:
        qDebug() << "received distance amplitude";
        decodeDistanceAmplitude(&payload);
        break;
    case ANSWER_GRAYSCALE:
        qDebug() << "receivedGrayscale";
        decodeGrayscale(&payload);
        break;
    case ANSWER_DCS:
        qDebug() << "received DCS";
        decodeDcs(&payload);
        break;
    case ANSWER_DCS_DISTANCE_AMPLITUDE:
        qDebug() << "received DCS distance amplitude";
        decodeDcsDistanceAmplitude(&payload);
        break;
    case ANSWER_INTEGRATION_TIME:
        qDebug() << "received integration time";
        decodeIntegrationTime(payload);
        break;
    case ANSWER_DISTANCE_AMPLITUDE_ALT: decodeDistanceAmplitude(&payload); break;
    case ANSWER_VALID_PIXEL_REGION:
        qDebug() << "received valid pixel region size";
        decodeValidPixelRegion(payload);
        break;
    case ANSWER_PRODUCTION_INFO:
        qDebug() << "received production info";
        decodeProductionInformation(payload);
        break;
    case ANSWER_CALIBRATION_DATA:
        qDebug() << "received calibration data";
        decodeCalibrationData(&payload);
        break;
    case ANSWER_REGISTER:
        qDebug() << "received register byte";
        decodeRegisterBytes(payload);
        break;
    case ANSWER_TEMPERATURE: decodeTemperature(payload); break;
    case ANSWER_CHIP_INFORMATION:
        qDebug() << "received Chip Information";
        decodeChipInformation(payload);
        break;
    case ANSWER_FIRMWARE_RELEASE:
        qDebug() << "received firmware release";
        decodeFirmwareRelease(&payload);
        break;
    default: qDebug().nospace() << "received unknown " << int(type); break;
    }
}

// The fixed-position decoders ignore an answer too short for its fields.
void Communication::decodeIdentification(const QByteArray& payload)
{
    // If nothing is emitted, the command still ends through receivedAnswer and without an error;
    // the requester simply gets no value.
    if (payload.size() >= 4)
        emit receivedIdentification(readU32(payload, 0));
}

void Communication::decodeIntegrationTime(const QByteArray& payload)
{
    if (payload.size() >= 2)
        emit receivedIntegrationTime(readU16(payload, 0));
}

void Communication::decodeValidPixelRegion(const QByteArray& payload)
{
    if (payload.size() < 2)
        return;
    const uint8_t length = byteAt(payload, 0);
    const uint8_t width = byteAt(payload, 1);
    qDebug().nospace() << "validLength = " << int(length) << " validWidth = " << int(width);
    emit receivedValidPixelRegionLengthWidth(length, width);
}

void Communication::decodeProductionInformation(const QByteArray& payload)
{
    if (payload.size() < 2)
        return;
    const uint8_t year = byteAt(payload, 0);
    const uint8_t week = byteAt(payload, 1);
    qDebug().nospace() << "year = " << int(year) << " week = " << int(week);
    emit receivedProductionInfo(year, week);
}

void Communication::decodeRegisterBytes(const QByteArray& payload)
{
    if (payload.size() < 2)
        return;
    // No signal carries these bytes: readRegister and nop copy them from the members after their
    // wait.
    registerByte0 = byteAt(payload, 0);
    registerByte1 = byteAt(payload, 1);
}

void Communication::decodeTemperature(const QByteArray& payload)
{
    // Read as a signed value, so temperatures below zero keep their sign.
    if (payload.size() >= 2)
        emit receivedTemperature(readI16(payload, 0));
}

void Communication::decodeChipInformation(const QByteArray& payload)
{
    if (payload.size() < 4)
        return;
    // The chip number is in bytes 0 and 1 and the wafer number in bytes 2 and 3, and the signal
    // passes them on in that order.
    const uint16_t first = readU16(payload, 0);
    const uint16_t second = readU16(payload, 2);
    qDebug().nospace() << "waferId = " << second << " chipId = " << first;
    emit receivedChipInformation(first, second);
}

void Communication::decodeFirmwareRelease(const QByteArray* payload)
{
    // The pointer is passed on as it is, so a receiver must read the payload during the call and
    // not keep the address.
    if (payload->size() >= 4)
        emit receivedFirmwareRelease(payload);
}

void Communication::onFirmwareUpdateProgress(uint progress)
{
    emit firmwareUpdateProgress(progress);
}

void Communication::onFirmwareUpdateFinished()
{
    // Back to the ordinary open state, in which a later refusal no longer touches the update
    // controller.
    linkState = 1;
}

// Every failure while a download runs ends it, so that the next acknowledgement finds nothing to send.
void Communication::endFailedDownload()
{
    // Does nothing outside a download, so the failure paths can call it without checking first.
    if (linkState != 2)
        return;
    updateController.reset();
    emit firmwareUpdateProgress(0);
    linkState = 1;
}

void Communication::onTimeout()
{
    // The timer repeats unless stopped, and while it is active sendCommand takes the line to be
    // busy.
    commandTimer->stop();
    // Bytes of an answer that broke off would otherwise be joined with the start of the next one.
    serialConnection->discardPartialFrame();
    endFailedDownload();
    reportError(ERROR_TIMEOUT);
}

void Communication::onError(QSerialPort::SerialPortError errorMessage)
{
    if (errorMessage == QSerialPort::NoError)
        return;
    // A port reopened while its own answer is being handled (as after a firmware update) can be
    // handed one read notification too many; its empty read is reported as a read error although
    // the module is still there.
    if (errorMessage == QSerialPort::ReadError && serialConnection->isOpen() && !serialConnection->isHungUp())
        return;
    // No answer will come for the command in flight, and the next sendCommand must not wait for
    // one.
    commandTimer->stop();
    // The device is gone (unplugged, or the far end hung up): every further read would fail and
    // report again, so the port is closed and the next Start reopens the module.
    if (errorMessage == QSerialPort::ResourceError || errorMessage == QSerialPort::ReadError)
        serialConnection->close();
    // The port is closed above without closeDevice, which would set linkState to 0: this call
    // would then miss a running download, and reportError would no longer emit error.
    endFailedDownload();
    // This also ends a blocking sendCommand, whose helper listens to errorInternal.
    reportError(ERROR_SERIAL_PORT);
}

}
