/*
 * Checks the developer views of 1x1 to 8x8 pixels, from a frame handed in to what tables, plots
 * and pixel panel show. Developer pairs one view with its own Settings and feeds it by calling
 * getDistanceAmplitude() directly; the last test instead takes frames from a simulated module
 * through the device link. Pixels count from the bottom left, while table rows count from the top,
 * so many checks convert between the two. Some tests compare log lines caught by a message
 * handler, others compare pixels of the painted tables with a second picture of them.
 */
#include "InfoDistance.h"
#include "Resources.h"
#include "Screenshot.h"
#include "SimulatedAcquisition.h"
#include "ViewRules.h"
#include "Settings.h"
#include "WidgetDeveloper3D.h"
#include "WidgetDeveloper3D1_1.h"
#include "WidgetDeveloper3D2_2.h"
#include "WidgetDeveloper3D3_3.h"
#include "WidgetDeveloper3D4_4.h"
#include "WidgetDeveloper3D5_5.h"
#include "WidgetDeveloper3D6_6.h"
#include "WidgetDeveloper3D7_7.h"
#include "WidgetPointCloud.h"

#include <QApplication>
#include <QBackingStore>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QScrollBar>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QtTest>
#include <qwt3d_surfaceplot.h>

#include <memory>
#include <vector>

namespace {

// At file scope because a message handler cannot capture; init() empties it before every test
// function and data row.
QStringList capturedLines;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    capturedLines.append(message);
}

// The views get no parent, so the caller owns the result. Size 8, and whatever is not listed,
// gives the base class, which is the 8x8 view.
WidgetDeveloper3D* newView(int gridSize, Settings* settings)
{
    switch (gridSize) {
    case 1: return new WidgetDeveloper3D1_1(settings, nullptr);
    case 2: return new WidgetDeveloper3D2_2(settings, nullptr);
    case 3: return new WidgetDeveloper3D3_3(settings, nullptr);
    case 4: return new WidgetDeveloper3D4_4(settings, nullptr);
    case 5: return new WidgetDeveloper3D5_5(settings, nullptr);
    case 6: return new WidgetDeveloper3D6_6(settings, nullptr);
    case 7: return new WidgetDeveloper3D7_7(settings, nullptr);
    default: return new WidgetDeveloper3D(settings, nullptr);
    }
}

// One developer view of size N with its settings: range 100..2000 mm, amplitudes 0..8000.
struct Developer
{
    // Declared before the view, which is built with a pointer to it: made earlier, destroyed
    // later.
    Settings settings;
    std::unique_ptr<WidgetDeveloper3D> view;
    int n;

    explicit Developer(int gridSize) : view(newView(gridSize, &settings)), n(gridSize) { }

