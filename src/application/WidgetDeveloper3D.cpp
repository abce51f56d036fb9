/*
 * Shows the frames of an imager as two tables of numbers and two 3D plots, for distance and
 * amplitude, with a panel for one selected pixel. getDistanceAmplitude works out values and
 * colours, hands them to the plots and the panel, and keeps the cells for drawNewFrame to paint.
 * Frame arrays and table items are ordered by pixel, and ViewRules converts between that index and
 * the table cell. Both tables and the panel share one selection, mCurrentRow and mCurrentColumn,
 * with -1 for none.
 */
#include "WidgetDeveloper3D.h"

#include "DeveloperCellDelegate.h"
#include "DeveloperForm.h"
#include "InfoDistance.h"
#include "Settings.h"
#include "ViewRules.h"
#include "WidgetPointCloud.h"
#include "WindowPlacement.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace {

constexpr int FullGridSize = 8;
constexpr int PanelAmplitudeLimit = 2870;
constexpr Qt::Alignment CellAlignment = Qt::AlignHCenter | Qt::AlignVCenter;

WidgetPointCloud* newFullPlot(Settings* settings, int mode)
{
    return new WidgetPointCloud(settings, mode, nullptr);
}

QStringList headerLabels(int gridSize, bool descending)
{
    QStringList labels;
    for (int i = 0; i < gridSize; ++i)
        labels.append(QString::number(descending ? gridSize - 1 - i : i));
    return labels;
}

}

WidgetDeveloper3D::WidgetDeveloper3D(Settings* settings, QWidget* parent)
    : WidgetDeveloper3D(settings, parent, FullGridSize, staticMetaObject.className(), &newFullPlot)
{
}

// Grid size and plot factory come from the caller, so the same code serves the full grid and
// smaller ones. The steps depend on each other: the plots and the panel must exist before
// connectSignals connects them and applyStoredRanges sets their limits.
WidgetDeveloper3D::WidgetDeveloper3D(Settings* settings, QWidget* parent, int gridSize, const char* className,
                                     PlotFactory newPlot)
    : QWidget(parent), FrameDrawQueue::View(settings), mGridSize(gridSize), ui(new DeveloperForm), settings(settings)
{
    ui->setupUi(this, className, mGridSize);
    setWindowTitle(QStringLiteral("Kestrova TM5570 TOF Imager"));
    setUpTables();

    distancePlot = newPlot(settings, 0);
    ui->hLayoutDistance->addWidget(distancePlot);
    colorMap = distancePlot->getColorVector();
    amplitudePlot = newPlot(settings, 1);
    ui->hLayoutAmplitude->addWidget(amplitudePlot);
    colorMap = amplitudePlot->getColorVector();

    // The handlers of these buttons set the style of the plots, so the clicks have to follow the
    // plots' creation.
    ui->rbDistanceSurface->click();
    ui->rbAmplitudeSurface->click();

    // Created without a parent, so that it is a window of its own; the destructor therefore has to
    // delete it.
    infoDistance = new InfoDistance(nullptr);
    infoDistance->setResetHintHidden(true);
    mCurrentRow = -1;
    mCurrentColumn = -1;

    connectSignals();
    configLoaded();
    applyStoredRanges();
    placeCells();
}

WidgetDeveloper3D::~WidgetDeveloper3D()
{
    delete infoDistance;
    delete ui;
}

bool WidgetDeveloper3D::isSubField() const
{
    return mGridSize < FullGridSize;
}

void WidgetDeveloper3D::setUpTables()
{
    if (isSubField()) {
        // Fewer than eight sections share the whole table.
        for (QTableWidget* table : {ui->tableWidgetAmplitude, ui->tableWidgetDistance}) {
            table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
            table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        }
    }
    // Setting a delegate does not hand over ownership, so this widget is its parent and one
    // delegate can serve both tables.
    auto* cellDelegate = new DeveloperCellDelegate(this);
    for (QTableWidget* table : {ui->tableWidgetDistance, ui->tableWidgetAmplitude}) {
        // The grid keeps its place between the cells; the delegate draws its lines with each cell.
        table->setItemDelegate(cellDelegate);
        table->setGridStyle(Qt::NoPen);
        table->setColumnCount(mGridSize);
        table->setRowCount(mGridSize);
        for (QWidget* sized : {static_cast<QWidget*>(table), static_cast<QWidget*>(table->verticalHeader()),
                               static_cast<QWidget*>(table->horizontalHeader())})
            sized->installEventFilter(this);
    }
}

