/*
 * Drives the InfoDistance panel through its public calls and reads the outcome back from its child
 * labels. Distance and amplitude samples keep separate statistics, and each sample updates five
 * labels: current value, average, variation, minimum and maximum. For the log lines a message
 * handler collects text in a shared list that is emptied before each test. The labels are looked
 * up by object name, so renaming one in the panel breaks these tests without a compile error.
 */
#include "InfoDistance.h"

#include <QLabel>
#include <QtTest>

namespace {

// At file scope because a Qt message handler is a plain function pointer and cannot carry an
// object along.
QStringList capturedLines;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    capturedLines.append(message);
}

}

Q_DECLARE_METATYPE(QVector<int>)

class TestInfoDistance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void distanceLabels_data();
    void distanceLabels();
    void amplitudeLabels_data();
    void amplitudeLabels();
    void rejectedSampleLeavesStatisticsAlone();
    void clearKeepsTextsUntilTheNextSample();
    void temperature_data();
    void temperature();
    void headerIsLoggedAndShown();
    void resetHint();
    void frameRate();
    void windowKind();
    void hidingReportsFalse();
    void destructorLogs();

private:
    QString text(const InfoDistance& panel, const char* name) const;
    QStringList texts(const InfoDistance& panel, const QStringList& names) const;
};

