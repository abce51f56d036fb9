#include "DllErrorComputation.h"

#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

using Steps = std::vector<double>;
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(DllErrorComputation::Outcome)

namespace {

using Outcome = DllErrorComputation::Outcome;

// A sweep of one pixel and one frame whose distance is base + dllStep x s + error[s].
void fillLine(MeasurementDataset& sweep, int steps, double dllStep, const Steps& error = Steps())
{
    for (int s = 0; s < steps; ++s)
        sweep.distance(0, 0, 0, s) = 1000.0 + dllStep * s + (size_t(s) < error.size() ? error[size_t(s)] : 0.0);
}

Steps sparse(int steps, const QList<QPair<int, double>>& entries)
{
    Steps values(size_t(steps), 0.0);
    for (const auto& entry : entries)
        values[size_t(entry.first)] = entry.second;
    return values;
}

DllErrorComputation::Setup onePixel(int steps, int deviceType = 2, bool twentyMHz = true)
{
    return DllErrorComputation::setupFor(deviceType, twentyMHz, 1, 1, 1, steps);
}

// An imager field of 8 by 8 pixels, 3 frames and 26 steps at 318 mm a step, as the module answers it:
// wrapped at 7500 mm (from step 23 on), a lopsided bow over the steps that the slope correction takes
// out, frames that scatter about their mean by more at the later steps, and pixel (2, 5) 150 mm far at
// step 21, the largest entry, which the fit shifts down to 127.
void fillImagerField(MeasurementDataset& sweep)
{
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            for (int f = 0; f < 3; ++f)
                for (int s = 0; s < 26; ++s) {
                    const double base = 150.0 + 12.0 * r + 2.0 * c;
                    const double bow = s * s * (25 - s) / 400.0;
                    const double scatter = (f - 1) * (2.0 + 0.1 * s + 0.5 * ((r + c) % 3));
                    const double outlier = r == 2 && c == 5 && s == 21 ? 150.0 : 0.0;
                    sweep.distance(r, c, f, s) =
                        std::fmod(base + 318.0 * s + bow + scatter + outlier, DllErrorComputation::period20MHz);
                }
}

struct Expected
{
    const char* name;
    double actual;
    double expected;
};

// The first figure that is a millionth of a mm or more off, as a line; empty when all hold.
QString firstMismatch(const QList<Expected>& figures)
{
    for (const Expected& figure : figures)
        if (std::fabs(figure.actual - figure.expected) >= 1e-6)
            return QString("%1 is %2, expected %3")
                .arg(figure.name)
                .arg(figure.actual, 0, 'f', 9)
                .arg(figure.expected, 0, 'f', 9);
    return QString();
}

}

class TestDllErrorComputation : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MeasurementDataset> sweep20 = std::make_unique<MeasurementDataset>();
    std::unique_ptr<MeasurementDataset> sweep10 = std::make_unique<MeasurementDataset>();