void WidgetDeveloper3D::connectSignals()
{
    connect(ui->tableWidgetDistance, &QTableWidget::cellClicked, this, &WidgetDeveloper3D::cellDistanceClicked);
    connect(ui->tableWidgetAmplitude, &QTableWidget::cellClicked, this, &WidgetDeveloper3D::cellAmplitudeClicked);
    const SettingsDistance* dist = &settings->dist;
    connect(dist, &SettingsDistance::minDistanceChanged, distancePlot, &WidgetPointCloud::setMinZMM);
    connect(dist, &SettingsDistance::maxDistanceChanged, distancePlot, &WidgetPointCloud::setMaxZMM);
    connect(dist, &SettingsDistance::minAmplitudeChanged, amplitudePlot, &WidgetPointCloud::setMinZ);
    connect(dist, &SettingsDistance::maxAmplitudeChanged, amplitudePlot, &WidgetPointCloud::setMaxZ);
    connect(dist, &SettingsDistance::minDistanceMMChanged, ui->sbMinDistance, &QSpinBox::setValue);
    connect(dist, &SettingsDistance::maxDistanceMMChanged, ui->sbMaxDistance, &QSpinBox::setValue);
    connect(dist, &SettingsDistance::minAmplitudeChanged, ui->sbMinAmplitude, &QSpinBox::setValue);
    connect(dist, &SettingsDistance::maxAmplitudeChanged, ui->sbMaxAmplitude, &QSpinBox::setValue);
    connect(settings, SIGNAL(configLoaded()), this, SLOT(configLoaded()));
    connect(settings, SIGNAL(fieldsLocked(bool)), this, SLOT(lockFields(bool)));
    connect(infoDistance, &InfoDistance::showInfoDistance, this, &WidgetDeveloper3D::showInfoDistance);
}

void WidgetDeveloper3D::applyStoredRanges()
{
    const SettingsDistance& dist = settings->dist;
    // Limits are stored in millimetres, while the plots and frames count in tenths: 1500 becomes
    // 15000. Amplitudes need no conversion.
    distancePlot->setMinZMM(dist.minDistance() * 10);
    distancePlot->setMaxZMM(dist.maxDistance() * 10);
    amplitudePlot->setMinZ(dist.minAmplitude());
    amplitudePlot->setMaxZ(dist.maxAmplitude());

    ui->sbMinDistance->setValue(dist.minDistance());
    ui->sbMaxDistance->setValue(dist.maxDistance());
    ui->sbMinAmplitude->setValue(dist.minAmplitude());
    ui->sbMaxAmplitude->setValue(dist.maxAmplitude());
}

void WidgetDeveloper3D::placeCells()
{
    for (int row = mGridSize - 1; row >= 0; --row) {
        for (int column = 0; column < mGridSize; ++column) {
            const int k = ViewRules::pixelIndexOfCell(row, column, mGridSize);
            distanceItems[k].setTextAlignment(CellAlignment);
            amplitudeItems[k].setTextAlignment(CellAlignment);
            // The tables get pointers into this widget's own arrays. Changing element k thus
            // changes its cell directly, and the elements must stay where they are in memory while
            // the tables use them.
            ui->tableWidgetDistance->setItem(row, column, &distanceItems[k]);
            ui->tableWidgetAmplitude->setItem(row, column, &amplitudeItems[k]);
        }
    }
    for (QTableWidget* table : {ui->tableWidgetDistance, ui->tableWidgetAmplitude}) {
        table->setVerticalHeaderLabels(headerLabels(mGridSize, true));
        table->setHorizontalHeaderLabels(headerLabels(mGridSize, false));
    }
}

