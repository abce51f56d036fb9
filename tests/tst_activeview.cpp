/*
 * Checks the rules that choose the view, the developer grid size and the values sent on a
 * reconnect, by plain function calls without an application object or a device. Each test has a
 * _data partner that fills a table; Qt Test calls the test once for each row, and QFETCH reads the
 * columns by the names and types declared there.
 */
#include "ActiveViewRule.h"
#include "SettingsRules.h"

#include <QtTest>

using ActiveViewRule::Kind;

// A test table keeps its cells as QMetaType values, so an enumeration needs this declaration
// before it can be a column.
Q_DECLARE_METATYPE(Kind)

// The pure rules of the live page and its panels.
class TestActiveView : public QObject
{
    Q_OBJECT

private slots:
    void activeView_data();
    void activeView();
    void developerGridSize_data();
    void developerGridSize();
    void reconnectValues_data();
    void reconnectValues();
};

void TestActiveView::activeView_data()
{
    QTest::addColumn<int>("moduleIndex");
    QTest::addColumn<bool>("developer");
    QTest::addColumn<int>("validPixelLength");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("gridSize");

    // Module index 0 gives Range whatever the other inputs are. The grid size is 0 in each row
    // whose kind is not Developer.
    QTest::newRow("range, meter") << 0 << false << 0 << Kind::Range << 0;
    QTest::newRow("range, developer, length 3") << 0 << true << 3 << Kind::Range << 0;
    QTest::newRow("imager, meter, length 3") << 1 << false << 3 << Kind::Frame << 0;
    QTest::newRow("imager, meter, length 8") << 1 << false << 8 << Kind::Frame << 0;
    // Until the module reports a length it is 0, and the full grid of 8 is expected. Lengths above
    // 8 end at 8 too: 9 is the first of them, 255 the largest a byte can hold.
    QTest::newRow("imager, developer, never reported") << 1 << true << 0 << Kind::Developer << 8;
    QTest::newRow("imager, developer, length 1") << 1 << true << 1 << Kind::Developer << 1;
    QTest::newRow("imager, developer, length 4") << 1 << true << 4 << Kind::Developer << 4;
    QTest::newRow("imager, developer, length 7") << 1 << true << 7 << Kind::Developer << 7;
    QTest::newRow("imager, developer, length 8") << 1 << true << 8 << Kind::Developer << 8;
    QTest::newRow("imager, developer, length 9") << 1 << true << 9 << Kind::Developer << 8;
    QTest::newRow("imager, developer, length 255") << 1 << true << 255 << Kind::Developer << 8;
    QTest::newRow("other module index, developer") << 2 << true << 5 << Kind::Developer << 5;
}

void TestActiveView::activeView()
{
    QFETCH(int, moduleIndex);
    QFETCH(bool, developer);
    QFETCH(int, validPixelLength);
    QFETCH(Kind, kind);
    QFETCH(int, gridSize);

    const ActiveViewRule::Choice expected{kind, gridSize};
    QVERIFY(ActiveViewRule::activeView(moduleIndex, developer, validPixelLength) == expected);
}

void TestActiveView::developerGridSize_data()
{
    QTest::addColumn<int>("validPixelLength");
    QTest::addColumn<int>("gridSize");

    QTest::newRow("0, before the module reported") << 0 << 8;
    // Only 1 to 7 pass through unchanged; each other value in this table gives 8, so neither 0 nor
    // -1 becomes a grid size.
    for (int n = 1; n <= 7; ++n)
        QTest::addRow("%d", n) << n << n;
    QTest::newRow("8") << 8 << 8;
    QTest::newRow("negative") << -1 << 8;
    QTest::newRow("above 8") << 12 << 8;
}

void TestActiveView::developerGridSize()
{
    QFETCH(int, validPixelLength);
    QFETCH(int, gridSize);
    QCOMPARE(ActiveViewRule::developerGridSize(validPixelLength), gridSize);
}

// What the reconnect sends again on the imager.
void TestActiveView::reconnectValues_data()
{
    QTest::addColumn<bool>("developer");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<int>("storedIndex");
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("index");

    // The test passes 700 as the stored time in each row. It comes back only for a developer in
    // manual mode; the other combinations send 0. The mode is 0 for automatic and 1 for manual.
    QTest::newRow("developer, manual, 20 MHz") << true << false << 1 << 700 << 1 << 1u;
    QTest::newRow("developer, automatic") << true << true << 1 << 0 << 0 << 1u;
    QTest::newRow("meter, manual, 10 MHz") << false << false << 0 << 0 << 1 << 0u;
    // An index that is neither 0 nor 1 is sent as 1, the 20 MHz index: 5 here and -1 in the next
    // row.
    QTest::newRow("meter, automatic, index 5") << false << true << 5 << 0 << 0 << 1u;
    QTest::newRow("negative index") << true << false << -1 << 700 << 1 << 1u;
}

void TestActiveView::reconnectValues()
{
    QFETCH(bool, developer);
    QFETCH(bool, automatic);
    QFETCH(int, storedIndex);
    QFETCH(int, time);
    QFETCH(int, mode);
    QFETCH(uint, index);

    QCOMPARE(SettingsRules::sentIntegrationTime(developer, automatic, 700), time);
    QCOMPARE(int(SettingsRules::integrationMode(automatic)), mode);
    QCOMPARE(SettingsRules::sentFrequencyIndex(storedIndex), index);
}

QTEST_APPLESS_MAIN(TestActiveView)

#include "tst_activeview.moc"