QString TestInfoDistance::text(const InfoDistance& panel, const char* name) const
{
    const QLabel* label = panel.findChild<QLabel*>(QLatin1String(name));
    // A missing label becomes a readable text, so the comparison fails and names the label instead
    // of dereferencing null.
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

QStringList TestInfoDistance::texts(const InfoDistance& panel, const QStringList& names) const
{
    QStringList result;
    for (const QString& name : names)
        result.append(text(panel, name.toLatin1().constData()));
    return result;
}

void TestInfoDistance::init()
{
    // Qt Test calls init() before every test function and data row, so no lines are left over from
    // an earlier one.
    capturedLines.clear();
}

void TestInfoDistance::distanceLabels_data()
{
    QTest::addColumn<QVector<int>>("samples");
    QTest::addColumn<QStringList>("expected");

    const QString none = QStringLiteral(" -  mm");
    const QString na = QStringLiteral("N/A");
    // One sample has no spread, so the four statistics show placeholders. With 100 and 102 the
    // variation divides by n - 1: sqrt(2 / 1) = 1.4, where dividing by n would give 1.0.
    QTest::newRow("first sample") << QVector<int>{100} << QStringList{"100 mm", none, none, none, none};
    QTest::newRow("100 and 102") << QVector<int>{100, 102}
                                 << QStringList{"102 mm", "101.0 mm", "1.4 mm", "100 mm", "102 mm"};
    // The 101st sample pushes the first out of the window, leaving 2 to 101: average 51.5 and
    // variation sqrt(100 * 101 / 12) = 29.0.
    QVector<int> ramp;
    for (int i = 1; i <= 101; ++i)
        ramp.append(i);
    QTest::newRow("window of 100") << ramp << QStringList{"101 mm", "51.5 mm", "29.0 mm", "2 mm", "101 mm"};
    QTest::newRow("two zeros show placeholders") << QVector<int>{0, 0} << QStringList{"0 mm", none, none, none, none};
    QTest::newRow("300004 is accepted") << QVector<int>{300004} << QStringList{"300004 mm", none, none, none, none};
    QTest::newRow("300005 is not") << QVector<int>{300005} << QStringList{na, na, na, na, na};
    QTest::newRow("a code converted to mm is not") << QVector<int>{1600100} << QStringList{na, na, na, na, na};
    // A rejected sample turns all five labels to N/A, although 100 and 102 had already given valid
    // statistics.
    QTest::newRow("negative is not") << QVector<int>{100, 102, -1} << QStringList{na, na, na, na, na};
}

void TestInfoDistance::distanceLabels()
{
    QFETCH(QVector<int>, samples);
    InfoDistance panel(nullptr);
    for (int sample : samples)
        panel.addDistance(sample);

    // The names stand in the order of the expected texts, as the two lists are compared element by
    // element.
    QTEST(texts(panel, {"lDistance", "lDistanceAverage", "lDistanceVariation", "lDistanceMin", "lDistanceMax"}),
          "expected");
}

void TestInfoDistance::amplitudeLabels_data()
{
    QTest::addColumn<QVector<int>>("samples");
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<QStringList>("expected");

    const QString none = QStringLiteral(" -  LSB");
    const QString na = QStringLiteral("N/A");
    QTest::newRow("first sample") << QVector<int>{10} << 2870 << QStringList{"10 LSB", none, none, none, none};
    // The average 10.5 becomes 10 and the variation 0.7 becomes 0; amplitudes drop the decimal
    // that distances keep.
    QTest::newRow("statistics cut toward zero")
        << QVector<int>{10, 11} << 2870 << QStringList{"11 LSB", "10 LSB", "0 LSB", "10 LSB", "11 LSB"};
    // The limit itself is still valid. The variation is sqrt(25 + 25) = 7.07, shown as 7.
    QTest::newRow("at the limit") << QVector<int>{2870, 2860} << 2870
                                  << QStringList{"2860 LSB", "2865 LSB", "7 LSB", "2860 LSB", "2870 LSB"};
    QTest::newRow("above the limit") << QVector<int>{2871} << 2870 << QStringList{na, na, na, na, na};
    QTest::newRow("negative") << QVector<int>{-1} << 2870 << QStringList{na, na, na, na, na};
}

void TestInfoDistance::amplitudeLabels()
{
    QFETCH(QVector<int>, samples);
    QFETCH(int, maxValue);
    InfoDistance panel(nullptr);
    for (int sample : samples)
        panel.addAmplitude(sample, maxValue);

    QTEST(texts(panel, {"lAmplitude", "lAmplitudeAverage", "lAmplitudeVariation", "lAmplitudeMin", "lAmplitudeMax"}),
          "expected");
}

void TestInfoDistance::rejectedSampleLeavesStatisticsAlone()
{
    InfoDistance panel(nullptr);
    panel.addDistance(100);
    panel.addDistance(-3);
    panel.addDistance(102);
    panel.addAmplitude(10, 100);
    panel.addAmplitude(101, 100);
    panel.addAmplitude(20, 100);

    // Had -3 been stored, the average would be 66.3 instead of 101.0. The amplitude 101 exceeds
    // its limit of 100, so 10 and 20 give 15.
    QCOMPARE(text(panel, "lDistanceAverage"), QStringLiteral("101.0 mm"));
    QCOMPARE(text(panel, "lAmplitudeAverage"), QStringLiteral("15 LSB"));
}

void TestInfoDistance::clearKeepsTextsUntilTheNextSample()
{
    InfoDistance panel(nullptr);
    panel.addDistance(100);
    panel.addDistance(102);
    panel.addAmplitude(10, 100);
    panel.addAmplitude(20, 100);

    // Empties the samples but leaves the labels, so the old averages stay readable until new data
    // arrives.
    panel.statisticsClear(true);
    QCOMPARE(text(panel, "lDistanceAverage"), QStringLiteral("101.0 mm"));
    QCOMPARE(text(panel, "lAmplitudeAverage"), QStringLiteral("15 LSB"));

    // These count as first samples again; with the old ones still stored, averages would appear
    // instead of placeholders.
    panel.addDistance(200);
    panel.addAmplitude(30, 100);
    QCOMPARE(text(panel, "lDistance"), QStringLiteral("200 mm"));
    QCOMPARE(text(panel, "lDistanceAverage"), QStringLiteral(" -  mm"));
    QCOMPARE(text(panel, "lAmplitudeAverage"), QStringLiteral(" -  LSB"));
}

void TestInfoDistance::temperature_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QString>("expected");

    // NaN marks the row in which setTemperature() is not called, so that the panel's initial text
    // is checked.
    QTest::newRow("start text") << qQNaN() << "Temperature:";
    QTest::newRow("25.12") << 25.12 << QString::fromUtf8("Temperature:   25.1 C\u00b0");
    QTest::newRow("-1.5") << -1.5 << QString::fromUtf8("Temperature:   -1.5 C\u00b0");
}