// Takes one frame in pixel order. Plots and panel get their data here, while the table cells are
// only recorded, since painting them is left to drawNewFrame.
void WidgetDeveloper3D::getDistanceAmplitude(const uint32_t* distance, const uint32_t* amplitude, uint size)
{
    const int filterMin = settings->filter.minAmplitude();
    const int ampMin = settings->dist.minAmplitude();
    const int ampMax = settings->dist.maxAmplitude();
    const int distMin = settings->dist.minDistance() * 10;
    const int distMax = settings->dist.maxDistance() * 10;
    // The count is bounded by the frame, the arrays and the grid: 64 values on a grid of 4 use 16.
    // The unsigned minimum comes first, so that a huge size cannot turn negative in the cast.
    const int pixels = std::min<int>(int(std::min<uint>(size, MaxPixels)), mGridSize * mGridSize);
    uint32_t selectedDistance = 0;
    uint32_t selectedAmplitude = 0;
    // Without a selection the index is -1, which no pixel matches, and the panel is fed zeros.
    const int selectedPixel = mCurrentRow < 0 || mCurrentColumn < 0
        ? -1
        : ViewRules::pixelIndexOfCell(mCurrentRow, mCurrentColumn, mGridSize);

    for (int k = 0; k < pixels; ++k) {
        const int d = static_cast<int>(distance[k]);
        const int a = static_cast<int>(amplitude[k]);
        // The panel gets the reading itself, even where the plot shows 0 because the pixel is
        // filtered out or outside the limits.
        if (k == selectedPixel) {
            selectedDistance = distance[k];
            selectedAmplitude = amplitude[k];
        }
        const ViewRules::ShownPixel shownDistance =
            ViewRules::shownDistance(colorMap, d, a, filterMin, distMin, distMax);
        distCopy[k] = shownDistance.plotted;
        const ViewRules::ShownPixel shownAmplitude = ViewRules::shownAmplitude(colorMap, a, ampMin, ampMax);
        ampCopy[k] = shownAmplitude.plotted;
        // The cell keeps the raw values for its text and takes just the colours from the plotted
        // ones, so an out-of-range distance can still be read in the table.
        shownCells[k] = {d, a, ViewRules::cellBackground(shownDistance.color),
                         ViewRules::cellBackground(shownAmplitude.color)};
    }
    shownCellCount = pixels;
    // Cells and count are complete before the frame is announced, because drawNewFrame reads both.
    frameArrived();

    distancePlot->setData(distCopy, uint(pixels));
    amplitudePlot->setData(ampCopy, uint(pixels));

    if (settings->isPixelInfoShown()) {
        infoDistance->addDistance(distanceToMmRounded(selectedDistance));
        infoDistance->addAmplitude(static_cast<int>(selectedAmplitude), PanelAmplitudeLimit);
    }
    settings->readyIfRunning();
}

void WidgetDeveloper3D::drawNewFrame(bool)
{
    // A repaint clipped to more than one rectangle fills each cell line by line: the cells that changed are
    // repainted as the one rectangle around them, not each on its own as the tables' model would have them.
    QRect changedDistances;
    QRect changedAmplitudes;
    // While the models are blocked, setText and setBackground do not reach the views, so the
    // update calls at the end have to ask for the repaint. The blockers release the models when
    // the method returns.
    const QSignalBlocker distanceModel(ui->tableWidgetDistance->model());
    const QSignalBlocker amplitudeModel(ui->tableWidgetAmplitude->model());
    for (int k = 0; k < shownCellCount; ++k) {
        const ShownCell& cell = shownCells[k];
        // The inverse of the index used in placeCells, so the rectangle belongs to the cell that
        // holds item k.
        const ViewRules::Cell place = ViewRules::cellOfPixel(k, mGridSize);
        if (showCell(distanceItems[k], ViewRules::distanceCellText(cell.distance), cell.distanceBackground))
            changedDistances |= sectionRect(ui->tableWidgetDistance, place);
        if (showCell(amplitudeItems[k], ViewRules::amplitudeCellText(cell.amplitude), cell.amplitudeBackground))
            changedAmplitudes |= sectionRect(ui->tableWidgetAmplitude, place);
    }
    // When nothing changed, the rectangle is still empty and update does nothing.
    ui->tableWidgetDistance->viewport()->update(changedDistances);
    ui->tableWidgetAmplitude->viewport()->update(changedAmplitudes);
}

