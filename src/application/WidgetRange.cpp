/*
 * Plots the distance and amplitude of successive frames as two scrolling curves beside a text
 * readout. A non-empty frame enters through getDistanceAmplitude, which updates the sample series,
 * the axis spans and the readout text; drawNewFrame puts them on screen through updateView. Limits
 * typed into the spin boxes go to the shared settings, whose change signals come back to refresh
 * the boxes and the fixed axis scales. The plot and curves must exist before updateView or the
 * auto scale slot runs, since both dereference them.
 */
#include "WidgetRange.h"

#include "InfoDistance.h"
#include "Settings.h"
#include "ViewRules.h"
#include "WindowPlacement.h"
#include "ui_WidgetRange.h"

#include <QMouseEvent>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_series_data.h>
#include <qwt_text.h>

namespace {

const QColor AmplitudeColor(82, 174, 252);

// A default-constructed QColor is invalid, so leaving out the color keeps the one QwtText uses by
// itself.
QwtText axisTitle(const QString& text, const QColor& color = QColor())
{
    QwtText title(text);
    title.setFont(QFont(QStringLiteral("Arial"), 10, 75));
    if (color.isValid())
        title.setColor(color);
    return title;
}

// The curve comes back unattached and belongs to the caller; showCurve attaches it later.
QwtPlotCurve* newCurve(const QPen& pen, int axis)
{
    auto* curve = new QwtPlotCurve(QString());
    curve->setStyle(QwtPlotCurve::Lines);
    curve->setPen(pen);
    curve->setYAxis(axis);
    return curve;
}

// Returns whether the size really changed, so that the caller invalidates the layout only when it
// has to.
bool changeSpacer(QSpacerItem* spacer, const QSize& size)
{
    if (spacer->sizeHint() == size)
        return false;
    spacer->changeSize(size.width(), size.height(), QSizePolicy::Minimum, QSizePolicy::Minimum);
    return true;
}

}

WidgetRange::WidgetRange(Settings* settings, QWidget* parent)
    : QWidget(parent), FrameDrawQueue::View(settings), ui(new Ui_WidgetRange), settings(settings)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint |
                   Qt::WindowCloseButtonHint);
    // Closing this window does not count towards Qt's quit on last window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Kestrova TL5530 Linea "));

    // Created without a parent, so the destructor has to delete it.
    infoDistance = new InfoDistance(nullptr);
    infoDistance->setResetHintHidden(false);

    setUpPlot();

    SettingsDistance* dist = &settings->dist;
    connect(dist, &SettingsDistance::minDistanceChanged, this, &WidgetRange::updateAutoScale);
    connect(dist, &SettingsDistance::maxDistanceChanged, this, &WidgetRange::updateAutoScale);
    connect(dist, &SettingsDistance::minAmplitudeChanged, this, &WidgetRange::updateAutoScale);
    connect(dist, &SettingsDistance::maxAmplitudeChanged, this, &WidgetRange::updateAutoScale);
    // A box that receives a setting writes it back through its valueChanged slot; QSpinBox emits
    // nothing for a value it already holds, which ends the echo.
    connect(dist, &SettingsDistance::minDistanceMMChanged, ui->sbDistMin, &QSpinBox::setValue);
    connect(dist, &SettingsDistance::maxDistanceMMChanged, ui->sbDistMax, &QSpinBox::setValue);
    connect(dist, &SettingsDistance::minAmplitudeChanged, ui->sbAmpMin, &QSpinBox::setValue);
    connect(dist, &SettingsDistance::maxAmplitudeChanged, ui->sbAmpMax, &QSpinBox::setValue);
    // The string form is resolved at run time: renaming either side still compiles, but the
    // connection is lost.
    connect(settings, SIGNAL(configLoaded()), this, SLOT(configLoaded()));
    connect(settings, &Settings::fieldsLocked, this, &WidgetRange::lockFields);
    connect(infoDistance, &InfoDistance::showInfoDistance, this, &WidgetRange::showInfoDistance);

    configLoaded();
    ui->sbDistMin->setValue(dist->minDistance());
    ui->sbDistMax->setValue(dist->maxDistance());
    ui->sbAmpMin->setValue(dist->minAmplitude());
    ui->sbAmpMax->setValue(dist->maxAmplitude());

    ui->cbAmplitude->setChecked(true);
    ui->cbDistance->setChecked(true);
    smoothedDistance = 0;
    // setChecked emits toggled only on a change, so passing through false guarantees a
    // toggled(true) whatever state the form started in, and with it the manual range fields are
    // hidden.
    ui->cbAutoScale->setChecked(false);
    ui->cbAutoScale->setChecked(true);

    resetTimeScope();
    updateView();
}

