/*
 * Checks how the words after the program name turn into the three switches cmd, calibration and
 * bootloader. The words count as a chain in that order, and a wrong word among the first three
 * leaves all switches off, even those whose own word was right. The table gives the words and the
 * expected switches, and flags() builds the argument list and compares one row at a time.
 */
#include "CommandLineFlags.h"

#include <QtTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void flags_data();
    void flags();
};

void TestCommandLine::flags_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<bool>("cmd");
    QTest::addColumn<bool>("calibration");
    QTest::addColumn<bool>("bootloader");

    QTest::newRow("none") << QStringList{} << false << false << false;
    QTest::newRow("cmd") << QStringList{"cmd"} << true << false << false;
    QTest::newRow("cmd calibration") << QStringList{"cmd", "calibration"} << true << true << false;
    QTest::newRow("all three") << QStringList{"cmd", "calibration", "bootloader"} << true << true << true;
    // Nothing after the third word is looked at, so an extra word does not clear the switches.
    QTest::newRow("fourth word ignored") << QStringList{"cmd", "calibration", "bootloader", "x"} << true << true
                                         << true;
    QTest::newRow("cmd in capitals") << QStringList{"CMD"} << false << false << false;
    QTest::newRow("calibration alone") << QStringList{"calibration"} << false << false << false;
    QTest::newRow("bootloader alone") << QStringList{"bootloader"} << false << false << false;
    QTest::newRow("cmd then other") << QStringList{"cmd", "other"} << false << false << false;
    QTest::newRow("cmd bootloader") << QStringList{"cmd", "bootloader"} << false << false << false;
    // Words are compared whole, and the failure of the third also takes back cmd and calibration.
    QTest::newRow("third word wrong") << QStringList{"cmd", "calibration", "boot"} << false << false << false;
    QTest::newRow("word with more") << QStringList{"cmdx"} << false << false << false;
    QTest::newRow("word with less") << QStringList{"cm"} << false << false << false;
    QTest::newRow("empty word") << QStringList{""} << false << false << false;
    QTest::newRow("wrong order") << QStringList{"calibration", "cmd"} << false << false << false;
    QTest::newRow("right words after a wrong one") << QStringList{"cmd", "x", "bootloader"} << false << false << false;
}

void TestCommandLine::flags()
{
    QFETCH(QStringList, words);
    // The list begins with a program name, as argument lists do, so the words under test start at
    // index 1.
    const CommandLineFlags flags = CommandLineFlags::fromArguments(QStringList{"Kestrova"} + words);
    QTEST(flags.cmd, "cmd");
    QTEST(flags.calibration, "calibration");
    QTEST(flags.bootloader, "bootloader");
}

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