bool WidgetDeveloper3D::showCell(QTableWidgetItem& item, const QString& text, const QColor& background)
{
    // Comparing first keeps unchanged cells out of the repainted rectangle; the result tells the
    // caller whether to add this one.
    if (item.text() == text && item.background() == QBrush(background))
        return false;
    item.setText(text);
    item.setBackground(background);
    return true;
}

QRect WidgetDeveloper3D::sectionRect(const QTableWidget* table, ViewRules::Cell cell)
{
    // The whole section with its grid line, which the cell delegate draws.
    return QRect(table->columnViewportPosition(cell.column), table->rowViewportPosition(cell.row),
                 table->columnWidth(cell.column), table->rowHeight(cell.row));
}

Qwt3D::RGBA WidgetDeveloper3D::colorFromMap(int value, int min, int max)
{
    return ViewRules::colorFromMap(colorMap, value, min, max);
}

Qwt3D::RGBA WidgetDeveloper3D::colorOfValue(int value, int min, int max)
{
    return ViewRules::colorOfValue(colorMap, value, min, max);
}

void WidgetDeveloper3D::cellDistanceClicked(int row, int column)
{
    selectPixel(row, column, ClickedTable::Distance);
}

void WidgetDeveloper3D::cellAmplitudeClicked(int row, int column)
{
    selectPixel(row, column, ClickedTable::Amplitude);
}

// A click selects the pixel in both tables and starts its statistics anew. A second click on the
// same cell while the panel is visible ends the selection.
void WidgetDeveloper3D::selectPixel(int row, int column, ClickedTable clicked)
{
    if (!infoDistance->isHidden() && row == mCurrentRow && column == mCurrentColumn) {
        // The position is cleared last, because deselectCurrentCell needs it and returns at once
        // when it is -1.
        deselectCurrentCell();
        emit checkInfoDistance(false);
        mCurrentRow = -1;
        mCurrentColumn = -1;
        return;
    }
    // Stored before checkInfoDistance is emitted: showPixelInfo would pick the default cell if it
    // still found -1.
    mCurrentRow = row;
    mCurrentColumn = column;
    // The clicked table has moved its current cell by itself, so only the other one must follow.
    QTableWidget* follower = clicked == ClickedTable::Distance ? ui->tableWidgetAmplitude : ui->tableWidgetDistance;
    follower->setCurrentCell(row, column);
    infoDistance->statisticsClear(true);
    if (isSubField())
        qDebug().nospace() << "mCurrentColumn: " << mCurrentColumn << " MAX_ROWINDEX" << mGridSize << '_' << mGridSize
                           << "-mCurrentRow: " << ViewRules::flippedRow(mCurrentRow, mGridSize);

    infoDistance->setHeader(ViewRules::pixelCaption(row, column, mGridSize));
    emit checkInfoDistance(true);

    if (settings->isPixelInfoShown())
        feedClickedPixel(row, column, clicked);
}

// Fills the panel at once from the last frame instead of waiting for the next. It uses the plotted
// copies, so a pixel that was filtered out starts with distance 0 until a new frame brings its
// reading.
void WidgetDeveloper3D::feedClickedPixel(int row, int column, ClickedTable clicked)
{
    const int idx = ViewRules::pixelIndexOfCell(row, column, mGridSize);
    if (clicked == ClickedTable::Amplitude && isSubField())
        qDebug().nospace() << "int l = " << idx;
    infoDistance->addDistance(distanceToMmRounded(distCopy[idx]));
    if (clicked == ClickedTable::Distance)
        qDebug().nospace() << "mCurrentColumn*mCurrentRow:" << idx << "  distCopy[l]: " << distCopy[idx];
    infoDistance->addAmplitude(static_cast<int>(ampCopy[idx]), PanelAmplitudeLimit);
}

