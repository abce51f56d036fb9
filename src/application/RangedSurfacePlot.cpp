#include "RangedSurfacePlot.h"

#include <QString>
#include <QWindow>

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace {

QByteArray familyMatching(const char* name)
{
    QByteArray family;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern)
        return family;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* matched = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch)
        family = reinterpret_cast<const char*>(matched);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

// The plots label their axes and legends in Courier, which is a bitmap font where this program comes from, so it
// is drawn unsmoothed here as well. It also keeps the labels cheap: the plot library renders every label anew
// each frame, once into a pixmap and once into a bitmap mask, and a smoothed glyph would leave Qt's glyph cache
// for the other form each time.
void drawCourierUnsmoothed()
{
    const QByteArray family = familyMatching("Courier");
    if (family.isEmpty())
        return;
    const QByteArray rule = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
                            "<match target=\"font\"><test name=\"family\"><string>" +
        QString::fromUtf8(family).toHtmlEscaped().toUtf8() +
        "</string></test><edit name=\"antialias\" mode=\"assign\"><bool>false</bool></edit></match></fontconfig>";
    FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(rule.constData()), FcFalse);
}

}

RangedSurfacePlot::RangedSurfacePlot(QWidget* parent, const QGLWidget* shareWidget)
    : Qwt3D::SurfacePlot(parent, shareWidget)
{
    static std::once_flag courierUnsmoothed;
    std::call_once(courierUnsmoothed, drawCourierUnsmoothed);
    setAutoBufferSwap(false);
}

void RangedSurfacePlot::drawWithoutShowing()
{
    holdSwap = true;
    updateGL();
    holdSwap = false;
}

bool RangedSurfacePlot::showHeldFrame()
{
    if (!frameHeld)
        return false;
    frameHeld = false;
    makeCurrent();
    swapBuffers();
    return true;
}

void RangedSurfacePlot::paintGL()
{
    Qwt3D::SurfacePlot::paintGL();
    frameHeld = holdSwap;
    // The library also paints from its resize handler, which the first showing runs before the window is
    // exposed: that picture is not swapped, the exposure paints and shows it.
    const QWindow* window = windowHandle();
    if (!holdSwap && window && window->isExposed())
        swapBuffers();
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