    QTableWidget* distanceTable() const { return view->findChild<QTableWidget*>("tableWidgetDistance"); }
    QTableWidget* amplitudeTable() const { return view->findChild<QTableWidget*>("tableWidgetAmplitude"); }
    QList<WidgetPointCloud*> plots() const { return view->findChildren<WidgetPointCloud*>(); }
    // Index 0 means the distance plot and other values the amplitude plot; the plot has to be the
    // first item of its layout.
    WidgetPointCloud* plot(int layoutIndex) const
    {
        const char* layout = layoutIndex == 0 ? "hLayoutDistance" : "hLayoutAmplitude";
        return qobject_cast<WidgetPointCloud*>(view->findChild<QLayout*>(layout)->itemAt(0)->widget());
    }
    // The panel is a window of its own, so it is looked for among the top-level widgets. The first
    // one found is taken, so a test should keep just one view alive.
    InfoDistance* panel() const
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* info = qobject_cast<InfoDistance*>(widget))
                return info;
        return nullptr;
    }
    QString panelText(const char* name) const { return panel()->findChild<QLabel*>(QLatin1String(name))->text(); }

    // Pixel k gets the distance 10000 + 100 k (0.1 mm) and the amplitude 100 + k.
    void rampFrame(int pixels = -1)
    {
        // A negative count stands for a full frame of n * n pixels.
        const int count = pixels < 0 ? n * n : pixels;
        // The spare element keeps both vectors non-empty, so data() gives a usable pointer even
        // for a count of 0.
        std::vector<uint32_t> distance(size_t(count) + 1), amplitude(size_t(count) + 1);
        for (int k = 0; k < count; ++k) {
            distance[k] = 10000 + 100 * k;
            amplitude[k] = 100 + k;
        }
        frame(distance.data(), amplitude.data(), count);
    }
    void frame(const uint32_t* distance, const uint32_t* amplitude, int count)
    {
        view->getDistanceAmplitude(distance, amplitude, uint(count));
    }
    void showAndWait()
    {
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    void click(QTableWidget* table, int row, int column)
    {
        // The rectangle is in viewport coordinates and needs a laid-out table, so show the view
        // before clicking.
        const QRect cell = table->visualItemRect(table->item(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

QStringList headerTexts(QTableWidget* table, Qt::Orientation orientation)
{
    QStringList texts;
    const int count = orientation == Qt::Vertical ? table->rowCount() : table->columnCount();
    for (int i = 0; i < count; ++i) {
        QTableWidgetItem* item =
            orientation == Qt::Vertical ? table->verticalHeaderItem(i) : table->horizontalHeaderItem(i);
        texts.append(item ? item->text() : QString());
    }
    return texts;
}

void addSizes()
{
    QTest::addColumn<int>("n");
    for (int n = 1; n <= 8; ++n)
        QTest::newRow(qPrintable(QStringLiteral("%1x%1").arg(n))) << n;
}

}

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row; four of them share addSizes().
class TestDeveloper3D : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void structure_data();
    void structure();
    void frameReachesTablesAndPlots_data() { addSizes(); }
    void frameReachesTablesAndPlots();
    void shortFrameUpdatesOnlyWhatItCarries_data() { addSizes(); }
    void shortFrameUpdatesOnlyWhatItCarries();
    void cellColours();
    void clickFillsThePanel_data();
    void clickFillsThePanel();
    void amplitudeClickLogsItsIndex();
    void secondClickDeselectsOnlyWhilePanelShown();
    void defaultCellOfThePanel_data();
    void defaultCellOfThePanel();
    void hidingThePanelKeepsTheCell();
    void plotStyles();
    void rangeBoxes_data();
    void rangeBoxes();
    void lockedFields();
    void temperature();
    void frameKeepsTheLoopGoing();
    void tablesFollowTheLoopWhileRunning();
    void resizeFillsTablesAndStoresGeometry_data() { addSizes(); }
    void resizeFillsTablesAndStoresGeometry();
    void tablesFitWithoutScrollBars_data() { addSizes(); }
    void tablesFitWithoutScrollBars();
    void everyCellShowsItsWholeValue_data();
    void everyCellShowsItsWholeValue();
    void cellsLookAsTheStylePaintsThem_data();
    void cellsLookAsTheStylePaintsThem();
    void changedCellsLeaveNoStalePixels();
    void moveStoresNothing();
    void geometryIsRestored();
    void showsFramesOfTheSimulatedModule_data();
    void showsFramesOfTheSimulatedModule();
};

void TestDeveloper3D::init()
{
    capturedLines.clear();
}

void TestDeveloper3D::structure_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QSize>("defaultSize");

    const QSize large(1047, 536);
    const QSize small(763, 549);
    QTest::newRow("1x1") << 1 << "WidgetDeveloper3D1_1" << large;
    QTest::newRow("2x2") << 2 << "WidgetDeveloper3D2_2" << large;
    QTest::newRow("3x3") << 3 << "WidgetDeveloper3D3_3" << large;
    QTest::newRow("4x4") << 4 << "WidgetDeveloper3D4_4" << small;
    QTest::newRow("5x5") << 5 << "WidgetDeveloper3D5_5" << small;
    QTest::newRow("6x6") << 6 << "WidgetDeveloper3D6_6" << small;
    QTest::newRow("7x7") << 7 << "WidgetDeveloper3D7_7" << small;
    QTest::newRow("8x8") << 8 << "WidgetDeveloper3D" << large;
}

void TestDeveloper3D::structure()
{
    QFETCH(int, n);
    QFETCH(QString, className);
    Developer developer(n);
    WidgetDeveloper3D* view = developer.view.get();

    QCOMPARE(QString::fromLatin1(view->metaObject()->className()), className);
    QCOMPARE(view->objectName(), className);
    QCOMPARE(view->gridSize(), n);
    QTEST(view->size(), "defaultSize");
    QCOMPARE(view->windowTitle(), QStringLiteral("Kestrova TM5570 TOF Imager"));
    QVERIFY(view->isWindow() && view->isHidden());

    QStringList descending, ascending;
    for (int i = 0; i < n; ++i) {
        // Labels run against the table rows: for n = 3 the vertical header reads 2, 1, 0 from the
        // top, the horizontal one 0, 1, 2.
        descending.append(QString::number(n - 1 - i));
        ascending.append(QString::number(i));
    }
    for (QTableWidget* table : {developer.distanceTable(), developer.amplitudeTable()}) {
        QCOMPARE(table->rowCount(), n);
        QCOMPARE(table->columnCount(), n);
        QCOMPARE(headerTexts(table, Qt::Vertical), descending);
        QCOMPARE(headerTexts(table, Qt::Horizontal), ascending);
        // The smaller views let the header stretch the sections; the 8x8 view sets its widths
        // itself, as the resize test checks.
        const auto mode = n < 8 ? QHeaderView::Stretch : QHeaderView::Interactive;
        QCOMPARE(table->horizontalHeader()->sectionResizeMode(0), mode);
        QCOMPARE(table->verticalHeader()->sectionResizeMode(0), mode);
    }
    QCOMPARE(developer.distanceTable()->selectionMode(), QAbstractItemView::SingleSelection);

    QCOMPARE(developer.plots().size(), 2);
    QCOMPARE(developer.plot(0)->gridSize(), n);
    QCOMPARE(developer.plot(1)->gridSize(), n);
    QVERIFY(view->findChild<QRadioButton*>("rbDistanceSurface")->isChecked());
    QVERIFY(view->findChild<QRadioButton*>("rbAmplitudeSurface")->isChecked());
    QCOMPARE(view->findChild<QSpinBox*>("sbMaxDistance")->value(), developer.settings.dist.maxDistance());
    QCOMPARE(view->findChild<QSpinBox*>("sbMaxAmplitude")->value(), developer.settings.dist.maxAmplitude());
    QCOMPARE(developer.plot(0)->legendMaximum(), developer.settings.dist.maxDistance());
    QCOMPARE(developer.plot(1)->legendMaximum(), developer.settings.dist.maxAmplitude());
}

void TestDeveloper3D::frameReachesTablesAndPlots()
{
    QFETCH(int, n);
    Developer developer(n);
    developer.settings.dist.setMaxAmplitude(8000);
    developer.rampFrame();

    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            // Turns a cell into its pixel, with the bottom row first. For n = 3 the top right cell
            // has row 0 and column 2, so k = (3 - 1 - 0) * 3 + 2 = 8.
            const int k = (n - 1 - row) * n + column;
            const QTableWidgetItem* distance = developer.distanceTable()->item(row, column);
            const QTableWidgetItem* amplitude = developer.amplitudeTable()->item(row, column);
            // Frames come in 0.1 mm and the cells show mm: pixel 8 holds 10800 and reads 1080.
            QCOMPARE(distance->text(), QString::number(1000 + 10 * k));
            QCOMPARE(amplitude->text(), QString::number(100 + k));
            QCOMPARE(distance->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
            // The distance plot spans 1000..20000 in 0.1 mm onto 0..10.
            QCOMPARE(developer.plot(0)->height(k % n, k / n), (9000.0 + 100 * k) * 10 / 19000);
            // Amplitudes 0..8000 map onto heights 0..10, so pixel 0 with amplitude 100 stands at
            // 0.125.
            QCOMPARE(developer.plot(1)->height(k % n, k / n), (100.0 + k) * 10 / 8000);
        }
    }
}