void WidgetDeveloper3D::on_tableWidgetDistance_currentCellChanged(int currentRow, int currentColumn, int, int)
{
    followCurrentCell(currentRow, currentColumn, ui->tableWidgetAmplitude);
}

void WidgetDeveloper3D::on_tableWidgetAmplitude_currentCellChanged(int currentRow, int currentColumn, int, int)
{
    followCurrentCell(currentRow, currentColumn, ui->tableWidgetDistance);
}

// Keeps the other table on the same cell when the current cell moves, for example with the arrow
// keys. The follower's own change calls this again for the first table, which is already on that
// cell and reports no further change, so the calls end there.
void WidgetDeveloper3D::followCurrentCell(int currentRow, int currentColumn, QTableWidget* follower)
{
    // With the panel hidden, the tables move independently of each other.
    if (infoDistance->isHidden())
        return;
    follower->setCurrentCell(currentRow, currentColumn);
    infoDistance->statisticsClear(true);
    infoDistance->setHeader(ViewRules::pixelCaption(currentRow, currentColumn, mGridSize));
    emit checkInfoDistance(true);
}

void WidgetDeveloper3D::showPixelInfo(bool show)
{
    // Hiding removes the highlight but leaves the stored position alone, so showing the panel
    // again returns to the same pixel unless the caller clears it.
    if (!show) {
        infoDistance->hide();
        deselectCurrentCell();
        return;
    }
    infoDistance->show();
    if (mCurrentRow == -1 || mCurrentColumn == -1) {
        // With nothing selected, a grid of 8 starts at row 2, column 2, which is pixel 5 * 8 + 2 =
        // 42.
        const ViewRules::Cell cell = ViewRules::defaultInfoCell(mGridSize);
        mCurrentRow = cell.row;
        mCurrentColumn = cell.column;
    }
    ui->tableWidgetDistance->setCurrentCell(mCurrentRow, mCurrentColumn, QItemSelectionModel::SelectCurrent);
    ui->tableWidgetAmplitude->setCurrentCell(mCurrentRow, mCurrentColumn, QItemSelectionModel::SelectCurrent);
}

void WidgetDeveloper3D::deselectCurrentCell()
{
    if (mCurrentRow == -1 || mCurrentColumn == -1)
        return;
    ui->tableWidgetDistance->setCurrentCell(mCurrentRow, mCurrentColumn, QItemSelectionModel::Deselect);
    ui->tableWidgetAmplitude->setCurrentCell(mCurrentRow, mCurrentColumn, QItemSelectionModel::Deselect);
}

void WidgetDeveloper3D::showInfoDistance(bool state)
{
    emit checkInfoDistance(state);
}

void WidgetDeveloper3D::updateTemperature(int temperature)
{
    // The cast to 16 bits restores the sign of a value that arrives as unsigned, and the division
    // turns hundredths into whole units: 65436 becomes -100 and is shown as -1.0.
    infoDistance->setTemperature(static_cast<int16_t>(temperature) / 100.0);
}

void WidgetDeveloper3D::on_rbDistanceColumns_clicked()
{
    distancePlot->setStyle(0);
}

void WidgetDeveloper3D::on_rbDistanceSurface_clicked()
{
    distancePlot->setStyle(1);
}

void WidgetDeveloper3D::on_rbAmplitudeColumns_clicked()
{
    amplitudePlot->setStyle(0);
}

void WidgetDeveloper3D::on_rbAmplitudeSurface_clicked()
{
    amplitudePlot->setStyle(1);
}

void WidgetDeveloper3D::lockFields(bool state)
{
    // Read-only stops typing and stepping, but setValue still works, so the boxes go on following
    // the settings.
    for (QSpinBox* box : {ui->sbMinDistance, ui->sbMaxDistance, ui->sbMinAmplitude, ui->sbMaxAmplitude})
        box->setReadOnly(state);
}

