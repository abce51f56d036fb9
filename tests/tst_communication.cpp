/*
 * Drives a CommunicationLineaQuadra740 against a simulated module and checks both ends: the bytes
 * the module receives, and the return values, signals and log lines the device gives back. A test
 * opens a link, may set a fault for a command code so that the module answers late, differently or
 * not at all, and then issues the command. Blocking commands return the outcome themselves, while
 * requests such as getTemperature return at once and their answers arrive by signal as the event
 * loop runs. Each test makes its own link or device, so no state passes from one to the next.
 */
#include "LinkTestSupport.h"
#include "ModuleFixture.h"
#include "comlib/ChipInformationHelper.h"
#include "comlib/CommunicationLineaQuadra740.h"
#include "comlib/U32Helper.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using DeviceCall = std::function<void(ComLib::CommunicationLineaQuadra740&)>;
// Makes these types known to the meta-type system, so that the test tables can store them in
// columns and a spy's QVariant can hand them back. The macro has to stand outside the namespace
// below.
Q_DECLARE_METATYPE(DeviceCall)
Q_DECLARE_METATYPE(SimulatedModule::Fault)
Q_DECLARE_METATYPE(ErrorNumber_e)

namespace {

// Command codes with the same values as in the table of the first test. setFault takes such a code
// to pick the command whose answer it changes.
constexpr uint8_t chipEnableCode = 0x40;
constexpr uint8_t nopCode = 0x4E;
constexpr uint8_t temperatureCode = 0x4A;

// Wraps the payload in the simulated module's own frame format, so a test that injects an answer
// names just the type and the payload bytes.
QByteArray answer(uint8_t type, const QByteArray& payload)
{
    return SimulatedModule::answerFrame(type, payload);
}

}