WidgetRange::~WidgetRange()
{
    delete infoDistance;
    delete ui;
    // Curves own their series data; a detached curve is not deleted by the plot.
    delete distanceCurve;
    delete amplitudeCurve;
}

// Distance belongs to the left axis and amplitude to the right one. The plot is a child of
// widgetTimeScope without a layout, so its geometry is set by hand in updateView and resizeEvent.
void WidgetRange::setUpPlot()
{
    QFont axisFont(QStringLiteral("Arial"));
    axisFont.setPixelSize(10);
    plot = new QwtPlot(ui->widgetTimeScope);
    plot->setAxisFont(QwtPlot::xBottom, axisFont);
    plot->setAxisFont(QwtPlot::yLeft, axisFont);

    plot->setAxisTitle(QwtPlot::yLeft, axisTitle(QStringLiteral("distance [mm]"), Qt::white));
    plot->setAxisTitle(QwtPlot::xBottom, axisTitle(QStringLiteral("frame")));
    plot->canvas()->setCursor(Qt::CrossCursor);
    // Every frame replots the whole canvas: a canvas backing store would only be rebuilt and copied.
    static_cast<QwtPlotCanvas*>(plot->canvas())->setPaintAttribute(QwtPlotCanvas::BackingStore, false);
    plot->enableAxis(QwtPlot::yRight);
    plot->setAxisTitle(QwtPlot::yRight, axisTitle(QStringLiteral("amplitude [LSB]"), AmplitudeColor));

    auto* grid = new QwtPlotGrid;
    grid->setPen(QColor(180, 180, 180, 100), 1, Qt::SolidLine);
    grid->attach(plot);

    distanceCurve = newCurve(QPen(QColor(255, 255, 255, 255), 1.9, Qt::SolidLine), QwtPlot::yLeft);
    // Starts empty; the curve takes ownership when showCurve first passes it to setData, and this
    // pointer then only serves to refill it.
    distanceSeriesData = new QwtPointSeriesData(QVector<QPointF>());
    amplitudeCurve = newCurve(QPen(AmplitudeColor, 1.5, Qt::SolidLine), QwtPlot::yRight);
    amplitudeSeriesData = new QwtPointSeriesData(QVector<QPointF>());
}

// Reads only element 0 of each array. An empty frame emits no signal and leaves the curves alone,
// but still calls readyIfRunning, as the normal path does at its end.
void WidgetRange::getDistanceAmplitude(const uint32_t* distance, const uint32_t* amplitude, uint size)
{
    if (size == 0) {
        settings->readyIfRunning();
        return;
    }
    emit sendDistanceAmplitude(distance, amplitude);

    // The smoothed distance of the previous frame goes in and the new one is kept below, so each
    // reading depends on the frames before it.
    const ViewRules::RangeReading reading =
        ViewRules::rangeReading(distance[0], amplitude[0], smoothedDistance, settings->filter.minAmplitude());
    smoothedDistance = reading.smoothedDistance;
    // Only stored here; drawNewFrame copies it to the label.
    readoutText = reading.text;

    addSampleDistance(reading.distanceSample);
    addSampleAmplitude(reading.amplitudeSample);

    frameArrived();
    settings->readyIfRunning();
}

// Scales are set before updateView because its replot makes them visible. With auto scale off, the
// axes keep the limits last set by on_cbAutoScale_toggled.
void WidgetRange::drawNewFrame(bool)
{
    ui->lDistance->setText(readoutText);
    if (ui->cbAutoScale->isChecked()) {
        plot->setAxisScale(QwtPlot::yRight, amplitudeAxisMin, amplitudeAxisMax);
        // Leaves a margin of 10 below the curve: a span starting at 500 gives an axis starting at
        // 490.
        plot->setAxisScale(QwtPlot::yLeft, distanceAxisMin - 10, distanceAxisMax);
    }
    updateView();
}

// Runs for hidden curves too, so a curve switched on again shows the current samples. The integer
// cast for the statistics drops the fraction: 1234.7 is passed as 1234.
void WidgetRange::addSampleDistance(double value)
{
    const ViewRules::AxisSpan span = ViewRules::withMinimumSpan(ViewRules::scrollSamples(distanceSamples, value));
    distanceAxisMin = span.min;
    distanceAxisMax = span.max;
    if (settings->isPixelInfoShown())
        infoDistance->addDistance(static_cast<int>(value));
}