void WidgetDeveloper3D::on_sbMinDistance_valueChanged(int value)
{
    // Keeps the minimum below the maximum: with a maximum of 4000, entering 4000 stores 3999. The
    // connections made in connectSignals carry the stored limit to the box and the plot.
    settings->dist.setMinDistance(ViewRules::belowMaximum(value, settings->dist.maxDistance()));
}

void WidgetDeveloper3D::on_sbMaxDistance_valueChanged(int value)
{
    // The mirror case: with a minimum of 100, entering 50 stores 101. Equal limits would leave no
    // range to spread the colours over.
    settings->dist.setMaxDistance(ViewRules::aboveMinimum(value, settings->dist.minDistance()));
}

void WidgetDeveloper3D::on_sbMinAmplitude_valueChanged(int value)
{
    settings->dist.setMinAmplitude(ViewRules::belowMaximum(value, settings->dist.maxAmplitude()));
}

void WidgetDeveloper3D::on_sbMaxAmplitude_valueChanged(int value)
{
    settings->dist.setMaxAmplitude(ViewRules::aboveMinimum(value, settings->dist.minAmplitude()));
}

// Sets sizes meant for eight sections. On a smaller grid they have no effect, as setUpTables put
// its headers in Stretch mode, where the sections share the room themselves.
void WidgetDeveloper3D::sizeCells(QTableWidget* table)
{
    const int columnWidth = ViewRules::cellSectionSize(table->width(), table->verticalHeader()->width());
    const int rowHeight = ViewRules::cellSectionSize(table->height(), table->horizontalHeader()->height());
    for (int i = 0; i < mGridSize; ++i) {
        table->setColumnWidth(i, columnWidth);
        table->setRowHeight(i, rowHeight);
    }
}

int WidgetDeveloper3D::cellTextWidth(const QTableWidget* table) const
{
    // The stretched sections of the smaller fields share the header; the header's own resize comes later, so its
    // section sizes may still be the old ones here.
    const int section = isSubField() ? table->horizontalHeader()->width() / mGridSize
                                     : ViewRules::cellSectionSize(table->width(), table->verticalHeader()->width());
    // An item view draws the text inside the section less its grid line and the style's margin on either side.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    // With a section of 74, a grid line and a style margin of 2, the text gets 74 - 1 - 2 * 3 = 67
    // pixels.
    return section - (table->showGrid() ? 1 : 0) - 2 * margin;
}

void WidgetDeveloper3D::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitTables();
    storeWindowGeometry();
}

bool WidgetDeveloper3D::eventFilter(QObject* watched, QEvent* event)
{
    // The window's resize comes before its layout resizes the tables, and a table's headers take their size
    // only once it is laid out: the cells are fitted again whenever one of them is resized, or they would keep
    // the sizes worked out before, with scroll bars.
    if (event->type() == QEvent::Resize)
        fitTables();
    // The resize is only observed: the base class returns false, so the table or header still
    // handles the event itself.
    return QWidget::eventFilter(watched, event);
}

void WidgetDeveloper3D::fitTables()
{
    sizeCells(ui->tableWidgetDistance);
    sizeCells(ui->tableWidgetAmplitude);

    // One font, measured on the amplitude table, serves both tables, so their numbers have the
    // same size. It is chosen after the sections are sized and set on all items, including those a
    // smaller grid does not place.
    const QFont font = ViewRules::cellFont(ui->tableWidgetAmplitude->width(), cellTextWidth(ui->tableWidgetAmplitude));
    for (int k = 0; k < MaxPixels; ++k) {
        distanceItems[k].setFont(font);
        amplitudeItems[k].setFont(font);
    }
}

void WidgetDeveloper3D::storeWindowGeometry()
{
    // Saved on each resize under the same entry that configLoaded reads, so the two must keep
    // using the same one.
    WindowPlacement::store(*this, settings->windows.developer);
}

// Called by the constructor and again whenever the settings report a loaded configuration, so the
// window takes the placement stored there.
void WidgetDeveloper3D::configLoaded()
{
    WindowPlacement::restore(*this, settings->windows.developer);
}
