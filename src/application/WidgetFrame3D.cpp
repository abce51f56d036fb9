/*
 * Shows incoming frames as a 3D plot and the last recognised gesture as an arrow picture. A frame
 * enters through getDistanceAmplitude, which blanks weak pixels, looks for a gesture, feeds the
 * plot and calls readyIfRunning last. A timer puts the neutral picture back. The plot must exist
 * before the surface button is clicked in the constructor, because that click sets the plot's
 * style.
 */
#include "WidgetFrame3D.h"

#include "GestureCode.h"
#include "Settings.h"
#include "WidgetPointCloud.h"
#include "WindowPlacement.h"
#include "ui_WidgetFrame3D.h"

#include <QTimer>

#include <algorithm>

namespace {

constexpr int arrowResetMs = 2000;

// The gesture code is used directly as the index, so the order here must follow the codes, and
// arrowImages may not hold more than these seven.
const char* const arrowImagePaths[] = {
    ":/images/images/arrows.png",      ":/images/images/arrow_left.png", ":/images/images/arrow_right.png",
    ":/images/images/arrow_front.png", ":/images/images/arrow_back.png", ":/images/images/arrow_up.png",
    ":/images/images/arrow_down.png",
};

}

WidgetFrame3D::WidgetFrame3D(Settings* settings, QWidget* parent)
    : QWidget(parent), ui(new Ui_WidgetFrame3D), settings(settings), dataProcessing(nullptr)
{
    ui->setupUi(this);
    setWindowTitle("Kestrova TM5570 TOF Imager");

    // Created without a parent; adding it to the layout hands it to this window, which then
    // deletes it.
    plot = new WidgetPointCloud(settings, 0, nullptr);
    ui->horizontalLayout->addWidget(plot);

    arrowResetTimer = new QTimer(this);

    for (int i = 0; i < static_cast<int>(arrowImages.size()); ++i)
        arrowImages[i].load(arrowImagePaths[i]);
    showArrow(GestureNone);

    ui->rbSurface->click();

    connect(&settings->dist, SIGNAL(minDistanceChanged(int)), plot, SLOT(setMinZMM(int)));
    connect(&settings->dist, SIGNAL(maxDistanceChanged(int)), plot, SLOT(setMaxZMM(int)));
    connect(settings, &Settings::configLoaded, this, &WidgetFrame3D::configLoaded);
    connect(arrowResetTimer, &QTimer::timeout, this, &WidgetFrame3D::resetArrowImage);

    configLoaded();
    // The signals report later changes only, so the present limits are handed over once here.
    plot->setMinZMM(settings->dist.minDistance() * 10);
    plot->setMaxZMM(settings->dist.maxDistance() * 10);
}

WidgetFrame3D::~WidgetFrame3D()
{
    delete ui;
}

void WidgetFrame3D::getDistanceAmplitude(const uint32_t* distance, const uint32_t* amplitude, uint num)
{
    const uint32_t minAmplitude = static_cast<uint32_t>(settings->filter.minAmplitude());
    // A frame longer than the field is cut; the pixels a short frame lacks stay 0, outside the gesture window.
    const uint count = std::min<uint>(num, frame.size());
    frame.fill(0);
    for (uint i = 0; i < count; ++i)
        frame[i] = amplitude[i] < minAmplitude ? 0 : distance[i];

    setArrowImage(dataProcessing.detectGesture(frame.data()));
    plot->setData(frame.data(), count);
    settings->readyIfRunning();
}

void WidgetFrame3D::setArrowImage(int index)
{
    // Any other code leaves the current arrow in place until its time runs out.
    if (index < GestureLeft || index > GestureDown)
        return;
    showArrow(index);
    // Starting a running timer restarts it, so a new gesture gets its full 2000 ms.
    arrowResetTimer->start(arrowResetMs);
}

void WidgetFrame3D::resetArrowImage()
{
    showArrow(GestureNone);
    // QTimer repeats by default; without this stop it would fire again every 2000 ms.
    arrowResetTimer->stop();
}

void WidgetFrame3D::showArrow(int index)
{
    ui->lArrow->setPixmap(QPixmap::fromImage(arrowImages[index]));
}

void WidgetFrame3D::configLoaded()
{
    WindowPlacement::restore(*this, settings->windows.frame);
}

void WidgetFrame3D::on_rbColumns_clicked()
{
    plot->setStyle(0);
}

void WidgetFrame3D::on_rbSurface_clicked()
{
    plot->setStyle(1);
}

void WidgetFrame3D::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    storeWindowGeometry();
}

void WidgetFrame3D::storeWindowGeometry()
{
    WindowPlacement::store(*this, settings->windows.frame);
}