void TestDeveloper3D::shortFrameUpdatesOnlyWhatItCarries()
{
    QFETCH(int, n);
    Developer developer(n);
    developer.rampFrame();
    // The top right cell shows the last pixel, n * n - 1, which the one-pixel frame does not
    // carry.
    const QString lastCell = developer.distanceTable()->item(0, n - 1)->text();

    const uint32_t distance = 50000;
    const uint32_t amplitude = 500;
    developer.frame(&distance, &amplitude, 1);
    // An empty frame may come with null pointers and must leave the cells as they are.
    developer.frame(nullptr, nullptr, 0);

    QCOMPARE(developer.distanceTable()->item(n - 1, 0)->text(), QStringLiteral("5000"));
    QCOMPARE(developer.amplitudeTable()->item(n - 1, 0)->text(), QStringLiteral("500"));
    // In the 1x1 view the last cell is also pixel 0 and has just changed, so the check does not
    // apply.
    if (n > 1)
        QCOMPARE(developer.distanceTable()->item(0, n - 1)->text(), lastCell);
}

void TestDeveloper3D::cellColours()
{
    Developer developer(3);
    developer.settings.filter.setMinAmplitude(50);
    const ColorMap map = developer.plot(0)->getColorVector();
    const auto background = [](const Qwt3D::RGBA& color) {
        return QColor(int(color.r * 255), int(color.g * 255), int(color.b * 255));
    };
    // Pixels 0..8, shown in table row 2 - k / 3, column k % 3.
    const uint32_t distance[9] = {10500, 16001000, 16002500, 16003000, 10500, 999, 20001, 20000, 1000};
    // Pixel 3 has amplitude 0 and pixel 4 has 49, both under the minimum of 50, to see which rule
    // wins in the cell.
    const uint32_t amplitude[9] = {100, 100, 100, 0, 49, 100, 100, 100, 9000};
    developer.frame(distance, amplitude, 9);

    const auto cell = [&](QTableWidget* table, int k) { return table->item(2 - k / 3, k % 3); };
    const auto colourOf = [&](QTableWidget* table, int k) { return cell(table, k)->background().color(); };
    QTableWidget* distances = developer.distanceTable();
    // 10500 lies halfway between 1000 and 20000: 9500 / 19000 = 0.5, which falls on entry 15000 of
    // a scale that ends at 29999.
    QCOMPARE(colourOf(distances, 0), background(map[15000]));
    QCOMPARE(cell(distances, 1)->text(), QStringLiteral("LOW"));
    QCOMPARE(colourOf(distances, 1), QColor(0, 0, 0));
    QCOMPARE(cell(distances, 2)->text(), QStringLiteral("ADC"));
    QCOMPARE(colourOf(distances, 2), QColor(168, 12, 255));
    QCOMPARE(cell(distances, 3)->text(), QStringLiteral("SAT"));
    // The saturation code keeps its colour although the amplitude of 0 is below the minimum.
    QCOMPARE(colourOf(distances, 3), QColor(255, 0, 127));
    QCOMPARE(cell(distances, 4)->text(), QStringLiteral("1050"));
    // Amplitude 49 turns the cell black, but its distance is still written as text.
    QCOMPARE(colourOf(distances, 4), QColor(0, 0, 0));
    QCOMPARE(cell(distances, 5)->text(), QStringLiteral("100"));
    // 999 is just below the range and 20001 just above it; both fall back to the first colour,
    // while 20000 itself still gets the last one. The text of 999 is rounded, 99.9 to 100.
    QCOMPARE(colourOf(distances, 5), background(map[0]));
    QCOMPARE(colourOf(distances, 6), background(map[0]));
    QCOMPARE(colourOf(distances, 7), background(map[29999]));
    QCOMPARE(colourOf(distances, 8), background(map[0]));

    QTableWidget* amplitudes = developer.amplitudeTable();
    QCOMPARE(cell(amplitudes, 4)->text(), QStringLiteral("49"));
    QCOMPARE(cell(amplitudes, 8)->text(), QStringLiteral("9000"));
    QCOMPARE(colourOf(amplitudes, 8), background(map[0]));
    QCOMPARE(colourOf(amplitudes, 3), background(map[0]));
}

void TestDeveloper3D::clickFillsThePanel_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("lines");

    // The header gives x as the column and y as n - 1 - row, and index is y * n + x: bottom right
    // of 7x7 is 6, 0 and so pixel 6. The 8x8 view writes no line of its own before the common
    // ones, hence the empty lists.
    QTest::newRow("1x1") << 1 << 0 << 0 << "Pixel xy:  0, 0" << 0
                         << QStringList{"mCurrentColumn: 0 MAX_ROWINDEX1_1-mCurrentRow: 0"};
    QTest::newRow("3x3 top right") << 3 << 0 << 2 << "Pixel xy:  2, 2" << 8
                                   << QStringList{"mCurrentColumn: 2 MAX_ROWINDEX3_3-mCurrentRow: 2"};
    QTest::newRow("5x5 top right") << 5 << 0 << 4 << "Pixel xy:  4, 4" << 24
                                   << QStringList{"mCurrentColumn: 4 MAX_ROWINDEX5_5-mCurrentRow: 4"};
    QTest::newRow("5x5 bottom left") << 5 << 4 << 0 << "Pixel xy:  0, 0" << 0
                                     << QStringList{"mCurrentColumn: 0 MAX_ROWINDEX5_5-mCurrentRow: 0"};
    QTest::newRow("7x7 bottom right") << 7 << 6 << 6 << "Pixel xy:  6, 0" << 6
                                      << QStringList{"mCurrentColumn: 6 MAX_ROWINDEX7_7-mCurrentRow: 0"};
    QTest::newRow("8x8 top right") << 8 << 0 << 7 << "Pixel xy:  7, 7" << 63 << QStringList{};
    QTest::newRow("8x8 bottom left") << 8 << 7 << 0 << "Pixel xy:  0, 0" << 0 << QStringList{};
}

