/*
 * Checks the mean, sample deviation, minimum and maximum that SampleStatistics reports over a
 * window of the newest values. A data table covers small inputs, while separate tests cover a full
 * window dropping its oldest value and a restart after clear().
 */
#include "SampleStatistics.h"

#include <QtTest>

class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    void statistics_data();
    void statistics();
    void windowKeepsOnlyTheNewestValues();
    void clearEmptiesTheWindow();
};

void TestStatistics::statistics_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("deviation");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");

    QTest::newRow("empty") << QVector<double>{} << 0.0 << 0.0 << 0.0 << 0.0;
    // Even mean, minimum and maximum are expected to be 0 here, not 42: results start with the
    // second value.
    QTest::newRow("one value reads all zero") << QVector<double>{42} << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("100 and 102") << QVector<double>{100, 102} << 101.0 << std::sqrt(2.0) << 100.0 << 102.0;
    // The mean is 40 / 8 = 5 and the squared differences sum to 32, divided by 7 rather than 8.
    QTest::newRow("sample deviation uses n - 1")
        << QVector<double>{2, 4, 4, 4, 5, 5, 7, 9} << 5.0 << std::sqrt(32.0 / 7.0) << 2.0 << 9.0;
    QTest::newRow("negative values") << QVector<double>{-3, -1} << -2.0 << std::sqrt(2.0) << -3.0 << -1.0;
}

void TestStatistics::statistics()
{
    QFETCH(QVector<double>, values);
    SampleStatistics statistics(100);
    for (double value : values)
        statistics.add(value);

    QTEST(statistics.mean(), "mean");
    QTEST(statistics.standardDeviation(), "deviation");
    QTEST(statistics.minimum(), "minimum");
    QTEST(statistics.maximum(), "maximum");
}

void TestStatistics::windowKeepsOnlyTheNewestValues()
{
    SampleStatistics statistics(100);
    // The 101st value pushes out the 1, leaving 2 to 101 with mean (2 + 101) / 2 = 51.5.
    for (int value = 1; value <= 101; ++value)
        statistics.add(value);

    QCOMPARE(statistics.minimum(), 2.0);
    QCOMPARE(statistics.maximum(), 101.0);
    QCOMPARE(statistics.mean(), 51.5);
}

void TestStatistics::clearEmptiesTheWindow()
{
    SampleStatistics statistics(100);
    statistics.add(5);
    statistics.add(7);
    statistics.clear();
    statistics.add(9);

    // A lone 9 reads as 0; a leftover 5 or 7 would give a nonzero mean.
    QCOMPARE(statistics.mean(), 0.0);
    statistics.add(11);
    QCOMPARE(statistics.mean(), 10.0);
    QCOMPARE(statistics.minimum(), 9.0);
}

QTEST_APPLESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
