/*
 * Checks that the Ort controls leave wheel turns to the scroll area around them, still take
 * keyboard input, have fixed focus policies and log their destruction. Each row of the wheel test
 * carries a factory, so one test body runs against the Ort controls and, as a counter-check,
 * against plain Qt ones. ScrolledPage builds a page from that factory and sends it a wheel event,
 * after which the test compares the change signal and the scroll bar with the row's flag.
 */
#include "OrtCheckBox.h"
#include "OrtComboBox.h"
#include "OrtDoubleSpinBox.h"
#include "OrtSpinBox.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

using ControlFactory = std::function<QWidget*(QWidget*)>;
// Makes the std::function known to Qt's meta-type system, which the test table needs to store it
// in a column.
Q_DECLARE_METATYPE(ControlFactory)

namespace {

QStringList debugLines;

void collectDebug(QtMsgType, const QMessageLogContext&, const QString& message)
{
    debugLines << message;
}

// A tall page in a small scroll area with the control at its top.
struct ScrolledPage
{
    explicit ScrolledPage(const ControlFactory& make)
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        control = make(page);
        layout->addWidget(control);
        // 2000 pixels below the control in an area 200 high give the vertical scroll bar a range
        // to move in.
        layout->addSpacing(2000);
        area.setWidget(page);
        area.resize(200, 200);
        area.show();
    }

    // A wheel turn as the window system delivers it, so Qt hands an ignored one on to the parents.
    void turnWheelOverControl()
    {
        const QPoint at = control->rect().center();
        // A delta of -120 is one notch towards the user: it takes a plain spin box from 50 to 49
        // and raises the scroll bar's value.
        QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        // sendEvent() would clear the spontaneous flag.
        qApp->notify(control, &wheel);
    }

    QScrollArea area;
    QWidget* control = nullptr;
};

} // namespace

class TestOrtControls : public QObject
{
    Q_OBJECT

private slots:
    void wheelScrollsTheParent_data()
    {
        QTest::addColumn<ControlFactory>("make");
        QTest::addColumn<QByteArray>("changeSignal");
        QTest::addColumn<bool>("ignoresWheel");

        // Starting at 50 leaves room for a step either way, so an unchanged value can't be blamed
        // on a limit.
        const auto spinBox = [](QSpinBox* box) {
            box->setRange(0, 100);
            box->setValue(50);
            return box;
        };
        const auto doubleSpinBox = [](QDoubleSpinBox* box) {
            box->setRange(0, 100);
            box->setValue(50);
            return box;
        };
        const auto comboBox = [](QComboBox* box) {
            box->addItems({"10 MHz", "20 MHz", "other"});
            box->setCurrentIndex(1);
            return box;
        };
        const QByteArray spinChanged = SIGNAL(valueChanged(int));
        const QByteArray doubleChanged = SIGNAL(valueChanged(double));
        const QByteArray comboChanged = SIGNAL(currentIndexChanged(int));

        QTest::newRow("OrtSpinBox") << ControlFactory([=](QWidget* p) { return spinBox(new OrtSpinBox(p)); })
                                    << spinChanged << true;
        QTest::newRow("OrtDoubleSpinBox")
            << ControlFactory([=](QWidget* p) { return doubleSpinBox(new OrtDoubleSpinBox(p)); }) << doubleChanged
            << true;
        QTest::newRow("OrtComboBox") << ControlFactory([=](QWidget* p) { return comboBox(new OrtComboBox(p)); })
                                     << comboChanged << true;
        // The plain controls show what the filter prevents.
        QTest::newRow("plain QSpinBox") << ControlFactory([=](QWidget* p) { return spinBox(new QSpinBox(p)); })
                                        << spinChanged << false;
        QTest::newRow("plain QComboBox") << ControlFactory([=](QWidget* p) { return comboBox(new QComboBox(p)); })
                                         << comboChanged << false;
    }

    void wheelScrollsTheParent()
    {
        QFETCH(ControlFactory, make);
        QFETCH(QByteArray, changeSignal);
        QFETCH(bool, ignoresWheel);

        ScrolledPage page(make);
        QVERIFY(QTest::qWaitForWindowExposed(&page.area));
        // Created after the factory has set the start value, so that change isn't counted.
        QSignalSpy changed(page.control, changeSignal.constData());
        const int scrolledBefore = page.area.verticalScrollBar()->value();
        page.turnWheelOverControl();

        // One flag decides both checks, as the turn must go to either the control or the page:
        // true means no signal and a moved bar, false a signal and a bar at rest.
        QCOMPARE(changed.isEmpty(), ignoresWheel);
        QCOMPARE(page.area.verticalScrollBar()->value() > scrolledBefore, ignoresWheel);
    }

    void keyboardStillChangesTheValue()
    {
        QWidget form;
        auto* box = new OrtSpinBox(&form);
        box->setRange(0, 100);
        box->setValue(50);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        box->setFocus();
        QSignalSpy changed(box, QOverload<int>::of(&QSpinBox::valueChanged));
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->value(), 51);
        // Selecting the text makes the typed digits replace 51 rather than extend it.
        box->selectAll();
        QTest::keyClicks(box, "73");
        QCOMPARE(box->value(), 73);
        // The arrow key and the typed number each signal; a box that tracks typing also reports 7
        // before 73, so the count is a lower limit.
        QVERIFY(changed.count() >= 2);
        QCOMPARE(changed.last().at(0).toInt(), 73);
    }

    void focusPolicies()
    {
        QCOMPARE(OrtSpinBox().focusPolicy(), Qt::StrongFocus);
        QCOMPARE(OrtDoubleSpinBox().focusPolicy(), Qt::StrongFocus);
        QCOMPARE(OrtComboBox().focusPolicy(), Qt::TabFocus);
        QCOMPARE(OrtCheckBox().focusPolicy(), Qt::TabFocus);
    }

    void destroyingAFormWritesBothLinesPerControl()
    {
        auto* form = new QWidget;
        new OrtSpinBox(form);
        new OrtComboBox(form);
        new OrtDoubleSpinBox(form);
        new OrtCheckBox(form);
        debugLines.clear();
        qInstallMessageHandler(collectDebug);
        // Children are deleted in the order they were created, which sets the order of the
        // expected lines.
        delete form;
        qInstallMessageHandler(nullptr);
        QCOMPARE(debugLines,
                 (QStringList{"-----OrtSpinBox destroying", "-----OrtSpinBox destroyed", "-----OrtComboBox destroying",
                              "-----OrtComboBox destroyed", "-----OrtDoubleSpinBox destroying",
                              "-----OrtDoubleSpinBox destroyed", "-----OrtCheckBox destroying",
                              "-----OrtCheckBox destroyed"}));
    }
};

QTEST_MAIN(TestOrtControls)
#include "tst_ortcontrols.moc"