void TestDeveloper3D::clickFillsThePanel()
{
    QFETCH(int, n);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, header);
    QFETCH(int, index);
    QFETCH(QStringList, lines);
    Developer developer(n);
    developer.settings.setPixelInfoShown(true);
    developer.showAndWait();
    developer.rampFrame();
    QSignalSpy checked(developer.view.get(), &WidgetDeveloper3D::checkInfoDistance);

    // Installed around the click alone, since the list is compared whole and a stray message would
    // break it.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    developer.click(developer.distanceTable(), row, column);
    qInstallMessageHandler(previous);

    lines.append("ui->lHeader->setText(str): " + header);
    lines.append(QStringLiteral("mCurrentColumn*mCurrentRow:%1  distCopy[l]: %2").arg(index).arg(10000 + 100 * index));
    QCOMPARE(capturedLines, lines);
    QCOMPARE(developer.panelText("lHeader"), header);
    QCOMPARE(developer.panelText("lDistance"), QStringLiteral("%1 mm").arg(1000 + 10 * index));
    QCOMPARE(developer.panelText("lAmplitude"), QStringLiteral("%1 LSB").arg(100 + index));
    QCOMPARE(checked.count(), 1);
    QCOMPARE(checked.first().first().toBool(), true);
    // The click went to the distance table; the amplitude table has to follow to the same cell.
    QCOMPARE(developer.amplitudeTable()->currentRow(), row);
    QCOMPARE(developer.amplitudeTable()->currentColumn(), column);

    // A second equal frame leaves the average at the same value, so it can be checked without
    // knowing how many frames it spans.
    developer.rampFrame();
    QCOMPARE(developer.panelText("lDistanceAverage"), QStringLiteral("%1.0 mm").arg(1000 + 10 * index));
}

void TestDeveloper3D::amplitudeClickLogsItsIndex()
{
    Developer developer(5);
    developer.settings.setPixelInfoShown(true);
    developer.showAndWait();
    developer.rampFrame();

    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    // Row 1 of 5 is y = 3, so the pixel is 3 * 5 + 3 = 18 and its amplitude 100 + 18 = 118.
    developer.click(developer.amplitudeTable(), 1, 3);
    qInstallMessageHandler(previous);

    QCOMPARE(capturedLines,
             (QStringList{"mCurrentColumn: 3 MAX_ROWINDEX5_5-mCurrentRow: 3",
                          "ui->lHeader->setText(str): Pixel xy:  3, 3", "int l = 18"}));
    QCOMPARE(developer.panelText("lAmplitude"), QStringLiteral("118 LSB"));
    QCOMPARE(developer.distanceTable()->currentRow(), 1);
    QCOMPARE(developer.distanceTable()->currentColumn(), 3);
}

void TestDeveloper3D::secondClickDeselectsOnlyWhilePanelShown()
{
    Developer developer(8);
    developer.showAndWait();
    developer.rampFrame();
    QSignalSpy checked(developer.view.get(), &WidgetDeveloper3D::checkInfoDistance);

    // Without the panel a second click on the same cell does not take the selection back, so the
    // second signal still carries true.
    developer.click(developer.distanceTable(), 3, 4);
    developer.click(developer.distanceTable(), 3, 4);
    QCOMPARE(checked.count(), 2);
    QCOMPARE(checked.last().first().toBool(), true);

    developer.view->showPixelInfo(true);
    QVERIFY(QTest::qWaitForWindowExposed(developer.panel()));
    // From here the spy counts the third click alone, which lands on the cell already selected and
    // now takes the selection away.
    checked.clear();
    developer.click(developer.distanceTable(), 3, 4);
    QCOMPARE(checked.count(), 1);
    QCOMPARE(checked.first().first().toBool(), false);
    QVERIFY(!developer.distanceTable()->item(3, 4)->isSelected());

    // Nothing is stored now, so showing the panel again picks the default cell.
    developer.view->showPixelInfo(false);
    developer.view->showPixelInfo(true);
    QCOMPARE(developer.distanceTable()->currentRow(), 2);
    QCOMPARE(developer.distanceTable()->currentColumn(), 2);
}

void TestDeveloper3D::defaultCellOfThePanel_data()
{
    // The default cell is row 2, column 2, limited to n - 1. In the 8x8 view that is y = 5, so
    // pixel 5 * 8 + 2 = 42 with 1420 mm; in the 2x2 view it becomes row 1, column 1, which is
    // pixel 1 with 1010 mm.
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("distance");

    QTest::newRow("1x1 is clamped") << 1 << 0 << "Pixel xy:  0, 0"
                                    << "1000 mm";
    QTest::newRow("2x2 is clamped") << 2 << 1 << "Pixel xy:  1, 0"
                                    << "1010 mm";
    QTest::newRow("3x3") << 3 << 2 << "Pixel xy:  2, 0"
                         << "1020 mm";
    QTest::newRow("8x8") << 8 << 2 << "Pixel xy:  2, 5"
                         << "1420 mm";
}

void TestDeveloper3D::defaultCellOfThePanel()
{
    QFETCH(int, n);
    QFETCH(int, cell);
    Developer developer(n);
    developer.settings.setPixelInfoShown(true);
    developer.showAndWait();

    developer.view->showPixelInfo(true);
    QVERIFY(QTest::qWaitForWindowExposed(developer.panel()));

    for (QTableWidget* table : {developer.distanceTable(), developer.amplitudeTable()}) {
        QCOMPARE(table->currentRow(), cell);
        QCOMPARE(table->currentColumn(), cell);
        QVERIFY(table->item(cell, cell)->isSelected());
    }
    QTEST(developer.panelText("lHeader"), "header");
    // The cell is chosen before a frame arrives, so the panel must pick up its distance from the
    // next frame.
    developer.rampFrame();
    QTEST(developer.panelText("lDistance"), "distance");
}

