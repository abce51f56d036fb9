/*
 * Tests the simulated calibration scene, first by calling it directly and then through the
 * simulator executable over a port. The direct tests build a module state, measure one pixel or
 * the whole field, and compare distance, amplitude and temperature with values worked out from the
 * scene's rules. Calibration mode yields raw distances; outside it the stored image corrects them.
 * The last test starts the executable, opens the port it prints, and checks that command-line
 * options reach the same scene.
 */
#include "CalibrationScene.h"
#include "LinkTestSupport.h"
#include "ProgramHarness.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// A module in calibration mode.
ModuleState rawState(bool imager, int step, uint8_t modulationIndex, uint16_t time = 335)
{
    // The default time of 335 serves the distance tests; the amplitude test passes its own. The
    // modulation index is 0 for 10 MHz and 1 for 20 MHz.
    ModuleState state;
    state.product = imager ? ModuleState::Product::Imager : ModuleState::Product::Range;
    state.integrationTime = time;
    state.modulationIndex = modulationIndex;
    state.dllStep = uint8_t(step);
    // Value 2 keeps the stored image from being applied; the correction test writes 1 to leave
    // this mode.
    state.setRegister(11, 4, 2);
    return state;
}

// The whole field of the imager, or the range product's pixel.
QVector<ModuleScene::Pixel> measureField(CalibrationScene& scene, const ModuleState& state)
{
    // The imager's 64 pixels are added row by row, so first() is the pixel at x 0, y 0. The range
    // product gives one pixel at 3.5, 3.5, the middle of the same 0 to 7 field.
    QVector<ModuleScene::Pixel> pixels;
    if (!state.isImager())
        return {scene.measure(state, 3.5, 3.5, 0.0)};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.append(scene.measure(state, x, y, 0.0));
    return pixels;
}

// The scene reports tenths of a millimetre, so 1750 means 175.0 mm.
double distanceMm(const ModuleScene::Pixel& pixel)
{
    return pixel.distance / 10.0;
}

// Writes two bytes, low byte first, without a bounds check: at + 1 must lie inside the image.
void putInt16(QByteArray& image, int at, int16_t value)
{
    qToLittleEndian<int16_t>(value, image.data() + at);
}

}

class TestCalibrationScene : public QObject
{
    Q_OBJECT

private slots:
    void distancesStepAndWrap_data()
    {
        // Each sweep is a little longer than its range, 26 x 320 = 8320 against 7500 mm and 50 x
        // 320 = 16000 against 15000 mm, so it wraps exactly once.
        QTest::addColumn<bool>("imager");
        QTest::addColumn<int>("modulationIndex");
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("range");
        QTest::newRow("imager 20 MHz") << true << 1 << 26 << 7500.0;
        QTest::newRow("range product 20 MHz") << false << 1 << 26 << 7500.0;
        QTest::newRow("range product 10 MHz") << false << 0 << 50 << 15000.0;
    }

    // Raw distances: target, bias and the step times 320 mm, plus the pattern and up to half a mm of noise,
    // wrapped once at the unambiguous range.
    void distancesStepAndWrap()
    {
        QFETCH(bool, imager);
        QFETCH(int, modulationIndex);
        QFETCH(int, steps);
        QFETCH(double, range);
        CalibrationScene scene{CalibrationScene::Setup()};
        // The targets of a default setup, which differ by product.
        const double target = imager ? 150.0 : 500.0;
        int wraps = 0;
        double previous = 0.0;
        for (int step = 0; step < steps; ++step) {
            // For the imager, step 22 gives 150 + 25 + 7040 = 7215 mm and step 23 gives 7535,
            // which wraps to 35, each before the pattern is added. Both lie far enough from 7500
            // that pattern and noise cannot move the wrap to another step.
            const double expected =
                target + 25.0 + 320.0 * step + CalibrationScene::dllErrorMm(0, step, uint8_t(modulationIndex));
            const double measured =
                distanceMm(measureField(scene, rawState(imager, step, uint8_t(modulationIndex))).first());
            // The limit is the half millimetre of noise plus half of the 0.1 mm unit in which
            // distances are reported.
            QVERIFY2(std::fabs(measured - std::fmod(expected, range)) <= 0.55, qPrintable(QString::number(step)));
            // Steps of 320 mm outweigh a pattern below 11 mm, so a reading can fall only at the
            // wrap. Starting from 0 keeps step 0 from counting.
            wraps += measured < previous ? 1 : 0;
            previous = measured;
            QVERIFY(std::fabs(CalibrationScene::dllErrorMm(0, step, uint8_t(modulationIndex))) < 11.0);
        }
        QCOMPARE(wraps, 1);
    }

