/*
 * Receives frames and gesture indices through separate public slots, so the plot and the arrow can
 * be updated independently of each other. The newest values are kept in members of fixed size.
 */
#ifndef WIDGETFRAME3D_H
#define WIDGETFRAME3D_H

#include "DataProcessing.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>

class QTimer;
class Settings;
class Ui_WidgetFrame3D;
class WidgetPointCloud;

// Window of the 8 by 8 imager: the distance frame as a 3D plot and an arrow for the gesture found.
class WidgetFrame3D : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetFrame3D(Settings* settings, QWidget* parent = nullptr);
    ~WidgetFrame3D() override;

public slots:
    void getDistanceAmplitude(const uint32_t* distance, const uint32_t* amplitude, uint num);
    void setArrowImage(int index);
    void resetArrowImage();
    void configLoaded();

private slots:
    void on_rbColumns_clicked();
    void on_rbSurface_clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void storeWindowGeometry();
    void showArrow(int index);

    Ui_WidgetFrame3D* ui;
    Settings* settings;
    WidgetPointCloud* plot;
    DataProcessing dataProcessing;
    // Seven images, so only 0 to 6 are valid subscripts.
    std::array<QImage, 7> arrowImages;
    QTimer* arrowResetTimer;
    // Sized by DataProcessing::pixelCount, not by the num a caller passes, so a copy into it must
    // stay within that count.
    std::array<uint32_t, DataProcessing::pixelCount> frame{};
};

#endif
