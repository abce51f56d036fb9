#include "RangedSurfacePlot.h"

RangedSurfacePlot::RangedSurfacePlot(QWidget* parent, const QGLWidget* shareWidget)
    : Qwt3D::SurfacePlot(parent, shareWidget)
{
}

void RangedSurfacePlot::setMinZ(double value)
{
    minZ = value;
}

void RangedSurfacePlot::setMaxZ(double value)
{
    maxZ = value;
}

void RangedSurfacePlot::calculateHull()
{
    Qwt3D::SurfacePlot::calculateHull();
    Qwt3D::ParallelEpiped box = hull();
    box.minVertex.z = minZ;
    box.maxVertex.z = maxZ;
    setHull(box);
}