class TestCommunication : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds one device call and the command frame it must put on the wire, built from the
    // command code and the payload in hex. Numbers wider than one byte go out low byte first.
    void commandsGoOnTheWireAsTheTableSays_data()
    {
        QTest::addColumn<DeviceCall>("call");
        QTest::addColumn<QByteArray>("frame");
        using Device = ComLib::CommunicationLineaQuadra740;
        // Targets for the calls that return values by reference. The lambdas capture copies and
        // are mutable, since a const call operator could not pass the copies on as writable
        // references. What is read into them is not looked at here.
        uint8_t byte0 = 0;
        uint8_t byte1 = 0;
        uint value = 0;
        auto row = [](const char* name, DeviceCall call, uint8_t code, const char* payloadHex) {
            QTest::newRow(name) << call << expectedCommandFrame(code, QByteArray::fromHex(payloadHex));
        };
        // The first argument is the single byte 00, then 500 = 0x01F4 follows as f401.
        row(
            "setIntegrationTime3d", [](Device& d) { d.setIntegrationTime3d(0, 500); }, 0x00, "00f401");
        row(
            "setIntegrationTimeGrayscale", [](Device& d) { d.setIntegrationTimeGrayscale(300); }, 0x01, "2c01");
        row(
            "setMode", [](Device& d) { d.setMode(2); }, 0x04, "02");
        row(
            "setModulationFrequency", [](Device& d) { d.setModulationFrequency(1); }, 0x05, "01");
        row(
            "setDllStep", [](Device& d) { d.setDllStep(7); }, 0x06, "07");
        // 1000 = 0x03E8 gives e803 and 200 = 0x00C8 gives c800: both fields take two bytes,
        // although 200 would fit in one.
        row(
            "setFilter", [](Device& d) { d.setFilter(1000, 200); }, 0x07, "e803c800");
        row(
            "getDistance", [](Device& d) { d.getDistance(); }, 0x20, "");
        row(
            "getDcsDistanceAmplitude", [](Device& d) { d.getDcsDistanceAmplitude(); }, 0x23, "");
        row(
            "getGrayscale", [](Device& d) { d.getGrayscale(); }, 0x24, "");
        row(
            "getDcs", [](Device& d) { d.getDcs(); }, 0x25, "");
        row(
            "getIntegrationTime3d", [value](Device& d) mutable { d.getIntegrationTime3d(value); }, 0x27, "");
        row(
            "getDistanceAmplitude", [](Device& d) { d.getDistanceAmplitude(); }, 0x28, "");
        row(
            "setChipEnable", [](Device& d) { d.setChipEnable(1); }, 0x40, "01");
        row(
            "getCalibrationData", [](Device& d) { d.getCalibrationData(); }, 0x43, "");
        row(
            "sendUpdatePrepare", [](Device& d) { d.sendUpdatePrepare(); }, 0x44, "");
        // The payload is 01, then 0x123456 in three bytes with the low byte first, then the three
        // data bytes. The count 3 itself is not sent.
        row(
            "sendUpdateData",
            [](Device& d) {
                const uint8_t data[3] = {0xAB, 0xCD, 0xEF};
                d.sendUpdateData(data, 0x123456, 3);
            },
            0x45, "01563412abcdef");
        // Shares code 0x45 with sendUpdateData. The first payload byte, 02 instead of 01, tells
        // the two apart.
        row(
            "sendUpdateEnd", [](Device& d) { d.sendUpdateEnd(); }, 0x45, "02");
        row(
            "getFirmwareRelease", [value](Device& d) mutable { d.getFirmwareRelease(value, value, value); }, 0x49, "");
        row(
            "getTemperature", [](Device& d) { d.getTemperature(); }, 0x4A, "");
        row(
            "sendCalibrationPacket",
            [](Device& d) {
                const uint8_t packet[8] = {1, 2, 3, 4, 5, 6, 7, 8};
                d.sendCalibrationPacket(packet);
            },
            0x4B, "0102030405060708");
        // The three arguments are one byte each and keep their order on the wire.
        row(
            "writeRegister", [](Device& d) { d.writeRegister(0x12, 0x03, 0x45); }, 0x4C, "120345");
        row(
            "readRegister", [byte0, byte1](Device& d) mutable { d.readRegister(0x12, 0x03, byte0, byte1); }, 0x4D,
            "1203");
        row(
            "nop", [byte0, byte1](Device& d) mutable { d.nop(byte0, byte1); }, 0x4E, "");
        row(
            "getProductionInformation", [value](Device& d) mutable { d.getProductionInformation(value, value); }, 0x50,
            "");
        row(
            "setIntegrationMode", [](Device& d) { d.setIntegrationMode(1); }, 0x55, "01");
        row(
            "getValidPixelRegion", [](Device& d) { d.getValidPixelRegion(); }, 0x57, "");
    }

    // A call may return before the module has read its frame, so the frame is waited for.
    // Comparing the whole list, and not just its first entry, also fails the row when a further
    // command has been received.
    void commandsGoOnTheWireAsTheTableSays()
    {
        QFETCH(DeviceCall, call);
        QFETCH(QByteArray, frame);
        OpenLink link;
        QVERIFY(link.opened);
        call(link.device);
        QVERIFY(link.module().waitForFrames(1));
        QCOMPARE(receivedCommandBytes(link.module()), QList<QByteArray>{frame});
    }

    // Refused calls return their error and leave the wire alone. The two refusals take different
    // routes: the frequency is reported on errorInternal and on error, the mode on error alone.
    void refusedArgumentsSendNothing()
    {
        OpenLink link;
        QVERIFY(link.opened);
        QSignalSpy internal(&link.device, &ComLib::Communication::errorInternal);
        QSignalSpy error(&link.device, &ComLib::Communication_IF::error);
        QCOMPARE(link.device.setModulationFrequency(2), ERROR_INVALID_ARGUMENT);
        QCOMPARE(internal.size(), 1);
        QCOMPARE(link.device.setMode(3), ERROR_INVALID_ARGUMENT);
        QCOMPARE(internal.size(), 1);
        QCOMPARE(error.size(), 2);
        QCOMPARE(error.at(1).at(0).value<ErrorNumber_e>(), ERROR_INVALID_ARGUMENT);
        // This call succeeds but sends nothing either. The chip command after it acts as a marker:
        // it returns once it is answered, so a command sent earlier would already stand in the
        // module's list.
        QCOMPARE(link.device.setCalibrationMode(true), ERROR_NONE);
        QCOMPARE(link.device.setChipEnable(1), ERROR_NONE);
        QCOMPARE(link.module().receivedCommandCodes(), QList<uint8_t>{chipEnableCode});
    }

    // setMode reports a refused mode straight on error, so it is heard even without an open port,
    // where an error that goes through errorInternal is held back.
    void modeThreeIsRefusedWhileClosed()
    {
        ComLib::CommunicationLineaQuadra740 device;
        QSignalSpy internal(&device, &ComLib::Communication::errorInternal);
        QSignalSpy error(&device, &ComLib::Communication_IF::error);
        QCOMPARE(device.setMode(3), ERROR_INVALID_ARGUMENT);
        QCOMPARE(error.size(), 1);
        QCOMPARE(internal.size(), 0);
    }

    // The module's answer to the chip switch decides what the blocking command returns.
    void blockingCommandResult_data()
    {
        // The log prints the error number in decimal: 32768 for the timeout and 32769 for the
        // nack. An empty log line means that the log is not checked.
        QTest::addColumn<SimulatedModule::Fault>("fault");
        QTest::addColumn<ErrorNumber_e>("result");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("ack") << SimulatedModule::Fault() << ERROR_NONE << "received Ack";
        QTest::newRow("nack") << SimulatedModule::Fault::nack() << ERROR_NACK << "Error: 32769";
        QTest::newRow("silence") << SimulatedModule::Fault::silence() << ERROR_TIMEOUT << "Error: 32768";
        // A type the device does not know still counts as an answer, so the command succeeds and
        // the type is just logged.
        QTest::newRow("unknown type 4") << SimulatedModule::Fault::rawBytes(answer(4, QByteArray())) << ERROR_NONE
                                        << "received unknown 4";
        // Type 252 is a temperature answer. It ends the chip command all the same, because answers
        // are not matched to the command in flight.
        QTest::newRow("another known type")
            << SimulatedModule::Fault::rawBytes(answer(252, QByteArray::fromHex("1027"))) << ERROR_NONE << "";
        // These bytes do not make up a whole answer, so the command runs into its timeout as it
        // does with silence.
        QTest::newRow("stray start byte")
            << SimulatedModule::Fault::rawBytes(QByteArray::fromHex("fa00ff00")) << ERROR_TIMEOUT << "Error: 32768";
    }

    void blockingCommandResult()
    {
        QFETCH(SimulatedModule::Fault, fault);
        QFETCH(ErrorNumber_e, result);
        QFETCH(QString, logLine);
        OpenLink link;
        QVERIFY(link.opened);
        // The fault applies to one command, so the setChipEnable(0) at the end, which has the same
        // code, gets a normal answer. That last call shows that a nack, a timeout or leftover
        // bytes do not spoil the next command.
        fault.times = 1;
        link.module().setFault(chipEnableCode, fault);
        QSignalSpy error(&link.device, &ComLib::Communication_IF::error);
        DebugLog log;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(link.device.setChipEnable(1), result);
        // An open link waits about one second for an answer; the limit of 990 ms leaves some room
        // for timer rounding.
        if (result == ERROR_TIMEOUT)
            QVERIFY(clock.elapsed() >= 990);
        if (!logLine.isEmpty())
            QVERIFY2(log.contains(logLine), qPrintable(log.messages().join('|')));
        // error is emitted once for a failed command and not at all for a successful one.
        QCOMPARE(error.size(), result == ERROR_NONE ? 0 : 1);
        QCOMPARE(link.device.setChipEnable(0), ERROR_NONE);
    }

    // Without an open port a command still ends in a timeout, but sooner than the second an open
    // link takes: after at least 95 ms and before 900. The caller learns of it from the return
    // value and from errorInternal, while error and the log stay silent.
    void errorsReachErrorOnlyWhileConnected()
    {
        ComLib::CommunicationLineaQuadra740 device;
        QSignalSpy internal(&device, &ComLib::Communication::errorInternal);
        QSignalSpy error(&device, &ComLib::Communication_IF::error);
        DebugLog log;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(device.setChipEnable(1), ERROR_TIMEOUT);
        QVERIFY(clock.elapsed() >= 95 && clock.elapsed() < 900);
        QCOMPARE(internal.size(), 1);
        QCOMPARE(internal.at(0).at(0).value<ErrorNumber_e>(), ERROR_TIMEOUT);
        QCOMPARE(error.size(), 0);
        QVERIFY(log.messages().filter("Error: ").isEmpty());
    }

    // The temperature answer is held back for 300 ms. getTemperature must return before that,
    // while the next request has to wait until the answer is in, so the two frames reach the
    // module at least 290 ms apart.
    void nonBlockingRequestReturnsAtOnceAndHoldsBackTheNext()
    {
        OpenLink link;
        QVERIFY(link.opened);
        link.module().setFault(temperatureCode, SimulatedModule::Fault::delay(300));
        QSignalSpy temperature(&link.device, &ComLib::Communication_IF::receivedTemperature);
        QSignalSpy frames(&link.device, &ComLib::Communication_IF::receivedDistanceAmplitude);
        QElapsedTimer clock;
        clock.start();
        link.device.getTemperature();
        // The limit lies below the delay of 300 ms, so passing it proves that the call did not
        // wait for its answer.
        QVERIFY(clock.elapsed() < 250);
        QCOMPARE(temperature.size(), 0);
        link.device.getDistanceAmplitude();
        QVERIFY(clock.elapsed() >= 290);
        QCOMPARE(temperature.size(), 1);
        // The second request returns before its own answer as well. The spy's wait counts signals
        // emitted while it runs, so it must begin before that answer is handled.
        QVERIFY(frames.wait(2000));
        const QList<SimulatedModule::LoggedFrame> sent = link.module().receivedFrames();
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent.at(1).msecs - sent.at(0).msecs >= 290);
    }

    // A slot of an answer signal runs inside the port's read notification; its own command must still be answered.
    void blockingCommandFromAnAnswerSlot()
    {
        OpenLink link;
        QVERIFY(link.opened);
        QList<ErrorNumber_e> results;
        // The slot is called directly from the emit, so setChipEnable waits for its
        // acknowledgement while the handling of the temperature frame is still on the stack.
        connect(&link.device, &ComLib::Communication_IF::receivedTemperature, this,
                [&link, &results](int16_t) { results << link.device.setChipEnable(1); });
        link.device.getTemperature();
        // Runs the event loop for up to three seconds until the slot has stored its result.
        // Without a running loop the temperature answer would not be read.
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 3000);
        QCOMPARE(results.first(), ERROR_NONE);
    }

    // Closing is allowed before the first open and twice in a row. None of these steps may emit
    // errorInternal, and the link state goes to 1 on opening and back to 0 on closing.
    void openingAndClosingReportNoError()
    {
        ModuleFixture fixture;
        QVERIFY(fixture.isValid());
        ComLib::CommunicationLineaQuadra740 device;
        QSignalSpy internal(&device, &ComLib::Communication::errorInternal);
        device.closeDevice();
        QVERIFY(openFirstModule(device));
        QCOMPARE(device.getLinkState(), 1);
        device.closeDevice();
        device.closeDevice();
        QCOMPARE(device.getLinkState(), 0);
        QVERIFY(!device.isOpen());
        QCOMPARE(internal.size(), 0);
    }

    // A module that is unplugged makes every read fail: one report, then the port is closed so the
    // next Start reopens it instead of the link flooding the log.
    void lostModuleIsReportedOnceAndItsPortClosed()
    {
        OpenLink link;
        QVERIFY(link.opened);
        QSignalSpy internal(&link.device, &ComLib::Communication::errorInternal);
        QSignalSpy error(&link.device, &ComLib::Communication_IF::error);
        // No command is sent after the stop, so the device has to notice the loss by itself, from
        // the events that the next line lets run.
        link.module().stop();
        QTRY_VERIFY_WITH_TIMEOUT(!link.device.isOpen(), 2000);
        // Another 100 ms of event loop gives repeated read failures time to show up as extra
        // reports before the reports are counted.
        QTest::qWait(100);
        QCOMPARE(internal.size(), 1);
        QCOMPARE(internal.at(0).at(0).value<ErrorNumber_e>(), ERROR_SERIAL_PORT);
        QCOMPARE(error.size(), 1);
        // With its port closed, the device answers a command with a timeout, just like one that
        // was never opened.
        QCOMPARE(link.device.setChipEnable(1), ERROR_TIMEOUT);
    }

    // The reopen after a firmware update runs inside the handling of the last acknowledgement. With a
    // socket open after the port (the program has others), Qt then hands the new port a read
    // notification with nothing to read: the module is still there, the port stays open.
    void portReopenedInsideItsAnswerStaysOpen()
    {
        OpenLink link;
        QVERIFY(link.opened);
        QLocalServer otherSocket;
        QVERIFY(otherSocket.listen("other"));
        QSignalSpy internal(&link.device, &ComLib::Communication::errorInternal);
        QList<ErrorNumber_e> results;
        // Declared ahead of the connect so that the lambda can capture it by reference and cut its
        // own connection. It has to do that first: the setChipEnable inside brings another
        // acknowledgement, which would otherwise enter the lambda again.
        QMetaObject::Connection reopen;
        reopen = connect(&link.device, &ComLib::Communication::receivedAck, this, [&] {
            disconnect(reopen);
            // QVERIFY returns from the lambda alone. If the reopen fails, results stays empty and
            // the comparison after the outer command fails the test.
            QVERIFY(link.device.openDevice(0));
            results << link.device.setChipEnable(1);
        });
        // The outer command must still succeed, although its port was reopened and used for
        // another command while its acknowledgement was being handled.
        QCOMPARE(link.device.setChipEnable(1), ERROR_NONE);
        QCOMPARE(results, QList<ErrorNumber_e>{ERROR_NONE});
        QCOMPARE(internal.size(), 0);
        QVERIFY(link.device.isOpen());
        // One more command shows that the new port still carries answers after the nested handling
        // has unwound.
        QCOMPARE(link.device.setChipEnable(0), ERROR_NONE);
    }

    // Frames carry no sequence number: the late temperature answer ends the nop that is in flight.
    void lateAnswerIsDispatchedAndEndsTheCommandInFlight()
    {
        OpenLink link;
        QVERIFY(link.opened);
        // The delay is longer than the wait of about one second for an answer and shorter than two
        // such waits. So nop stops waiting for the temperature request, goes out after about 1000
        // ms and is ended at about 1300 ms by the temperature frame.
        link.module().setFault(temperatureCode, SimulatedModule::Fault::delay(1300));
        QSignalSpy temperature(&link.device, &ComLib::Communication_IF::receivedTemperature);
        uint8_t byte0 = 0;
        uint8_t byte1 = 0;
        link.device.getTemperature();
        QCOMPARE(link.device.nop(byte0, byte1), ERROR_NONE);
        QCOMPARE(temperature.size(), 1);
    }

    void realAnswersReachTheirSignals()
    {
        OpenLink link;
        QVERIFY(link.opened);
        // -1234 comes back right only if the 16-bit field keeps its sign. The paired values 5 and
        // 6, and 25 and 40, differ so that swapped fields would show.
        link.module().setTemperature(-1234);
        link.module().setValidPixelRegion(5, 6);
        link.module().setProductionInformation(25, 40);
        QSignalSpy temperature(&link.device, &ComLib::Communication_IF::receivedTemperature);
        QSignalSpy region(&link.device, &ComLib::Communication_IF::receivedValidPixelRegionLengthWidth);
        DebugLog log;

        // getTemperature returns before its answer, hence the wait. getValidPixelRegion blocks
        // until it is answered, so its signal can be counted right after the call.
        link.device.getTemperature();
        QVERIFY(temperature.wait(2000));
        QCOMPARE(temperature.at(0).at(0).value<int16_t>(), int16_t(-1234));

        QCOMPARE(link.device.getValidPixelRegion(), ERROR_NONE);
        QCOMPARE(region.size(), 1);
        QCOMPARE(region.at(0).at(0).value<uint8_t>(), uint8_t(5));
        QCOMPARE(region.at(0).at(1).value<uint8_t>(), uint8_t(6));
        QVERIFY(log.contains("validLength = 5 validWidth = 6"));

        uint year = 0;
        uint week = 0;
        QCOMPARE(link.device.getProductionInformation(year, week), ERROR_NONE);
        QCOMPARE(year, 25u);
        QCOMPARE(week, 40u);

        uint integrationTime = 0;
        // The value is written to the module and read back from it. 777 does not fit in one byte,
        // so both bytes of the field have to be right.
        QCOMPARE(link.device.setIntegrationTime3d(0, 777), ERROR_NONE);
        QCOMPARE(link.device.getIntegrationTime3d(integrationTime), ERROR_NONE);
        QCOMPARE(integrationTime, 777u);

        uint8_t byte0 = 0;
        uint8_t byte1 = 0;
        // Two neighbouring registers are written one at a time and read back in one call: byte0
        // holds the addressed register 0x20 and byte1 the one after it, 0x21.
        QCOMPARE(link.device.writeRegister(0x20, 0x01, 0x5A), ERROR_NONE);
        QCOMPARE(link.device.writeRegister(0x21, 0x01, 0xA5), ERROR_NONE);
        QCOMPARE(link.device.readRegister(0x20, 0x01, byte0, byte1), ERROR_NONE);
        QCOMPARE(byte0, uint8_t(0x5A));
        QCOMPARE(byte1, uint8_t(0xA5));
        // The line is also the failure message, so a failed run names the log line that was not
        // found.
        for (const char* line : {"received valid pixel region size", "received production info", "received Ack",
                                 "received integration time", "received register byte"})
            QVERIFY2(log.contains(line), line);
    }

    void frameAnswersOfTheImager()
    {
        OpenLink link;
        QVERIFY(link.opened);
        QSignalSpy frames(&link.device, &ComLib::Communication_IF::receivedDistanceAmplitude);
        // receivedDcs and receivedDcsDistanceAmplitude are overloaded, so qOverload has to pick
        // the signature; the bare member pointer would be ambiguous.
        QSignalSpy dcs(&link.device, qOverload<const uint16_t*, uint>(&ComLib::Communication_IF::receivedDcs));
        QSignalSpy dcsFrames(&link.device,
                             qOverload<const int16_t*, const uint32_t*, const uint32_t*, uint>(
                                 &ComLib::Communication_IF::receivedDcsDistanceAmplitude));
        QSignalSpy calibration(&link.device, &ComLib::Communication_IF::receivedCalibrationData);
        QSignalSpy grayscale(&link.device, &ComLib::Communication_IF::receivedGrayscale);
        // The pattern repeats after 256 bytes, since i * 7 is cut to one byte: byte 37 would be
        // 259 and is stored as 3. Data that is lost, or shifted by fewer than 256 places,
        // therefore fails the comparison.
        QByteArray image(1676, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = char(i * 7);
        link.module().setCalibrationImage(image);
        QByteArray received;
        // A spy stores the pointer and not the bytes behind it, so the image is copied while the
        // signal is being emitted.
        connect(&link.device, &ComLib::Communication_IF::receivedCalibrationData, this,
                [&received](const int8_t* data, int numData) {
                    received = QByteArray(reinterpret_cast<const char*>(data), numData);
                });
        DebugLog log;

        link.device.getDistanceAmplitude();
        QVERIFY(frames.wait(2000));
        // The last argument of these signals is the number of pixels, 64 for each of the three
        // requests. The pixel values themselves are not compared.
        QCOMPARE(frames.at(0).at(2).toUInt(), 64u);
        link.device.getDcs();
        QVERIFY(dcs.wait(2000));
        QCOMPARE(dcs.at(0).at(1).toUInt(), 64u);
        link.device.getDcsDistanceAmplitude();
        QVERIFY(dcsFrames.wait(2000));
        QCOMPARE(dcsFrames.at(0).at(3).toUInt(), 64u);
        link.device.getCalibrationData();
        QVERIFY(calibration.wait(2000));
        QCOMPARE(received, image);
        // Grayscale data ends in the log and its signal is not emitted. The test therefore polls
        // for the log line instead of waiting on the spy, and then checks that the spy stayed
        // empty.
        link.device.getGrayscale();
        QTRY_VERIFY_WITH_TIMEOUT(!log.messages().filter("grayscale = ").isEmpty(), 2000);
        QVERIFY(log.messages().filter("grayscale = ").at(0).endsWith(", numPixel = 64"));
        QCOMPARE(grayscale.size(), 0);
        for (const char* line : {"received distance amplitude", "received DCS", "received DCS distance amplitude",
                                 "received calibration data", "receivedGrayscale"})
            QVERIFY2(log.contains(line), line);
        // The pattern is anchored at both ends, so one whole log line must match, with four
        // unsigned values and the pixel count.
        QVERIFY(!log.messages()
                     .filter(QRegularExpression("^dcs0=\\d+ dcs1=\\d+ dcs2=\\d+ dcs3=\\d+, numPixel=64$"))
                     .isEmpty());
    }

    // Answers the simulated module never gives on its own, injected as the answer to a nop.
    void injectedAnswers_data()
    {
        // An empty signal or an empty log line means that this side is not checked for the row.
        // Signals are given as SIGNAL strings, from which a spy can be built at run time; the
        // signature must match the declared one.
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("identification") << answer(2, QByteArray::fromHex("78563412"))
                                        << QByteArray(SIGNAL(receivedIdentification(uint32_t)))
                                        << "received Identification";
        // The chip id comes first on the wire: 34 12 is 0x1234 = 4660, and 78 56 is 0x5678 =
        // 22136. The log line names the wafer first.
        QTest::newRow("chip information")
            << answer(253, QByteArray::fromHex("34127856"))
            << QByteArray(SIGNAL(receivedChipInformation(uint16_t, uint16_t))) << "waferId = 22136 chipId = 4660";
        QTest::newRow("distance amplitude, type 10")
            << answer(10, QByteArray::fromHex("1027000064000000"))
            << QByteArray(SIGNAL(receivedDistanceAmplitude(const uint32_t*, const uint32_t*, uint))) << "";
        QTest::newRow("distance") << answer(3, QByteArray::fromHex("10270000")) << QByteArray() << "received distance";
        QTest::newRow("unknown 11") << answer(11, QByteArray()) << QByteArray() << "received unknown 11";
        QTest::newRow("unknown 255") << answer(255, QByteArray()) << QByteArray() << "received unknown 255";
    }

    void injectedAnswers()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, signal);
        QFETCH(QString, logLine);
        OpenLink link;
        QVERIFY(link.opened);
        // nop serves as the carrier: the module sends the row's frame in place of its normal
        // answer. nop returns without error for these frames, even for the types the device does
        // not know.
        link.module().setFault(nopCode, SimulatedModule::Fault::rawBytes(frame));
        // Stays null in rows without a signal. A spy records from its creation on, so it has to
        // exist before the nop.
        std::unique_ptr<QSignalSpy> spy;
        if (!signal.isEmpty())
            spy = std::make_unique<QSignalSpy>(&link.device, signal.constData());
        DebugLog log;
        uint8_t byte0 = 0;
        uint8_t byte1 = 0;
        QCOMPARE(link.device.nop(byte0, byte1), ERROR_NONE);
        if (spy)
            QCOMPARE(spy->size(), 1);
        if (!logLine.isEmpty())
            QVERIFY2(log.contains(logLine), qPrintable(log.messages().join('|')));
    }

    // The two helpers are connected by hand, and each keeps the values its signal brought. nop
    // blocks until the frame has been handled, so the getters can be read straight after it.
    void spareWaitingObjectsCatchTheirAnswers()
    {
        OpenLink link;
        QVERIFY(link.opened);
        ComLib::ChipInformationHelper chip;
        ComLib::U32Helper identification;
        connect(&link.device, &ComLib::Communication::receivedChipInformation, &chip,
                &ComLib::ChipInformationHelper::onReceivedChipInformation);
        connect(&link.device, &ComLib::Communication::receivedIdentification, &identification,
                &ComLib::U32Helper::onReceivedData);
        uint8_t byte0 = 0;
        uint8_t byte1 = 0;
        link.module().setFault(nopCode, SimulatedModule::Fault::rawBytes(answer(253, QByteArray::fromHex("34127856"))));
        QCOMPARE(link.device.nop(byte0, byte1), ERROR_NONE);
        // Takes the place of the earlier fault for the same code, so the second nop is answered
        // with the identification frame.
        link.module().setFault(nopCode, SimulatedModule::Fault::rawBytes(answer(2, QByteArray::fromHex("78563412"))));
        QCOMPARE(link.device.nop(byte0, byte1), ERROR_NONE);
        QCOMPARE(chip.getChipId(), uint16_t(0x1234));
        QCOMPARE(chip.getWaferId(), uint16_t(0x5678));
        QCOMPARE(identification.getValue(), 0x12345678u);
    }

    // An answer shorter than its fields hands nothing on, and still ends the command at once.
    void shortAnswersAreIgnored_data()
    {
        QTest::addColumn<uint8_t>("type");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("2") << uint8_t(2) << QByteArray(SIGNAL(receivedIdentification(uint32_t)));
        QTest::newRow("9") << uint8_t(9) << QByteArray(SIGNAL(receivedIntegrationTime(uint16_t)));
        QTest::newRow("12") << uint8_t(12) << QByteArray(SIGNAL(receivedValidPixelRegionLengthWidth(uint8_t, uint8_t)));
        QTest::newRow("249") << uint8_t(249) << QByteArray(SIGNAL(receivedProductionInfo(uint8_t, uint8_t)));
        QTest::newRow("252") << uint8_t(252) << QByteArray(SIGNAL(receivedTemperature(int16_t)));
        QTest::newRow("253") << uint8_t(253) << QByteArray(SIGNAL(receivedChipInformation(uint16_t, uint16_t)));
        QTest::newRow("254") << uint8_t(254) << QByteArray(SIGNAL(receivedFirmwareRelease(const QByteArray*)));
    }

    void shortAnswersAreIgnored()
    {
        QFETCH(uint8_t, type);
        QFETCH(QByteArray, signal);
        OpenLink link;
        QVERIFY(link.opened);
        // The payload is a single byte. Types 12 and 249, for example, carry two one-byte fields,
        // so even they are one byte short.
        link.module().setFault(nopCode, SimulatedModule::Fault::rawBytes(answer(type, QByteArray(1, '\x01'))));
        QSignalSpy spy(&link.device, signal.constData());
        QElapsedTimer clock;
        clock.start();
        uint8_t byte0 = 0;
        uint8_t byte1 = 0;
        QCOMPARE(link.device.nop(byte0, byte1), ERROR_NONE);
        // The limit lies below the timeout of about one second, so it was the short frame that
        // ended the command.
        QVERIFY(clock.elapsed() < 900);
        QCOMPARE(spy.size(), 0);
    }

    // The device keeps the two bytes of the last whole register answer, and nop and readRegister
    // hand out these kept bytes when no new ones came. Callers have to look at the return value:
    // after the timeout below, the bytes are still those of the earlier read.
    void registerBytesStayWhenNoWholeAnswerComes()
    {
        OpenLink link;
        QVERIFY(link.opened);
        uint8_t byte0 = 0;
        uint8_t byte1 = 0;
        QCOMPARE(link.device.writeRegister(0x20, 0x01, 0x5A), ERROR_NONE);
        QCOMPARE(link.device.writeRegister(0x21, 0x01, 0xA5), ERROR_NONE);
        QCOMPARE(link.device.readRegister(0x20, 0x01, byte0, byte1), ERROR_NONE);
        // One byte instead of two: the frame ends the nop without error, but its 33 replaces
        // neither of the kept bytes.
        link.module().setFault(nopCode, SimulatedModule::Fault::rawBytes(answer(251, QByteArray::fromHex("33"))));
        // Cleared first, so that the comparison proves that the call itself filled them in.
        byte0 = byte1 = 0;
        QCOMPARE(link.device.nop(byte0, byte1), ERROR_NONE);
        QCOMPARE(byte0, uint8_t(0x5A));
        QCOMPARE(byte1, uint8_t(0xA5));
        link.module().setFault(0x4D, SimulatedModule::Fault::silence());
        byte0 = byte1 = 0;
        QCOMPARE(link.device.readRegister(0x20, 0x01, byte0, byte1), ERROR_TIMEOUT);
        QCOMPARE(byte0, uint8_t(0x5A));
        QCOMPARE(byte1, uint8_t(0xA5));
    }
};

// Creates an application object without a GUI, because the signal waits and the port's
// notifications need an event loop.
QTEST_GUILESS_MAIN(TestCommunication)
#include "tst_communication.moc"