void WidgetRange::addSampleAmplitude(double value)
{
    // The limit is applied outermost, so it has the last word over the widening to a minimum span.
    const ViewRules::AxisSpan span =
        ViewRules::withAmplitudeLimit(ViewRules::withMinimumSpan(ViewRules::scrollSamples(amplitudeSamples, value)));
    amplitudeAxisMin = span.min;
    amplitudeAxisMax = span.max;
    if (settings->isPixelInfoShown())
        infoDistance->addAmplitude(static_cast<int>(value), static_cast<int>(value));
}

// Hiding only detaches the curve; the object and its data stay for the next time it is shown.
void WidgetRange::showCurve(bool shown, int axis, QwtPointSeriesData* data, const QVector<QPointF>& samples,
                            QwtPlotCurve* curve)
{
    plot->enableAxis(axis, shown);
    if (!shown) {
        curve->detach();
        return;
    }
    // The same data object is refilled and passed each time. Qwt deletes the old series only when
    // the pointer differs, so repeating setData with it is harmless.
    data->setSamples(samples);
    curve->setData(data);
    curve->attach(plot);
}

void WidgetRange::setReadoutStyle(const QString& styleSheet)
{
    // Re-polishing is costly, and the text is the same on most frames.
    if (ui->lDistance->styleSheet() != styleSheet)
        ui->lDistance->setStyleSheet(styleSheet);
}

// Has two layouts: with at least one curve checked, plot and controls are shown with an 18pt
// readout; with none, the readout alone fills the window in a font scaled to its size.
void WidgetRange::updateView()
{
    showCurve(ui->cbDistance->isChecked(), QwtPlot::yLeft, distanceSeriesData, distanceSamples, distanceCurve);
    showCurve(ui->cbAmplitude->isChecked(), QwtPlot::yRight, amplitudeSeriesData, amplitudeSamples, amplitudeCurve);

    if (ui->cbDistance->isChecked() || ui->cbAmplitude->isChecked()) {
        setControlsVisible(true);
        setReadoutStyle(QStringLiteral("background-color: rgb(41, 87, 126);font-family: Arial;font-style: normal;"
                                       "font-size: 18pt;color: rgb(255, 255, 255)"));
        ui->widgetTimeScope->show();
    } else {
        // The smaller side decides: 700 wide by 300 high gives 300 / 6 = 50, while 350 wide by 600
        // high gives 350 / 7 = 50.
        const int fontSize = height() < width() ? height() / 6 : width() / 7;
        setReadoutStyle(QString::asprintf("background-color: rgb(41, 87, 126);font-family: Arial;font-style: normal;"
                                          "font-size: %dpt;color: rgb(255, 255, 255)",
                                          fontSize));
        setControlsVisible(false);
        ui->widgetTimeScope->hide();
    }
    plot->replot();
    plot->setGeometry(0, 0, ui->widgetTimeScope->width(), ui->widgetTimeScope->height());
}

void WidgetRange::setRangeFieldsVisible(bool visible)
{
    for (QWidget* field :
         {static_cast<QWidget*>(ui->lDistMin), static_cast<QWidget*>(ui->sbDistMin),
          static_cast<QWidget*>(ui->lDistMax), static_cast<QWidget*>(ui->sbDistMax), static_cast<QWidget*>(ui->lAmpMin),
          static_cast<QWidget*>(ui->sbAmpMin), static_cast<QWidget*>(ui->lAmpMax), static_cast<QWidget*>(ui->sbAmpMax)})
        field->setVisible(visible);
}

// Hidden widgets free their space, but spacers do not, so these are shrunk to 0 by 0 and restored
// to their own widths with height 20.
void WidgetRange::setControlsVisible(bool visible)
{
    for (QWidget* control : {static_cast<QWidget*>(ui->lNumberOfSamples), static_cast<QWidget*>(ui->sbNumberOfValues),
                             static_cast<QWidget*>(ui->cbAutoScale), static_cast<QWidget*>(ui->lAxis)})
        control->setVisible(visible);

    const auto spacerSize = [visible](int width) { return visible ? QSize(width, 20) : QSize(0, 0); };
    const QList<QPair<QSpacerItem*, int>> spacers = {
        {ui->spacerNumberOfValues, 10}, {ui->spacerAmpMin, 10},      {ui->spacerAmpMax, 10},     {ui->spacerDistMin, 5},
        {ui->spacerDistMax, 5},         {ui->spacerColumn6Row1, 20}, {ui->spacerColumn6Row2, 20}};
    bool changed = false;
    // The |= evaluates changeSpacer for every entry; a short-circuiting || would stop resizing
    // after the first change.
    for (const auto& spacer : spacers)
        changed |= changeSpacer(spacer.first, spacerSize(spacer.second));
    // A layout does not notice changeSize on its spacers until it is invalidated.
    if (changed)
        ui->gridLayout_2->invalidate();

    const QSizePolicy::Policy readoutPolicy = visible ? QSizePolicy::Preferred : QSizePolicy::Expanding;
    ui->lDistance->setSizePolicy(readoutPolicy, readoutPolicy);
    // The manual limits also depend on auto scale, so showing the controls must not bring them
    // back while it is on.
    setRangeFieldsVisible(visible && !ui->cbAutoScale->isChecked());
}

