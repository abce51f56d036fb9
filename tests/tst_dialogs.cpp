/*
 * Checks the two small message dialogs: the picture chosen by type, the fixed size, the ways of
 * closing and the debug lines of the destructor. exec() blocks, so a test that runs it first
 * queues a zero timer whose click or close is carried out inside the dialog's own event loop. The
 * lines are collected in a list shared by the whole file, which has to be cleared before use.
 */
#include "DialogOK.h"
#include "DialogYesNo.h"
#include "Resources.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Global because a Qt message handler is a plain function and cannot carry an object of its own.
QStringList debugLines;

void collectDebug(QtMsgType, const QMessageLogContext&, const QString& message)
{
    debugLines << message;
}

// A label without a picture gives a null image, which is how the tests recognise a type that has
// none.
QImage pictureOf(const QLabel* label)
{
    return label->pixmap(Qt::ReturnByValue).toImage();
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initResources(); }

    void pictureByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("picture");
        QTest::newRow("success") << 0 << ":/icons/images/icons/successful.png";
        QTest::newRow("failure") << 1 << ":/icons/images/icons/failed.png";
        QTest::newRow("important") << 2 << ":/icons/images/icons/important.png";
        // The types with a picture are 0 to 2. The values next to that range on either side, 3 and
        // -1, must leave the label empty and still show the message.
        QTest::newRow("other type") << 3 << QString();
        QTest::newRow("negative type") << -1 << QString();
    }

    void pictureByType()
    {
        QFETCH(int, type);
        QFETCH(QString, picture);
        DialogOK dialog(type, "No device found!");
        dialog.setWindowTitle("Failed");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QCOMPARE(dialog.windowTitle(), QString("Failed"));
        QCOMPARE(dialog.objectName(), QString("DialogOK"));
        QCOMPARE(dialog.findChild<QLabel*>("lMessage")->text(), QString("No device found!"));
        QCOMPARE(dialog.findChild<QToolButton*>("tbOK")->text(), QString("OK"));
        const QImage shown = pictureOf(dialog.findChild<QLabel*>("lPicture"));
        if (picture.isEmpty()) {
            QVERIFY(shown.isNull());
        } else {
            const QImage expected(picture);
            // If the resource were missing, both images could be null and compare as equal, so the
            // expected one is checked first.
            QVERIFY(!expected.isNull());
            // Images in different formats do not compare as equal even with the same pixels, and
            // going through a pixmap may change the format. Both are therefore converted.
            QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
        }
    }

    void longMessageWrapsInTheFixedWindow()
    {
        const QString message = QString("The calibration failed because the module did not answer. ").repeated(4);
        DialogOK dialog(1, message);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(240, 180));
        QCOMPARE(dialog.minimumSize(), QSize(240, 180));
        QCOMPARE(dialog.maximumSize(), QSize(240, 180));
        auto* label = dialog.findChild<QLabel*>("lMessage");
        QVERIFY(label->wordWrap());
        QVERIFY(label->geometry().right() <= dialog.width());
        // Equal minimum and maximum sizes hold the window at 240 x 180, so asking for 600 x 400
        // must have no effect.
        dialog.resize(600, 400);
        QCOMPARE(dialog.size(), QSize(240, 180));
    }

    void okEndsExecThenBothDestructorLines()
    {
        debugLines.clear();
        {
            DialogOK dialog(0, "Success");
            QTimer::singleShot(0, &dialog, [&dialog] { dialog.findChild<QToolButton*>("tbOK")->click(); });
            dialog.exec();
            QVERIFY(!dialog.isVisible());
            // Installed as the last step of the block, so that only the lines written while the
            // dialog is destroyed are collected. The default handler returns right after the
            // block.
            qInstallMessageHandler(collectDebug);
        }
        qInstallMessageHandler(nullptr);
        QCOMPARE(debugLines, (QStringList{"-----DialogOK destroying", "-----DialogOK destroyed"}));
    }

    void closingTheWindowEndsExec()
    {
        DialogOK dialog(2, "Important");
        // Closing the window must end exec() just like OK does, or the caller would stay blocked.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.close(); });
        dialog.exec();
        QVERIFY(!dialog.isVisible());
    }

    void yesNoDialog()
    {
        DialogYesNo dialog("Really?");
        QCOMPARE(dialog.windowTitle(), QString("Dialog"));
        QCOMPARE(dialog.objectName(), QString("DialogYesNo"));
        QCOMPARE(dialog.size(), QSize(320, 200));
        QCOMPARE(dialog.findChild<QLabel*>("lMessage")->text(), QString("Really?"));
        QVERIFY(!pictureOf(dialog.findChild<QLabel*>("lIcon")).isNull());
        auto* buttons = dialog.findChild<QDialogButtonBox*>("bbYesNo");
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QTimer::singleShot(0, &dialog, [buttons] { buttons->button(QDialogButtonBox::Ok)->click(); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        // The same dialog is run a second time, so its result must follow the latest button and
        // not keep the earlier Accepted.
        QTimer::singleShot(0, &dialog, [buttons] { buttons->button(QDialogButtonBox::Cancel)->click(); });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