    void amplitudesGrowWithTheIntegrationTime_data()
    {
        QTest::addColumn<bool>("imager");
        QTest::addColumn<int>("modulationIndex");
        QTest::addColumn<int>("below");
        QTest::addColumn<int>("above");
        QTest::addColumn<double>("target");
        // Each pair is two neighbouring search times around the target: 10 + 12 x 25 = 310 must
        // not exceed it and 10 + 13 x 25 = 335 must.
        QTest::newRow("imager") << true << 1 << 310 << 335 << 1000.0;
        QTest::newRow("range product 20 MHz") << false << 1 << 335 << 360 << 35000.0;
        QTest::newRow("range product 10 MHz") << false << 0 << 285 << 310 << 35000.0;
    }

    // The searches from 10 us in steps of 25 end at "above"; the pixel field is even.
    void amplitudesGrowWithTheIntegrationTime()
    {
        QFETCH(bool, imager);
        QFETCH(int, modulationIndex);
        QFETCH(int, below);
        QFETCH(int, above);
        QFETCH(double, target);
        CalibrationScene scene{CalibrationScene::Setup()};
        for (int time : {below, above}) {
            const auto pixels = measureField(scene, rawState(imager, 0, uint8_t(modulationIndex), uint16_t(time)));
            double sum = 0.0;
            // Starts at the largest value so that the first pixel always replaces it.
            uint32_t lowest = UINT32_MAX;
            uint32_t highest = 0;
            for (const ModuleScene::Pixel& pixel : pixels) {
                sum += pixel.amplitude;
                lowest = std::min(lowest, pixel.amplitude);
                highest = std::max(highest, pixel.amplitude);
            }
            // One comparison covers both times: the mean must be above the target at the later
            // time and at or below it at the earlier one.
            QCOMPARE(sum / pixels.size() > target, time == above);
            // Limits the spread across the imager's field. With the range product's single pixel
            // the difference is always 0.
            QVERIFY(highest - lowest < 100);
        }
    }

    void temperatureJumpsOnce()
    {
        CalibrationScene::Setup setup;
        // The first two reads give the base value, and the ones after them are 200 higher and stay
        // there.
        setup.temperatureJumpAfterReads = 2;
        CalibrationScene scene(setup);
        const ModuleState state;
        QList<int> answers;
        for (int i = 0; i < 4; ++i)
            answers << scene.temperature(state, 0.0);
        QCOMPARE(answers, (QList<int>{3250, 3250, 3450, 3450}));
        // A default setup has no jump within these 100 reads.
        CalibrationScene steady{CalibrationScene::Setup()};
        for (int i = 0; i < 100; ++i)
            QCOMPARE(int(steady.temperature(state, 0.0)), 3250);
    }

    void imageCorrectsOutsideCalibrationMode_data()
    {
        QTest::addColumn<bool>("imager");
        QTest::addColumn<int>("modulationIndex");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("calibrationMode");
        QTest::addColumn<bool>("calibrated");
        QTest::addColumn<double>("correction");
        // raw - (step x 320.0 + error + offset 100.0 - 148 (imager) or 515 - fine offset 2.0)
        QTest::newRow("imager step 0") << true << 1 << 0 << false << true << 5.0 + 100.0 - 148.0 - 2.0;
        // The step adds 2 x 320 = 640 to the correction, giving 595, which cancels the two steps
        // contained in the raw distance.
        QTest::newRow("imager step 2") << true << 1 << 2 << false << true << 640.0 + 5.0 + 100.0 - 148.0 - 2.0;
        QTest::newRow("imager in calibration mode") << true << 1 << 0 << true << true << 0.0;
        // The image stays all zero in this row, and the raw distance must then pass unchanged.
        QTest::newRow("imager not calibrated") << true << 1 << 0 << false << false << 0.0;
        QTest::newRow("imager at 10 MHz") << true << 0 << 0 << false << true << 0.0;
        QTest::newRow("range product 20 MHz") << false << 1 << 0 << false << true << 5.0 + 100.0 - 515.0 - 2.0;
        // Uses the separate 10 MHz values of the image: -7.5 + 300 - 515 - 1 = -223.5.
        QTest::newRow("range product 10 MHz") << false << 0 << 0 << false << true << -7.5 + 300.0 - 515.0 - 1.0;
    }