private slots:
    void unwrapAddsThePeriodAndCarriesIt_data()
    {
        QTest::addColumn<double>("period");
        QTest::addColumn<Steps>("measured");
        QTest::addColumn<Steps>("unwrapped");
        QTest::newRow("rising") << 7500.0 << Steps{100, 420, 740} << Steps{100, 420, 740};
        // Without the carry, 460 after 140 would stay as it is.
        QTest::newRow("wrap carried to the later steps")
            << 7500.0 << Steps{7000, 7320, 140, 460} << Steps{7000, 7320, 7640, 7960};
        QTest::newRow("equal values do not wrap") << 7500.0 << Steps{500, 500, 820} << Steps{500, 500, 820};
        QTest::newRow("a fall of a tenth wraps") << 7500.0 << Steps{1000, 999.9} << Steps{1000, 8499.9};
        QTest::newRow("10 MHz period") << 15000.0 << Steps{14900, 100, 400} << Steps{14900, 15100, 15400};
    }

    void unwrapAddsThePeriodAndCarriesIt()
    {
        QFETCH(double, period);
        QFETCH(Steps, measured);
        QFETCH(Steps, unwrapped);
        const int steps = int(measured.size());
        for (int frame = 0; frame < 2; ++frame)
            for (int s = 0; s < steps; ++s)
                sweep20->distance(0, 0, frame, s) = measured[size_t(s)];
        DllErrorTable table;
        DllErrorComputation computation(*sweep20, table, {1, 1, 2, steps, period, 127, {}});
        computation.unwrap();
        for (int frame = 0; frame < 2; ++frame)
            for (int s = 0; s < steps; ++s)
                QCOMPARE(sweep20->distance(0, 0, frame, s), unwrapped[size_t(s)]);
    }

    void dllStepIsAcceptedStrictlyInside_data()
    {
        QTest::addColumn<double>("dllStep");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("300") << 300.0 << false;
        QTest::newRow("300.25") << 300.25 << true;
        QTest::newRow("320") << 320.0 << true;
        QTest::newRow("339.75") << 339.75 << true;
        QTest::newRow("340") << 340.0 << false;
    }

    void dllStepIsAcceptedStrictlyInside()
    {
        QFETCH(double, dllStep);
        QFETCH(bool, accepted);
        fillLine(*sweep20, 26, dllStep);
        DllErrorTable table;
        DllErrorComputation computation(*sweep20, table, onePixel(26));
        QCOMPARE(DllErrorComputation::computeImager(computation) == Outcome::Step20Outside, !accepted);
        QCOMPARE(computation.measuredDllStep(), dllStep);
        QCOMPARE(DllErrorComputation::isAccepted(dllStep), accepted);
    }

    // A jump of J mm at the first step of the second half: the mean step is 320 + J / (S - 1), the
    // halves of the first table differ, and the correction gives 320 + J / half = 322.
    void slopeCorrectionComparesTheTwoHalves_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("measuredStep");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("largest");
        QTest::newRow("26 steps: 0..12 against 13..25") << 26 << 321.04 << 988.0 << 12.0;
        QTest::newRow("50 steps: 0..24 against 25..49") << 50 << 320.0 + 50.0 / 49.0 << 976.0 << 24.0;
    }

    void slopeCorrectionComparesTheTwoHalves()
    {
        QFETCH(int, steps);
        QFETCH(double, measuredStep);
        QFETCH(double, offset);
        QFETCH(double, largest);
        const int half = steps / 2;
        Steps error(size_t(steps), 0.0);
        for (int s = half; s < steps; ++s)
            error[size_t(s)] = 2.0 * half;
        fillLine(*sweep20, steps, 320.0, error);
        DllErrorTable table;
        DllErrorComputation computation(*sweep20, table, onePixel(steps, 1));
        QCOMPARE(DllErrorComputation::computeImager(computation), Outcome::Done);
        QVERIFY(qFuzzyCompare(computation.measuredDllStep(), measuredStep));
        QVERIFY(qFuzzyCompare(computation.dllStep(), 322.0));
        QVERIFY(qFuzzyCompare(computation.offset(), offset));
        QVERIFY(qFuzzyCompare(DllErrorComputation::calcMaxAbs(table, true), largest));
        QVERIFY(qAbs(DllErrorComputation::calcMeanTable(table, -1)) < 1e-9);
        QVERIFY(qFuzzyCompare(table[0][0][size_t(steps - 1)], -largest));
    }

    // The errors sit in pairs inside each half, so step and slope stay at 320 and the mean at 0.
    void tableIsFittedToTheStoredLimit_data()
    {
        QTest::addColumn<Steps>("error");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("entry5");
        QTest::addColumn<double>("entry6");
        QTest::newRow("127 stays") << sparse(26, {{5, 127}, {6, -127}}) << Outcome::Done << 1000.0 << 127.0 << -127.0;
        QTest::newRow("130 shifted down by 3")
            << sparse(26, {{5, 130}, {18, 130}, {6, -65}, {7, -65}, {19, -65}, {20, -65}}) << Outcome::Done << 1003.0
            << 127.0 << -68.0;
        QTest::newRow("-150 shifted down by 23 does not fit")
            << sparse(26, {{5, -150}, {18, -150}, {6, 75}, {7, 75}, {19, 75}, {20, 75}}) << Outcome::DoesNotFit
            << 1023.0 << -173.0 << 52.0;
    }

    void tableIsFittedToTheStoredLimit()
    {
        QFETCH(Steps, error);
        QFETCH(Outcome, outcome);
        QFETCH(double, offset);
        QFETCH(double, entry5);
        QFETCH(double, entry6);
        fillLine(*sweep20, 26, 320.0, error);
        DllErrorTable table;
        DllErrorComputation computation(*sweep20, table, onePixel(26));
        QCOMPARE(DllErrorComputation::computeImager(computation), outcome);
        QVERIFY(qFuzzyCompare(computation.dllStep(), 320.0));
        QVERIFY(qFuzzyCompare(computation.offset(), offset));
        QVERIFY(qFuzzyCompare(table[0][0][5], entry5));
        QVERIFY(qFuzzyCompare(table[0][0][6], entry6));
    }

    // The figures were worked out apart from this code, from the formulas, for this one field; a wrong
    // step of the computation (a mean of one frame, a slope correction of another size, no carried
    // unwrap, no fit) moves them by far more than the millionth of a mm they are held to.
    void imagerFieldGivesItsFigures()
    {
        fillImagerField(*sweep20);
        DllErrorTable table;
        DllErrorComputation computation(*sweep20, table, DllErrorComputation::setupFor(2, true, 8, 8, 3, 26));
        const Outcome outcome = DllErrorComputation::computeImager(computation);
        const QString stepsAndOffset = firstMismatch({
            {"measured DLL step", computation.measuredDllStep(), 318.0},
            {"corrected DLL step", computation.dllStep(), 318.193868343},
            {"offset", computation.offset(), 207.338764793},
        });
        QVERIFY2(stepsAndOffset.isEmpty(), qPrintable(stepsAndOffset));
        // Only a finished computation has filled the table.
        QCOMPARE(outcome, Outcome::Done);
        const QString entries = firstMismatch({
            {"error [2][5][21]", table[2][5][21], 127.0},
            {"error [0][0][20]", table[0][0][20], -56.216131657},
            {"error [0][0][23]", table[0][0][23], -59.152736686},
            {"error [7][7][24]", table[7][7][24], 37.448394970},
            {"error [3][1][25]", table[3][1][25], -24.185473373},
        });
        QVERIFY2(entries.isEmpty(), qPrintable(entries));
        QCOMPARE(DllErrorComputation::calcMaxAbs(table, true), 127.0);
    }

    // The range product judges 20 MHz before 10 MHz. A V of 300 mm a step over the 10 MHz steps passes
    // the step check (326.12) but leaves entries of 3744 mm, beyond an int16 of 0.1 mm.
    void rangeInterleavesTheFrequencies_data()
    {
        QTest::addColumn<double>("step20");
        QTest::addColumn<double>("step10");
        QTest::addColumn<bool>("vee10");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<double>("offset20");
        QTest::addColumn<double>("offset10");
        QTest::newRow("both inside") << 320.0 << 321.0 << false << Outcome::Done << 1000.0 << 1000.0;
        QTest::newRow("both outside") << 299.0 << 341.0 << false << Outcome::Step20Outside << 0.0 << 0.0;
        QTest::newRow("10 MHz outside") << 320.0 << 340.0 << false << Outcome::Step10Outside << 0.0 << 0.0;
        QTest::newRow("10 MHz table too large") << 320.0 << 320.0 << true << Outcome::DoesNotFit << 1000.0 << -2744.0;
    }

    void rangeInterleavesTheFrequencies()
    {
        QFETCH(double, step20);
        QFETCH(double, step10);
        QFETCH(bool, vee10);
        QFETCH(Outcome, outcome);
        QFETCH(double, offset20);
        QFETCH(double, offset10);
        Steps vee(50, 0.0);
        for (int s = 0; vee10 && s < 50; ++s)
            vee[size_t(s)] = -300.0 * (s <= 24 ? s : 48 - s);
        fillLine(*sweep20, 26, step20);
        fillLine(*sweep10, 50, step10, vee);
        DllErrorTable table20;
        DllErrorTable table10;
        DllErrorComputation twenty(*sweep20, table20, onePixel(26, 1, true));
        DllErrorComputation ten(*sweep10, table10, onePixel(50, 1, false));
        QCOMPARE(DllErrorComputation::computeRange(ten, twenty), outcome);
        QCOMPARE(ten.measuredDllStep() != 0.0, outcome != Outcome::Step20Outside);
        QVERIFY(qAbs(twenty.offset() - offset20) < 1e-9);
        QVERIFY(qAbs(ten.offset() - offset10) < 1e-9);
    }

    void tableHelpers()
    {
        DllErrorTable table;
        DllErrorComputation::resizeTable3D(table, 2, 1, 3);
        QCOMPARE(table.size(), size_t(2));
        QCOMPARE(table[1].size(), size_t(1));
        QCOMPARE(table[1][0].size(), size_t(3));
        table[0][0] = {1.0, -4.0, 2.0};
        table[1][0] = {3.0, 4.0, -1.0};
        QCOMPARE(DllErrorComputation::calcMeanTable(table, -1), 5.0 / 6.0);
        QCOMPARE(DllErrorComputation::calcMeanTable(table, 1), 0.0);
        QCOMPARE(DllErrorComputation::calcMeanTable(table, 2), 0.5);
        // The first of two entries of equal size, with its sign.
        QCOMPARE(DllErrorComputation::calcMaxAbs(table, true), -4.0);
        QCOMPARE(DllErrorComputation::calcMaxAbs(table, false), 4.0);
        DllErrorComputation::subtractOffset(table, 1.0);
        QCOMPARE(table[1][0], (std::vector<double>{2.0, 3.0, -2.0}));
        DllErrorTable mean{{{10.0, 20.0, 40.0}}};
        QCOMPARE(DllErrorComputation::calcDllStep(mean, 1, 1, 3), 15.0);
        DllErrorComputation::calcDllError(mean, table, 15.0);
        QCOMPARE(table, (DllErrorTable{{{10.0, 5.0, 10.0}}}));
        QCOMPARE(DllErrorComputation::calcMaxAbs(DllErrorTable(), true), 0.0);
    }
};

QTEST_APPLESS_MAIN(TestDllErrorComputation)
#include "tst_dllerrorcomputation.moc"
