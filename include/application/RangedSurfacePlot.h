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

    // Draws into the back buffer and holds the picture there until showHeldFrame(), so that the drawing and
    // the showing can happen at different moments. Any other repaint shows its picture at once.
    void drawWithoutShowing();
    // False when no picture was held.
    bool showHeldFrame();

protected:
    void calculateHull() override;
    void paintGL() override;

private:
    double minZ = 0;
    double maxZ = 0;
    bool holdSwap = false;
    bool frameHeld = false;
};

#endif