void TestDeveloper3D::hidingThePanelKeepsTheCell()
{
    Developer developer(8);
    developer.settings.setPixelInfoShown(true);
    developer.showAndWait();
    developer.rampFrame();
    developer.click(developer.distanceTable(), 0, 7);
    developer.view->showPixelInfo(true);
    QSignalSpy checked(developer.view.get(), &WidgetDeveloper3D::checkInfoDistance);

    // Closing the window must be reported as false, so that whoever controls the panel learns of
    // it.
    developer.panel()->close();
    QCOMPARE(checked.count(), 1);
    QCOMPARE(checked.first().first().toBool(), false);

    developer.view->showPixelInfo(false);
    QVERIFY(!developer.distanceTable()->item(0, 7)->isSelected());
    developer.view->showPixelInfo(true);
    // The selection is gone while the panel is hidden, but the cell is remembered and selected
    // again, unlike after a second click, which forgets it.
    QVERIFY(developer.distanceTable()->item(0, 7)->isSelected());
    developer.rampFrame();
    // Top right is pixel 63: 1000 + 10 * 63 = 1630.
    QCOMPARE(developer.panelText("lDistance"), QStringLiteral("1630 mm"));
}

void TestDeveloper3D::plotStyles()
{
    Developer developer(4);
    const auto style = [&](int layoutIndex) {
        return developer.plot(layoutIndex)->findChild<Qwt3D::SurfacePlot*>()->plotStyle();
    };
    QCOMPARE(style(0), Qwt3D::FILLEDMESH);
    QCOMPARE(style(1), Qwt3D::FILLEDMESH);

    developer.view->findChild<QRadioButton*>("rbDistanceColumns")->click();
    QCOMPARE(style(0), Qwt3D::USER);
    // The two pairs of buttons are independent: columns for distance leave the amplitude plot a
    // surface.
    QCOMPARE(style(1), Qwt3D::FILLEDMESH);
    developer.view->findChild<QRadioButton*>("rbAmplitudeColumns")->click();
    QCOMPARE(style(1), Qwt3D::USER);
    // Hands in a frame while both plots are in column style, to take that path as well.
    developer.rampFrame();

    developer.view->findChild<QRadioButton*>("rbDistanceSurface")->click();
    developer.view->findChild<QRadioButton*>("rbAmplitudeSurface")->click();
    QCOMPARE(style(0), Qwt3D::FILLEDMESH);
    QCOMPARE(style(1), Qwt3D::FILLEDMESH);
}

void TestDeveloper3D::rangeBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("entered");
    QTest::addColumn<int>("stored");

    // A limit that would meet or pass its partner is stored one step short of it: minimum 2500
    // against a maximum of 2000 becomes 1999, maximum 100 against a minimum of 100 becomes 101.
    QTest::newRow("min distance above max") << "sbMinDistance" << 2500 << 1999;
    QTest::newRow("max distance at min") << "sbMaxDistance" << 100 << 101;
    QTest::newRow("min amplitude at max") << "sbMinAmplitude" << 8000 << 7999;
    QTest::newRow("max amplitude below min") << "sbMaxAmplitude" << -5 << 1;
    QTest::newRow("plain value") << "sbMaxDistance" << 3000 << 3000;
}

void TestDeveloper3D::rangeBoxes()
{
    QFETCH(QString, box);
    QFETCH(int, entered);
    Developer developer(8);
    developer.settings.dist.setMaxAmplitude(8000);
    QSpinBox* spinBox = developer.view->findChild<QSpinBox*>(box);

    spinBox->setValue(entered);

    const SettingsDistance& dist = developer.settings.dist;
    const QMap<QString, int> stored = {{"sbMinDistance", dist.minDistance()},
                                       {"sbMaxDistance", dist.maxDistance()},
                                       {"sbMinAmplitude", dist.minAmplitude()},
                                       {"sbMaxAmplitude", dist.maxAmplitude()}};
    QTEST(stored.value(box), "stored");
    // The box itself must show the corrected value too, or it would differ from what is in force.
    QTEST(spinBox->value(), "stored");
}

void TestDeveloper3D::lockedFields()
{
    Developer developer(2);
    developer.settings.setFieldsLocked(true);
    for (const char* name : {"sbMinDistance", "sbMaxDistance", "sbMinAmplitude", "sbMaxAmplitude"})
        QVERIFY2(developer.view->findChild<QSpinBox*>(name)->isReadOnly(), name);
    developer.settings.setFieldsLocked(false);
    QVERIFY(!developer.view->findChild<QSpinBox*>("sbMinDistance")->isReadOnly());
}

void TestDeveloper3D::temperature()
{
    Developer developer(8);
    // Temperatures come in hundredths of a degree and are shown with one decimal: 2512 reads 25.1
    // and -150 reads -1.5. The panel is filled although this test shows neither window.
    developer.view->updateTemperature(2512);
    QCOMPARE(developer.panelText("lTemperature"), QString::fromUtf8("Temperature:   25.1 C\u00b0"));
    developer.view->updateTemperature(-150);
    QCOMPARE(developer.panelText("lTemperature"), QString::fromUtf8("Temperature:   -1.5 C\u00b0"));
}

void TestDeveloper3D::frameKeepsTheLoopGoing()
{
    Developer developer(6);
    QSignalSpy ready(&developer.settings, &Settings::ready);
    developer.rampFrame();
    QCOMPARE(ready.count(), 0);
    developer.settings.start();
    // Drops whatever start() has sent, so that the count is that of the frame alone.
    ready.clear();
    developer.rampFrame();
    QCOMPARE(ready.count(), 1);
}

// While acquisition runs, the tables take their turn with the two plots after a frame request; the stop shows the
// last frame.
void TestDeveloper3D::tablesFollowTheLoopWhileRunning()
{
    Developer developer(8);
    developer.settings.start();
    std::vector<uint32_t> distance(64, 10000), amplitude(64, 500);
    developer.frame(distance.data(), amplitude.data(), 64);
    QTableWidget* table = developer.distanceTable();
    const QString firstCell = table->item(0, 0)->text();
    // The frame is in, but while running the tables put off their update, so the cell must not
    // show it yet.
    QVERIFY(firstCell != QString("1000"));
    int requests = 0;
    // Each round plays a frame request and lets the event loop do the work put off. Tables and two
    // plots share the turns, so the tables must have come up within three rounds.
    while (table->item(0, 0)->text() == firstCell && requests < 3) {
        developer.settings.readyTemperatureIfRunning();
        QCoreApplication::processEvents();
        ++requests;
    }
    QCOMPARE(table->item(0, 0)->text(), QString("1000"));

    distance.assign(64, 20000);
    developer.frame(distance.data(), amplitude.data(), 64);
    // The second frame is also held back; stopping then writes it without a turn of the event
    // loop.
    QCOMPARE(table->item(0, 0)->text(), QString("1000"));
    developer.settings.stop();
    QCOMPARE(table->item(0, 0)->text(), QString("2000"));
}

