#ifndef RANGEDSURFACEPLOT_H
#define RANGEDSURFACEPLOT_H

#include <qwt3d_drawable.h>
#include <qwt3d_surfaceplot.h>

#include <QRect>
#include <QSize>

#include <memory>
#include <vector>

class QOpenGLShaderProgram;

// A surface plot whose Z range stays fixed whatever the data: its bounding box spans minZ to maxZ, so the
// axes, the colours and the floor of the bars do not move from frame to frame.
//
// While acquisition runs only the data change: the labels, numbers and legend, which cost most of a picture in a
// software renderer, are drawn once into a stored picture with its depths, and each new frame draws its data and
// the coordinate lines (which blend with the data) on a copy of it, in the same transformation. Any other repaint
// draws the whole picture as the library does and stores the decoration anew; so does a changed view.
class RangedSurfacePlot : public Qwt3D::SurfacePlot
{
    Q_OBJECT

public:
    explicit RangedSurfacePlot(QWidget* parent = nullptr, const QGLWidget* shareWidget = nullptr);
    ~RangedSurfacePlot() override;

    void setMinZ(double value);
    void setMaxZ(double value);

    // Draws into the back buffer and holds the picture there until showHeldFrame(), so that the drawing and
    // the showing can happen at different moments. Any other repaint shows its picture at once.
    void drawWithoutShowing();
    // False when no picture was held.
    bool showHeldFrame();
    // The axes, their labels or the legend changed: the next picture draws them anew.
    void decorationChanged();
    // Whether the last picture drew its data on the stored decoration.
    bool reusedDecoration() const { return decorationReused; }

protected:
    void calculateHull() override;
    void paintGL() override;

private:
    // Attached to the coordinate system, which draws it in the transformation the data were drawn in.
    class TransformProbe : public Qwt3D::Drawable
    {
    public:
        void draw() override;

        GLdouble model[16] = {};
        GLdouble projection[16] = {};
        bool read = false;
    };

    // What places the decoration on the screen.
    struct View
    {
        double values[21];
        bool operator==(const View& other) const;
    };

    View currentView() const;
    bool decorationFits() const;
    void drawWhole();
    // False when nothing was drawn.
    bool storeDecoration();
    void drawOnStoredDecoration();
    void drawCoordinateLines();
    bool prepareCopy();
    static GLuint clearColour();
    void copyDecoration();

    double minZ = 0;
    double maxZ = 0;
    bool holdSwap = false;
    bool frameHeld = false;
    TransformProbe transform;
    QSize decorationSize;
    std::vector<QRect> decorationAreas;
    std::unique_ptr<QOpenGLShaderProgram> copyProgram;
    GLuint colourTexture = 0;
    GLuint depthTexture = 0;
    GLuint maskList = 0;
    View storedView = {};
    bool decorationStored = false;
    bool decorationUsable = true;
    bool decorationReused = false;
};

#endif