// Sets both series to the configured length and zeroes them, with the index as x: a count of 100
// gives x from 0 to 99. The axis spans and the smoothed distance are kept.
void WidgetRange::resetTimeScope()
{
    const int count = settings->numberOfValues();
    distanceSamples.resize(count);
    amplitudeSamples.resize(count);
    for (int i = 0; i < count; ++i) {
        distanceSamples[i] = QPointF(i, 0);
        amplitudeSamples[i] = QPointF(i, 0);
    }
    updateView();
}

void WidgetRange::configLoaded()
{
    WindowPlacement::restore(*this, settings->windows.range);
}

void WidgetRange::storeWindowGeometry()
{
    WindowPlacement::store(*this, settings->windows.range);
}

// Ends in updateView because the font of the readout-only layout depends on the window size.
void WidgetRange::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    plot->setGeometry(0, 0, ui->widgetTimeScope->width(), ui->widgetTimeScope->height());
    storeWindowGeometry();
    updateView();
}

// A right click restarts the curves and clears the statistics together; other buttons do nothing
// here.
void WidgetRange::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        return;
    resetTimeScope();
    infoDistance->statisticsClear(true);
}

// clicked comes from user action and not from setChecked, which is why the constructor calls
// updateView itself.
void WidgetRange::on_cbDistance_clicked()
{
    updateView();
}

void WidgetRange::on_cbAmplitude_clicked()
{
    updateView();
}

void WidgetRange::on_sbNumberOfValues_valueChanged(int value)
{
    // Must come first, since resetTimeScope reads the count back from the settings.
    settings->setNumberOfValues(value);
    resetTimeScope();
    infoDistance->statisticsClear(true);
}

// Switching off applies the fixed limits from the settings. Switching on leaves the axes as they
// are until the next drawNewFrame.
void WidgetRange::on_cbAutoScale_toggled(bool checked)
{
    if (!checked) {
        const SettingsDistance& dist = settings->dist;
        plot->setAxisScale(QwtPlot::yRight, dist.minAmplitude(), dist.maxAmplitude());
        plot->setAxisScale(QwtPlot::yLeft, dist.minDistance(), dist.maxDistance());
    }
    setRangeFieldsVisible(!checked);
}

// Toggles twice, so the box ends as it began, but on_cbAutoScale_toggled runs once with false and
// takes over the changed limits. With auto scale on, the next drawn frame replaces them again.
void WidgetRange::updateAutoScale(int)
{
    ui->cbAutoScale->setChecked(!ui->cbAutoScale->isChecked());
    ui->cbAutoScale->setChecked(!ui->cbAutoScale->isChecked());
}

// Read-only blocks typing but not setValue, so changes of the settings still reach locked boxes.
void WidgetRange::lockFields(bool state)
{
    for (QSpinBox* box : {ui->sbDistMin, ui->sbDistMax, ui->sbAmpMin, ui->sbAmpMax})
        box->setReadOnly(state);
}

// In this and the next three slots the opposite limit is taken from the settings, not from the
// other box, and the value passes through ViewRules before it is stored.
void WidgetRange::on_sbDistMin_valueChanged(int value)
{
    settings->dist.setMinDistance(ViewRules::belowMaximum(value, settings->dist.maxDistance()));
}

void WidgetRange::on_sbDistMax_valueChanged(int value)
{
    settings->dist.setMaxDistance(ViewRules::aboveMinimum(value, settings->dist.minDistance()));
}

void WidgetRange::on_sbAmpMin_valueChanged(int value)
{
    settings->dist.setMinAmplitude(ViewRules::belowMaximum(value, settings->dist.maxAmplitude()));
}

void WidgetRange::on_sbAmpMax_valueChanged(int value)
{
    settings->dist.setMaxAmplitude(ViewRules::aboveMinimum(value, settings->dist.minAmplitude()));
}

void WidgetRange::showInfoDistance(bool state)
{
    emit checkInfoDistance(state);
}

void WidgetRange::showPixelInfo(bool show)
{
    infoDistance->setVisible(show);
}

// The low 16 bits are read as a signed number of hundredths: 2550 gives 25.5, and 65036 becomes
// -500 and gives -5.0.
void WidgetRange::updateTemperature(int temperature)
{
    infoDistance->setTemperature(static_cast<int16_t>(temperature) / 100.0);
}