void TestDeveloper3D::resizeFillsTablesAndStoresGeometry()
{
    QFETCH(int, n);
    Developer developer(n);
    developer.showAndWait();

    developer.view->resize(1300, 900);
    // The resize event arrives through the event loop, so the first value is waited for; the
    // others are stored with it.
    QTRY_COMPARE(developer.settings.windows.developerWidth(), 1300);
    QCOMPARE(developer.settings.windows.developerHeight(), 900);
    QCOMPARE(developer.settings.windows.developerPosX(), developer.view->geometry().x());
    QCOMPARE(developer.settings.windows.developerPosY(), developer.view->geometry().y());

    QTableWidget* table = developer.amplitudeTable();
    // Over 600 pixels the font is 14 point, from 300 to 600 it is 10, below that 6.
    const int expectedFont = table->width() > 600 ? 14 : (table->width() >= 300 ? 10 : 6);
    QCOMPARE(table->item(0, 0)->font().pointSize(), expectedFont);
    QCOMPARE(table->item(0, 0)->font().family(), QStringLiteral("Arial"));
    if (n < 8) {
        const QHeaderView* header = table->horizontalHeader();
        QCOMPARE(header->length(), header->width());
        QCOMPARE(table->verticalHeader()->length(), table->verticalHeader()->height());
    } else {
        // An eighth of the width beside the vertical header, less half a pixel and cut to whole
        // pixels: 640 - 24 = 616 gives 77 - 0.5, so 76.
        QCOMPARE(table->columnWidth(0), int((table->width() - table->verticalHeader()->width()) * 0.125 - 0.5));
    }
}

// At the first showing, and after a resize, every cell is in sight.
void TestDeveloper3D::tablesFitWithoutScrollBars()
{
    QFETCH(int, n);
    Developer developer(n);
    developer.view->setGeometry(20, 40, 1047, 640);
    developer.showAndWait();
    const auto fits = [&developer] {
        for (QTableWidget* table : {developer.distanceTable(), developer.amplitudeTable()}) {
            if (table->horizontalScrollBar()->isVisible() || table->verticalScrollBar()->isVisible())
                return false;
        }
        return true;
    };
    // Column widths settle while events are handled, so the check is repeated until it holds or
    // times out.
    QTRY_VERIFY(fits());
    developer.view->resize(developer.view->width() + 300, developer.view->height() + 200);
    QTRY_VERIFY(fits());
}

// The program's style sheet, as main() sets it, for as long as a test runs.
struct ProgramStyleSheet
{
    ProgramStyleSheet()
    {
        initResources();
        QFile file(":/stylesheets/main.qss");
        if (file.open(QIODevice::ReadOnly))
            qApp->setStyleSheet(QString::fromLatin1(file.readAll()));
    }
    // The sheet applies to the whole application, so it is taken off for the tests that follow.
    // Declare the object before the view, so that it outlasts it.
    ~ProgramStyleSheet() { qApp->setStyleSheet(QString()); }
};

// The text an item view shows in a cell: it elides what does not fit inside the cell (the section less its grid
// line) less the style's text margin on either side.
QString shownText(const QTableWidget* table, const QTableWidgetItem* item)
{
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const int width = table->visualItemRect(item).width() - 2 * margin;
    // Returns the text unchanged when it fits, so comparing it with the item's text tells whether
    // something was cut.
    return QFontMetrics(item->font()).elidedText(item->text(), Qt::ElideRight, width);
}

void TestDeveloper3D::everyCellShowsItsWholeValue_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<bool>("keepsRuleFont");

    // The last column says whether the font set by the table width must be kept. At 818 the 8x8
    // table has to go smaller, while 5x5 at the same size has wider cells and keeps it.
    QTest::newRow("8x8 at its form's size") << 8 << QSize(1047, 536) << true;
    QTest::newRow("8x8 at the default configuration's size") << 8 << QSize(818, 718) << false;
    QTest::newRow("8x8 with the narrowest 10-point table") << 8 << QSize(805, 718) << false;
    QTest::newRow("8x8 with the narrowest 14-point table") << 8 << QSize(1106, 718) << true;
    QTest::newRow("5x5 at the default configuration's size") << 5 << QSize(818, 718) << true;
}

// Four-digit distances and amplitudes, and the codes, are readable in every cell: the font of the width rule
// is kept where they fit in it, else it is made smaller.
void TestDeveloper3D::everyCellShowsItsWholeValue()
{
    QFETCH(int, n);
    QFETCH(QSize, windowSize);
    QFETCH(bool, keepsRuleFont);
    const ProgramStyleSheet styleSheet;
    Developer developer(n);
    developer.view->resize(windowSize);
    developer.showAndWait();
    QTRY_COMPARE(developer.view->size(), windowSize);

    std::vector<uint32_t> distance(size_t(n * n)), amplitude(size_t(n * n));
    for (int k = 0; k < n * n; ++k) {
        // Keeps every number at four digits: distances run from 8888 mm up to 8951 and amplitudes
        // from 8888 down to 8825 in the 8x8 view.
        distance[k] = 88880 + 10 * uint32_t(k);
        amplitude[k] = 8888 - uint32_t(k);
    }
    distance[0] = ViewRules::SaturationCode;
    distance[1 % (n * n)] = ViewRules::LowAmplitudeCode;
    developer.frame(distance.data(), amplitude.data(), n * n);

    for (QTableWidget* table : {developer.distanceTable(), developer.amplitudeTable()}) {
        for (int row = 0; row < n; ++row) {
            for (int column = 0; column < n; ++column) {
                const QTableWidgetItem* item = table->item(row, column);
                QVERIFY(!item->text().isEmpty());
                QCOMPARE(shownText(table, item), item->text());
            }
        }
    }
    const QFont font = developer.amplitudeTable()->item(0, 0)->font();
    QCOMPARE(font.family(), QStringLiteral("Arial"));
    // Where the rule font is not kept, the check above that no text is cut has to be enough; no
    // size is fixed for it.
    if (keepsRuleFont)
        QCOMPARE(font.pointSize(), ViewRules::cellFontPointSize(developer.amplitudeTable()->width()));
}