void TestInfoDistance::temperature()
{
    QFETCH(double, degrees);
    InfoDistance panel(nullptr);
    if (!qIsNaN(degrees))
        panel.setTemperature(degrees);
    QTEST(text(panel, "lTemperature"), "expected");
}

void TestInfoDistance::headerIsLoggedAndShown()
{
    InfoDistance panel(nullptr);
    QCOMPARE(text(panel, "lHeader"), QStringLiteral("Statistics over  100 samples"));

    // The handler is in place just for this call, so that no other output ends up in
    // capturedLines.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    panel.setHeader(QStringLiteral("Pixel xy:  2, 5"));
    qInstallMessageHandler(previous);

    QCOMPARE(text(panel, "lHeader"), QStringLiteral("Pixel xy:  2, 5"));
    QCOMPARE(capturedLines, QStringList{"ui->lHeader->setText(str): Pixel xy:  2, 5"});
}

void TestInfoDistance::resetHint()
{
    InfoDistance panel(nullptr);
    QWidget* line = panel.findChild<QWidget*>("lineH");
    QLabel* hint = panel.findChild<QLabel*>("lBotoom");
    QVERIFY(line && hint);
    QCOMPARE(hint->text(), QStringLiteral("Reset: click right mouse button"));

    panel.setResetHintHidden(true);
    // isHidden() reports a widget's own hide state, so it works although the panel is not shown;
    // isVisible() would be false in both cases.
    QVERIFY(line->isHidden() && hint->isHidden());
    panel.setResetHintHidden(false);
    QVERIFY(!line->isHidden() && !hint->isHidden());
}

void TestInfoDistance::frameRate()
{
    InfoDistance panel(nullptr);
    QLabel* speed = panel.findChild<QLabel*>("lSpeed");
    QVERIFY(speed && speed->isHidden());

    panel.showFrameRate(true);
    QVERIFY(!speed->isHidden());
    // The number is left out of the comparison; just the fixed text around it has to match.
    QVERIFY(speed->text().startsWith("Frame rate: "));
    QVERIFY(speed->text().endsWith(" fps"));

    panel.showFrameRate(false);
    QVERIFY(speed->isHidden());
}

void TestInfoDistance::windowKind()
{
    InfoDistance panel(nullptr);
    QVERIFY(panel.isWindow());
    QVERIFY(panel.isHidden());
    QVERIFY(panel.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(panel.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(panel.windowFlags() & Qt::WindowMinimizeButtonHint));
    // Without this attribute an open panel does not keep the application running once its other
    // windows are closed.
    QVERIFY(!panel.testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(panel.windowTitle(), QStringLiteral("Distance & Amplitude  Information"));
}

void TestInfoDistance::hidingReportsFalse()
{
    InfoDistance panel(nullptr);
    // The spy listens from before show(), so the count of 1 also proves that showing the panel
    // emits nothing.
    QSignalSpy shown(&panel, &InfoDistance::showInfoDistance);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    panel.close();

    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first().first().toBool(), false);
}

void TestInfoDistance::destructorLogs()
{
    // On the heap, so that the destructor runs while the handler is installed and before the
    // comparison.
    auto* panel = new InfoDistance(nullptr);
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    delete panel;
    qInstallMessageHandler(previous);

    // The extra parentheses keep the macro from splitting the list at its comma.
    QCOMPARE(capturedLines, (QStringList{"-----InfoDistance destroying", "-----InfoDistance destroyed"}));
}

QTEST_MAIN(TestInfoDistance)
#include "tst_infodistance.moc"
