/*
 * Checks how the thread count variable ends up after SoftwareRenderer::chooseThreadCount(): "0"
 * when it was not set, otherwise the user's value unchanged. Each data row arranges the
 * environment, makes the call and reads the variable back. The environment is shared by the whole
 * process, so init() and cleanup() save and restore it around every row.
 */
#include "SoftwareRenderer.h"

#include <QtTest>

class TestSoftwareRenderer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void threadCount_data();
    void threadCount();

private:
    bool wasSet = false;
    QByteArray previous;
};

// The test command sets the renderer's variable for every test: it is put back after each row.
void TestSoftwareRenderer::init()
{
    // Kept apart from the value because an empty value and an unset variable both read back as
    // empty, yet cleanup() must restore them differently.
    wasSet = qEnvironmentVariableIsSet(SoftwareRenderer::threadCountVariable());
    previous = qgetenv(SoftwareRenderer::threadCountVariable());
}

void TestSoftwareRenderer::cleanup()
{
    if (wasSet)
        qputenv(SoftwareRenderer::threadCountVariable(), previous);
    else
        qunsetenv(SoftwareRenderer::threadCountVariable());
}

void TestSoftwareRenderer::threadCount_data()
{
    QTest::addColumn<bool>("userSet");
    QTest::addColumn<QByteArray>("userValue");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("not set: the drawing thread") << false << QByteArray() << QByteArray("0");
    QTest::newRow("the user's threads") << true << QByteArray("2") << QByteArray("2");
    QTest::newRow("the user's many threads") << true << QByteArray("16") << QByteArray("16");
    QTest::newRow("the user's own 0") << true << QByteArray("0") << QByteArray("0");
    QTest::newRow("set but empty stays the user's") << true << QByteArray("") << QByteArray("");
}

void TestSoftwareRenderer::threadCount()
{
    QFETCH(bool, userSet);
    QFETCH(QByteArray, userValue);
    QFETCH(QByteArray, expected);
    if (userSet)
        qputenv(SoftwareRenderer::threadCountVariable(), userValue);
    else
        qunsetenv(SoftwareRenderer::threadCountVariable());

    SoftwareRenderer::chooseThreadCount();

    // QCOMPARE treats null and empty arrays as equal, so in the row expecting "" only this check
    // would notice an unset variable.
    QVERIFY(qEnvironmentVariableIsSet(SoftwareRenderer::threadCountVariable()));
    QCOMPARE(qgetenv(SoftwareRenderer::threadCountVariable()), expected);
}

QTEST_GUILESS_MAIN(TestSoftwareRenderer)
#include "tst_softwarerenderer.moc"