// Numbers of two to four digits on colours across the map, and the three codes.
void mixedFrame(Developer& developer)
{
    const int pixels = developer.n * developer.n;
    std::vector<uint32_t> distance(static_cast<size_t>(pixels)), amplitude(static_cast<size_t>(pixels));
    // In the 8x8 view the distances reach 900 + 271 * 63 = 17973, or 1797 mm, and the amplitudes
    // 20 + 131 * 63 = 8273.
    for (int k = 0; k < pixels; ++k) {
        distance[k] = uint32_t(900 + 271 * k);
        amplitude[k] = uint32_t(20 + 131 * k);
    }
    distance[0] = ViewRules::SaturationCode;
    // The remainders keep small grids in bounds; where two codes meet on one pixel, the later one
    // stays.
    distance[size_t(1 % pixels)] = ViewRules::LowAmplitudeCode;
    distance[size_t(2 % pixels)] = ViewRules::AdcOverflowCode;
    developer.frame(distance.data(), amplitude.data(), pixels);
}

QImage pictureOf(QWidget* widget)
{
    // One fixed format without alpha, so that two pictures differ only in what was painted.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void TestDeveloper3D::cellsLookAsTheStylePaintsThem_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("elided");

    QTest::newRow("8x8 at the default configuration's size") << 8 << QSize(818, 718) << false << false;
    QTest::newRow("8x8 in the smallest cell font") << 8 << QSize(700, 900) << false << false;
    QTest::newRow("8x8 at its smallest, texts elided") << 8 << QSize(544, 319) << false << true;
    QTest::newRow("8x8 with a selected pixel") << 8 << QSize(818, 718) << true << false;
    QTest::newRow("3x3 at the form's size") << 3 << QSize(1047, 536) << false << false;
}

// The tables draw their cells and the grid lines between them themselves, to the pixel as the style draws them.
void TestDeveloper3D::cellsLookAsTheStylePaintsThem()
{
    QFETCH(int, n);
    QFETCH(QSize, windowSize);
    QFETCH(bool, selected);
    QFETCH(bool, elided);
    const ProgramStyleSheet styleSheet;
    Developer developer(n);
    developer.view->resize(windowSize);
    developer.showAndWait();
    QTRY_COMPARE(developer.view->size(), windowSize);
    mixedFrame(developer);
    // With no cell chosen yet, showing the panel selects the default cell, which gives a selected
    // cell to paint.
    if (selected)
        developer.view->showPixelInfo(true);

    const QList<QTableWidget*> tables = {developer.distanceTable(), developer.amplitudeTable()};
    // Pixel 2 carries the overflow code. Whether its text is cut must match the row, or the window
    // size would no longer produce the state to be tested.
    const QTableWidgetItem* widest = tables[0]->item(n - 1, 2 % n);
    QCOMPARE(shownText(tables[0], widest) != widest->text(), elided);
    QList<QImage> shown;
    for (QTableWidget* table : tables)
        shown.append(pictureOf(table));
    for (int i = 0; i < tables.size(); ++i) {
        // Plain Qt takes over the cells and the grid, and the same table is grabbed again. The
        // delegate gets the table as parent because setItemDelegate() does not take ownership.
        tables[i]->setItemDelegate(new QStyledItemDelegate(tables[i]));
        tables[i]->setGridStyle(Qt::SolidLine);
        QCOMPARE(shown[i], pictureOf(tables[i]));
    }
}

// Frames that change some cells repaint them with their grid lines: the screen shows what a whole new picture
// of the tables would.
void TestDeveloper3D::changedCellsLeaveNoStalePixels()
{
    const ProgramStyleSheet styleSheet;
    Developer developer(8);
    developer.view->setGeometry(0, 0, 818, 718);
    developer.showAndWait();
    // What the window holds to show, read from its backing store: the screen itself is shared with the other test
    // programs, whose windows may cover this one.
    const auto onScreen = [&developer](QTableWidget* table) {
        // Works where the backing store paints into a QImage; elsewhere an empty picture comes
        // back, and the comparison fails.
        const auto* shown = dynamic_cast<const QImage*>(developer.view->backingStore()->paintDevice());
        if (!shown)
            return QImage();
        // The store covers the entire window, so the table's place in it has to be cut out.
        const QPoint at = table->mapTo(developer.view.get(), QPoint(0, 0));
        return shown->copy(QRect(at, table->size())).convertToFormat(QImage::Format_RGB32);
    };

    mixedFrame(developer);
    // Every cell changes, then a few cells far apart while the cells between them stay.
    for (int far : {0, 1, 7}) {
        std::vector<uint32_t> distance(64), amplitude(64);
        for (int k = 0; k < 64; ++k) {
            distance[k] = uint32_t(10000 + 100 * k);
            amplitude[k] = uint32_t(500 + k);
        }
        // Each pass puts the odd value elsewhere: from 0 to 1, distance pixels 0 and 1 and
        // amplitude pixels 63 and 62 change; from 1 to 7, pixels 1 and 7, and 62 and 56.
        distance[size_t(far)] = 30000;
        amplitude[size_t(63 - far)] = 7000;
        developer.frame(distance.data(), amplitude.data(), 64);
        // Repainting runs through events, hence the retry; pictureOf() draws the table afresh as
        // the reference.
        for (QTableWidget* table : {developer.distanceTable(), developer.amplitudeTable()})
            QTRY_COMPARE(onScreen(table), pictureOf(table));
    }
}