    void imageCorrectsOutsideCalibrationMode()
    {
        QFETCH(bool, imager);
        QFETCH(int, modulationIndex);
        QFETCH(int, step);
        QFETCH(bool, calibrationMode);
        QFETCH(bool, calibrated);
        QFETCH(double, correction);
        QByteArray image(imager ? 1676 : 172, '\0');
        if (calibrated) {
            // Stored in tenths: 1000 is the offset 100.0, 20 the fine offset 2.0 and 3200 the step
            // of 320.0 mm.
            putInt16(image, 4, 1000);
            putInt16(image, 6, 20);
            putInt16(image, 8, 3200);
            if (imager) {
                // The imager keeps its errors as single bytes in whole millimetres, one per step:
                // byte 12 serves step 0 and byte 14 step 2.
                image[12] = 5;
                image[14] = 5;
            } else {
                // The range product keeps its errors as int16 in tenths, so 50 is 5.0 mm. Its 10
                // MHz values repeat the layout 60 bytes further on, from byte 64.
                putInt16(image, 12, 50);
                putInt16(image, 64, 3000);
                putInt16(image, 66, 10);
                putInt16(image, 68, 3200);
                putInt16(image, 72, -75);
            }
        }
        ModuleState state = rawState(imager, step, uint8_t(modulationIndex));
        // Two scenes with equal setups, each measured once from its start, so their noise matches.
        // The limit of 0.06 mm below is smaller than the noise and would not hold if one scene
        // served both measurements with fresh noise.
        CalibrationScene raw{CalibrationScene::Setup()};
        CalibrationScene corrected{CalibrationScene::Setup()};
        const double rawDistance = distanceMm(measureField(raw, state).first());
        // Changed only after the raw measurement, which needs calibration mode and no image.
        state.setRegister(11, 4, calibrationMode ? 2 : 1);
        state.calibrationImage = image;
        QVERIFY(std::fabs(distanceMm(measureField(corrected, state).first()) - (rawDistance - correction)) < 0.06);
    }

    // The executable answers as a range module on the rig with its target at 300 mm.
    void commandLineChoosesTheScene()
    {
        DebugLog debugLines;
        QProcess simulator;
        simulator.start(ProgramHarness::buildDir() + "/simulator/kestrova-simulator",
                        {"--product", "range", "--scene", "calibration", "--target", "300", "--temperature-jump", "1"});
        // The first line the simulator prints is the name of its port, so nothing can be opened
        // before it arrives.
        QVERIFY(simulator.waitForReadyRead(5000));
        const QString port = QString::fromLocal8Bit(simulator.readLine()).trimmed();
        qputenv("KESTROVA_PORTS", port.toLocal8Bit());
        {
            // The inner block ends the device's life before the simulator is told to stop.
            ComLib::CommunicationLineaQuadra740 device;
            QVERIFY(openFirstModule(device));
            device.writeRegister(11, 4, 2);
            QSignalSpy temperatures(&device, &ComLib::Communication_IF::receivedTemperature);
            QSignalSpy frames(&device, &ComLib::Communication_IF::receivedDistanceAmplitude);
            // Each reading is awaited before the next request, so the order of the answers is
            // known. A jump after one read makes the second answer the higher one.
            device.getTemperature();
            QVERIFY(temperatures.wait());
            device.getTemperature();
            QVERIFY(temperatures.wait());
            QCOMPARE(temperatures.at(0).at(0).value<int16_t>(), int16_t(3250));
            QCOMPARE(temperatures.at(1).at(0).value<int16_t>(), int16_t(3450));
            uint32_t distance = 0;
            // The signal carries a bare pointer, so the value is copied during the emission; the
            // spy serves only for waiting.
            connect(&device, &ComLib::Communication_IF::receivedDistanceAmplitude, this,
                    [&distance](const uint32_t* values, const uint32_t*, uint) { distance = values[0]; });
            device.getDistanceAmplitude();
            QVERIFY(frames.wait());
            // Target 300 plus bias 25 gives 325 mm, to which the pattern of step 0 at 20 MHz is
            // added.
            QVERIFY2(std::fabs(distance / 10.0 - (325.0 + CalibrationScene::dllErrorMm(0, 0, 1))) < 0.6,
                     qPrintable(QString::number(distance)));
        }
        qunsetenv("KESTROVA_PORTS");
        simulator.terminate();
        QVERIFY(simulator.waitForFinished(5000));

        QProcess refused;
        // A target that is not a number must end the program with code 1 and a message that
        // repeats the rejected text.
        refused.start(ProgramHarness::buildDir() + "/simulator/kestrova-simulator",
                      {"--scene", "calibration", "--target", "far"});
        QVERIFY(refused.waitForFinished(5000));
        QCOMPARE(refused.exitCode(), 1);
        QCOMPARE(refused.readAllStandardError(), QByteArray("kestrova-simulator: invalid target distance far\n"));
    }
};

// Provides an event loop without a display, which the signal spies need while they wait.
QTEST_GUILESS_MAIN(TestCalibrationScene)
#include "tst_calibrationscene.moc"
