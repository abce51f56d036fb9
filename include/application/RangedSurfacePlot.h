#ifndef RANGEDSURFACEPLOT_H
#define RANGEDSURFACEPLOT_H

#include <qwt3d_surfaceplot.h>

// A surface plot whose Z range stays fixed whatever the data: its bounding box spans minZ to maxZ, so the
// axes, the colours and the floor of the bars do not move from frame to frame.
class RangedSurfacePlot : public Qwt3D::SurfacePlot
{
    Q_OBJECT

public:
    explicit RangedSurfacePlot(QWidget* parent = nullptr, const QGLWidget* shareWidget = nullptr);

    void setMinZ(double value);
    void setMaxZ(double value);

protected:
    void calculateHull() override;

private:
    double minZ = 0;
    double maxZ = 0;
};

#endif
