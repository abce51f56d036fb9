/*
 * Shows the latest distance and amplitude with their mean, deviation, minimum and maximum, next to
 * temperature and frame rate, in a small window that stays on top. A reading enters through
 * addDistance or addAmplitude, which check its range, add it to that quantity's statistics and
 * rewrite the matching set of labels. The two statistics are independent but are cleared together.
 * When the window is hidden, it reports this through showInfoDistance(false).
 */
#include "InfoDistance.h"

#include "Settings.h"
#include "ui_InfoDistance.h"

#include <QDebug>

namespace {

constexpr int StatisticsWindow = 100;
constexpr int MaximumDistanceTenths = 30000;

const QString Unavailable = QStringLiteral("N/A");

}

InfoDistance::InfoDistance(QWidget* parent)
    : QWidget(parent), ui(new Ui_InfoDistance), distanceStatistics(StatisticsWindow),
      amplitudeStatistics(StatisticsWindow)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Started here so that the first call of showFrameRate has a starting point to measure from.
    frameRateTimer.start();
    ui->lSpeed->hide();
}

InfoDistance::~InfoDistance()
{
    qDebug() << "-----InfoDistance destroying";
    delete ui;
    qDebug() << "-----InfoDistance destroyed";
}

// Bundles the labels in the same order as amplitudeLabels, so that showNotAvailable can serve both
// quantities.
InfoDistance::StatisticsLabels InfoDistance::distanceLabels() const
{
    return {ui->lDistance, ui->lDistanceAverage, ui->lDistanceVariation, ui->lDistanceMin, ui->lDistanceMax};
}

InfoDistance::StatisticsLabels InfoDistance::amplitudeLabels() const
{
    return {ui->lAmplitude, ui->lAmplitudeAverage, ui->lAmplitudeVariation, ui->lAmplitudeMin, ui->lAmplitudeMax};
}

void InfoDistance::showNotAvailable(const StatisticsLabels& labels)
{
    for (QLabel* label : {labels.current, labels.average, labels.variation, labels.minimum, labels.maximum})
        label->setText(Unavailable);
}

InfoDistance::Summary InfoDistance::summary(const SampleStatistics& statistics)
{
    return {statistics.mean(), statistics.standardDeviation(), statistics.minimum(), statistics.maximum()};
}

// Writes N/A to all five labels for an out-of-range distance and leaves the statistics alone, so
// such readings do not shift the mean or the extremes.
void InfoDistance::addDistance(int distance)
{
    const StatisticsLabels labels = distanceLabels();
    // The sign has to be tested before the cast: -1 as a 32-bit unsigned would turn into
    // 4294967295.
    if (distance < 0 || distanceToMmRounded(static_cast<unsigned>(distance)) > MaximumDistanceTenths) {
        showNotAvailable(labels);
        return;
    }
    distanceStatistics.add(distance);
    const QString unit = QStringLiteral(" mm");
    labels.current->setText(QString::number(distance, 'g', 6) + unit);
    const Summary shown = summary(distanceStatistics);
    // With a summary of zeros, as after a single sample of 0, the four statistics show a dash
    // while the current value still reads 0 mm.
    if (shown.allZero()) {
        for (QLabel* label : {labels.average, labels.variation, labels.minimum, labels.maximum})
            label->setText(QStringLiteral(" -  mm"));
        return;
    }
    labels.average->setText(QString::number(shown.mean, 'f', 1) + unit);
    labels.variation->setText(QString::number(shown.deviation, 'f', 1) + unit);
    // Up to six significant digits without trailing zeros: a minimum of 1500 reads "1500", while a
    // mean of 1500 reads "1500.0".
    labels.minimum->setText(QString::number(shown.minimum, 'g', 6) + unit);
    labels.maximum->setText(QString::number(shown.maximum, 'g', 6) + unit);
}

// Works like addDistance, but the caller supplies the upper limit, which itself still counts as
// valid.
void InfoDistance::addAmplitude(int value, int maxValue)
{
    const StatisticsLabels labels = amplitudeLabels();
    if (value < 0 || value > maxValue) {
        showNotAvailable(labels);
        return;
    }
    amplitudeStatistics.add(value);
    const QString unit = QStringLiteral(" LSB");
    labels.current->setText(QString::number(value) + unit);
    const Summary shown = summary(amplitudeStatistics);
    if (shown.allZero()) {
        for (QLabel* label : {labels.average, labels.variation, labels.minimum, labels.maximum})
            label->setText(QStringLiteral(" -  LSB"));
        return;
    }
    // The cast cuts the fraction instead of rounding, so a deviation of 2.9 is shown as 2.
    const auto whole = [](double statistic) { return QString::number(static_cast<qint64>(statistic)); };
    labels.average->setText(whole(shown.mean) + unit);
    labels.variation->setText(whole(shown.deviation) + unit);
    labels.minimum->setText(whole(shown.minimum) + unit);
    labels.maximum->setText(whole(shown.maximum) + unit);
}

// Only the samples are dropped; the labels keep their text until the next reading. The argument is
// ignored.
void InfoDistance::statisticsClear(bool)
{
    distanceStatistics.clear();
    amplitudeStatistics.clear();
}

void InfoDistance::setHeader(const QString& text)
{
    qDebug().noquote().nospace() << "ui->lHeader->setText(str): " << text;
    ui->lHeader->setText(text);
}

void InfoDistance::setTemperature(double degrees)
{
    ui->lTemperature->setText(QString::asprintf("Temperature:   %2.1f C\u00b0", degrees));
}

void InfoDistance::setResetHintHidden(bool hidden)
{
    ui->lineH->setVisible(!hidden);
    ui->lBotoom->setVisible(!hidden);
}

// Each call with true counts as one frame: the rate comes from the time since the previous such
// call, so 50 ms gives 20.0 fps. Call it once per frame for the figure to hold.
void InfoDistance::showFrameRate(bool show)
{
    if (!show) {
        ui->lSpeed->hide();
        return;
    }
    ui->lSpeed->setText(QString::asprintf("Frame rate: %2.1f fps", 1000.0 / frameRateTimer.elapsed()));
    ui->lSpeed->show();
    frameRateTimer.restart();
}

// Closing the window hides it too, so listeners hear of both through this one signal.
void InfoDistance::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit showInfoDistance(false);
}