void TestDeveloper3D::moveStoresNothing()
{
    Developer developer(8);
    developer.showAndWait();
    SettingsWindows& windows = developer.settings.windows;
    // Marker values: had the move been stored, they would be overwritten.
    windows.setDeveloperPosX(-1);
    windows.setDeveloperWidth(0);

    const QPoint target = developer.view->geometry().topLeft() + QPoint(40, 30);
    // move() takes the position with the window frame and geometry() leaves the frame out, but the
    // offset is the same for both.
    developer.view->move(developer.view->pos() + QPoint(40, 30));
    QTRY_COMPARE(developer.view->geometry().topLeft(), target);

    QCOMPARE(windows.developerPosX(), -1);
    QCOMPARE(windows.developerWidth(), 0);
}

void TestDeveloper3D::geometryIsRestored()
{
    Developer developer(5);
    const QRect before = developer.view->geometry();
    SettingsWindows& windows = developer.settings.windows;
    windows.setDeveloperPosX(30);
    windows.setDeveloperPosY(40);
    // A width of 0 counts as nothing stored, so position and height are ignored too.
    windows.setDeveloperWidth(0);
    windows.setDeveloperHeight(500);
    developer.settings.notifyConfigLoaded();
    QCOMPARE(developer.view->geometry(), before);

    windows.setDeveloperWidth(900);
    developer.settings.notifyConfigLoaded();
    // With a width above 0 all four values are applied together.
    QCOMPARE(developer.view->geometry(), QRect(30, 40, 900, 500));
}

void TestDeveloper3D::showsFramesOfTheSimulatedModule_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("3x3") << 3;
    QTest::newRow("5x5") << 5;
    QTest::newRow("8x8") << 8;
}

// Frames of the simulated imager, with its valid pixel region set to the view's field, through the
// real device link and acquisition loop; the 8 by 8 picture goes to the screenshots folder.
void TestDeveloper3D::showsFramesOfTheSimulatedModule()
{
    QFETCH(int, n);
    SimulatedAcquisition acquisition(SimulatedModule::Product::Imager);
    // The region has to match the view, since a frame of another size would not fill an n by n
    // table.
    acquisition.module().setValidPixelRegion(uint8_t(n), uint8_t(n));
    QVERIFY(acquisition.open());
    Settings& settings = acquisition.settings();
    settings.setPixelInfoShown(true);
    std::unique_ptr<WidgetDeveloper3D> view(newView(n, &settings));
    view->setGeometry(20, 40, 1047, 640);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));

    std::vector<uint32_t> distance, amplitude;
    // Connected before the view, so the copies and the tables are filled by the same frame. The
    // arrays are copied, as the checks come long after the signal.
    connect(&acquisition.device(), &ComLib::Communication_IF::receivedDistanceAmplitude, view.get(),
            [&](const uint32_t* distances, const uint32_t* amplitudes, uint count) {
                distance.assign(distances, distances + count);
                amplitude.assign(amplitudes, amplitudes + count);
            });
    connect(&acquisition.device(), &ComLib::Communication_IF::receivedDistanceAmplitude, view.get(),
            &WidgetDeveloper3D::getDistanceAmplitude);
    QVERIFY(acquisition.acquire(2));

    auto* table = view->findChild<QTableWidget*>("tableWidgetDistance");
    const int middle = n / 2;
    const QRect cell = table->visualItemRect(table->item(middle, middle));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    view->showPixelInfo(true);
    InfoDistance* panel = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        panel = panel ? panel : qobject_cast<InfoDistance*>(widget);
    panel->move(view->frameGeometry().right() + 10, 40);
    QVERIFY(acquisition.acquire(6));

    QCOMPARE(int(distance.size()), n * n);
    auto* amplitudes = view->findChild<QTableWidget*>("tableWidgetAmplitude");
    WidgetPointCloud* distancePlot =
        qobject_cast<WidgetPointCloud*>(view->findChild<QLayout*>("hLayoutDistance")->itemAt(0)->widget());
    int plotted = 0;
    for (int k = 0; k < n * n; ++k) {
        const ViewRules::Cell at = ViewRules::cellOfPixel(k, n);
        QCOMPARE(table->item(at.row, at.column)->text(), ViewRules::distanceCellText(int(distance[k])));
        QCOMPARE(amplitudes->item(at.row, at.column)->text(), ViewRules::amplitudeCellText(int(amplitude[k])));
        // The 0.1 mm range 1000..20000 is spread over 0..10, so 10500 gives 5. Pixels at or beyond
        // an end are left out, codes among them.
        const double height = (double(distance[k]) - 1000) * 10 / 19000;
        if (height > 0 && height < 10) {
            QCOMPARE(distancePlot->height(k % n, k / n), height);
            ++plotted;
        }
    }
    // Without this the test would pass if each pixel had been left out.
    QVERIFY(plotted > 0);
    // For n = 8 the middle cell is row 4, column 4, which is y = 3 and pixel 3 * 8 + 4 = 28.
    const int selected = ViewRules::pixelIndexOfCell(middle, middle, n);
    QCOMPARE(panel->findChild<QLabel*>("lHeader")->text(), ViewRules::pixelCaption(middle, middle, n));
    const int selectedMm = distanceToMmRounded(distance[selected]);
    // Larger values are codes, which the panel need not show as a distance in mm.
    if (selectedMm <= 30000)
        QCOMPARE(panel->findChild<QLabel*>("lDistance")->text(), QStringLiteral("%1 mm").arg(selectedMm));

    if (n == 8) {
        const QString path = saveScreenshot(QList<QWidget*>{view.get(), panel}, "WidgetDeveloper3D_simulated.png");
        if (!path.isEmpty())
            qInfo("screenshot: %s", qPrintable(path));
    }
}

// Fonts at the screen's own DPI, as the program draws them: QTEST_MAIN would draw them at 96 DPI.
int main(int argc, char* argv[])
{
    // The application object must exist before a widget is made, and the result of qExec(), the
    // number of failures, becomes the exit code.
    QApplication application(argc, argv);
    TestDeveloper3D test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_developer3d.moc"
