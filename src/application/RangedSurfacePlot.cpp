#include "RangedSurfacePlot.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QString>
#include <QWindow>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// The library's own colour of the axes, which the plots keep.
const Qwt3D::RGBA axesColor(0, 0, 0, 1);
const Qwt3D::RGBA hiddenAxes(0, 0, 0, 0);
// The decoration covers a small part of the plot: only the tiles it draws into are copied onto each picture.
constexpr int decorationTile = 32;

const char* const copyVertexShader = "void main() { gl_TexCoord[0] = gl_MultiTexCoord0; gl_Position = gl_Vertex; }";
const char* const copyFragmentShader = "uniform sampler2D colour; uniform sampler2D depth;"
                                       "void main() { gl_FragColor = texture2D(colour, gl_TexCoord[0].st);"
                                       " gl_FragDepth = texture2D(depth, gl_TexCoord[0].st).r; }";

// The tiles holding any drawn pixel, joined into runs along each row and the runs into rectangles over the rows
// they repeat in, in the frame buffer's own coordinates.
std::vector<QRect> drawnAreas(const std::vector<bool>& drawnPixels, int width, int height)
{
    std::vector<QRect> areas;
    std::vector<QRect> open;
    for (int top = 0; top < height; top += decorationTile) {
        const int rows = std::min(decorationTile, height - top);
        std::vector<QRect> runs;
        int runStart = -1;
        // One step past the last tile ends a run that reaches the right edge.
        for (int left = 0; left < width + decorationTile; left += decorationTile) {
            bool drawn = false;
            for (int y = top; y < top + rows && left < width && !drawn; ++y) {
                const auto row = drawnPixels.begin() + ptrdiff_t(y) * width;
                drawn = std::find(row + left, row + std::min(width, left + decorationTile), true) !=
                    row + std::min(width, left + decorationTile);
            }
            if (drawn && runStart < 0)
                runStart = left;
            if (!drawn && runStart >= 0) {
                runs.emplace_back(runStart, top, std::min(width, left) - runStart, rows);
                runStart = -1;
            }
        }
        std::vector<QRect> continued;
        for (QRect& run : runs) {
            const auto above = std::find_if(open.begin(), open.end(), [&run](const QRect& area) {
                return area.left() == run.left() && area.width() == run.width();
            });
            if (above != open.end()) {
                run.setTop(above->top());
                open.erase(above);
            }
            continued.push_back(run);
        }
        areas.insert(areas.end(), open.begin(), open.end());
        open = continued;
    }
    areas.insert(areas.end(), open.begin(), open.end());
    return areas;
}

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
    coordinates_p.setAxesColor(axesColor);
}

RangedSurfacePlot::~RangedSurfacePlot()
{
    coordinates_p.detach(&transform);
    if (copyProgram) {
        makeCurrent();
        copyProgram.reset();
        const GLuint textures[] = {colourTexture, depthTexture};
        glDeleteTextures(2, textures);
        glDeleteLists(maskList, 2);
    }
}

void RangedSurfacePlot::TransformProbe::draw()
{
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    read = true;
}

bool RangedSurfacePlot::View::operator==(const View& other) const
{
    return std::memcmp(values, other.values, sizeof(values)) == 0;
}

RangedSurfacePlot::View RangedSurfacePlot::currentView() const
{
    const Qwt3D::ParallelEpiped box = hull();
    return {{xRotation(),      yRotation(),      zRotation(),     xShift(),        yShift(),        zShift(),
             xViewportShift(), yViewportShift(), xScale(),        yScale(),        zScale(),        zoom(),
             double(ortho()),  box.minVertex.x,  box.minVertex.y, box.minVertex.z, box.maxVertex.x, box.maxVertex.y,
             box.maxVertex.z,  double(width()),  double(height())}};
}

void RangedSurfacePlot::decorationChanged()
{
    decorationStored = false;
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

bool RangedSurfacePlot::decorationFits() const
{
    // With lighting the library places its lights before the decoration: those pictures are drawn whole.
    return decorationStored && !lightingEnabled() && storedView == currentView();
}

// Only the loop's pictures use the stored decoration: an expose, a resize or the last frame after a stop is
// drawn as the library draws it.
void RangedSurfacePlot::paintGL()
{
    decorationReused = holdSwap && decorationFits();
    if (decorationReused)
        drawOnStoredDecoration();
    else
        drawWhole();
    frameHeld = holdSwap;
    // The library also paints from its resize handler, which the first showing runs before the window is
    // exposed: that picture is not swapped, the exposure paints and shows it.
    const QWindow* window = windowHandle();
    if (!holdSwap && window && window->isExposed())
        swapBuffers();
}

// The decoration is drawn into the back buffer, where the screen's pictures are drawn, so that its pixels come
// out as they do there, and after a whole picture, whose state (the library's and GL's) it starts from as the
// library's next picture would. The whole picture is then drawn again over it.
void RangedSurfacePlot::drawWhole()
{
    Qwt3D::SurfacePlot::paintGL();
    if (storeDecoration())
        Qwt3D::SurfacePlot::paintGL();
}

// The library's picture without its data lists, kept as two textures of the plot's size: colours and depths.
bool RangedSurfacePlot::storeDecoration()
{
    decorationStored = false;
    if (!decorationUsable || lightingEnabled() || !prepareCopy())
        return false;
    // The data lists run as they do in the whole picture, for the state they leave to the axes and the legend,
    // but with every colour and depth write masked.
    std::vector<GLuint> dataLists = {maskList, 0};
    for (size_t i = 0; i < displaylists_p.size(); ++i) {
        if (i != LegendObject)
            dataLists.push_back(displaylists_p[i]);
    }
    dataLists.push_back(maskList + 1);
    dataLists.swap(displaylists_p);
    // The coordinate system lets go of what is attached to it whenever it is built again.
    coordinates_p.attach(&transform);
    // The coordinate system's lines are drawn over the data and blend with them: here they are drawn in a colour
    // without alpha, which leaves the picture as it is, and their depths are taken out below. Each picture draws
    // them anew.
    coordinates_p.setAxesColor(hiddenAxes);
    transform.read = false;
    // What this picture leaves in the GL state is not left to the next one.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    Qwt3D::SurfacePlot::paintGL();
    glPopAttrib();
    coordinates_p.setAxesColor(axesColor);
    dataLists.swap(displaylists_p);

    decorationSize = QSize(width(), height()) * devicePixelRatioF();
    const int columns = decorationSize.width();
    const int rows = decorationSize.height();
    const size_t pixels = size_t(columns) * size_t(rows);
    std::vector<GLfloat> depths(pixels);
    std::vector<GLuint> colours(pixels);
    glReadPixels(0, 0, columns, rows, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    glReadPixels(0, 0, columns, rows, GL_RGBA, GL_UNSIGNED_BYTE, colours.data());
    // The hidden lines left their depths where they changed no colour: where the picture has the library's
    // clear colour. Anything drawn changed the colour, the depth or both (the legend keeps the depths).
    const GLuint background = clearColour();
    std::vector<bool> drawnPixels(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        if (colours[i] == background)
            depths[i] = 1.0f;
        drawnPixels[i] = colours[i] != background || depths[i] < 1.0f;
    }
    decorationAreas = drawnAreas(drawnPixels, columns, rows);

    // A renderer without float textures cannot keep the depths: then every picture is drawn whole.
    for (int pending = 0; pending < 8 && glGetError() != GL_NO_ERROR; ++pending) { }
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, colourTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, columns, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE, colours.data());
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, columns, rows, 0, GL_RED, GL_FLOAT, depths.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    if (glGetError() != GL_NO_ERROR) {
        decorationUsable = false;
        return true;
    }
    storedView = currentView();
    decorationStored = transform.read;
    return true;
}

// The program that copies, its two textures and the lists that mask and unmask the frame buffer, made with the
// first stored decoration.
bool RangedSurfacePlot::prepareCopy()
{
    if (copyProgram)
        return true;
    copyProgram = std::make_unique<QOpenGLShaderProgram>();
    const bool built = copyProgram->addShaderFromSourceCode(QOpenGLShader::Vertex, copyVertexShader) &&
        copyProgram->addShaderFromSourceCode(QOpenGLShader::Fragment, copyFragmentShader) && copyProgram->link();
    if (!built) {
        copyProgram.reset();
        decorationUsable = false;
        return false;
    }
    maskList = glGenLists(2);
    glNewList(maskList, GL_COMPILE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glEndList();
    glNewList(maskList + 1, GL_COMPILE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glEndList();
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    for (GLuint* texture : {&colourTexture, &depthTexture}) {
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    return true;
}

// The library's clear colour as the frame buffer's bytes hold it.
GLuint RangedSurfacePlot::clearColour()
{
    GLfloat channels[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, channels);
    uint8_t bytes[4] = {};
    for (int channel = 0; channel < 4; ++channel)
        bytes[channel] = uint8_t(std::lround(std::clamp(channels[channel], 0.0f, 1.0f) * 255));
    GLuint colour = 0;
    std::memcpy(&colour, bytes, sizeof(colour));
    return colour;
}

// The decoration's areas drawn as quads that take colour and depth from the stored picture, texel for pixel.
void RangedSurfacePlot::copyDecoration()
{
    const QSize size = decorationSize;
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT | GL_TEXTURE_BIT |
                 GL_CURRENT_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    gl->glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    gl->glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colourTexture);
    copyProgram->bind();
    copyProgram->setUniformValue("colour", 0);
    copyProgram->setUniformValue("depth", 1);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    for (const QRect& area : decorationAreas) {
        const double left = double(area.left()) / size.width();
        const double right = double(area.right() + 1) / size.width();
        const double bottom = double(area.top()) / size.height();
        const double top = double(area.bottom() + 1) / size.height();
        for (const auto& corner : {std::make_pair(left, bottom), std::make_pair(right, bottom),
                                   std::make_pair(right, top), std::make_pair(left, top)}) {
            glTexCoord2d(corner.first, corner.second);
            glVertex2d(2 * corner.first - 1, 2 * corner.second - 1);
        }
    }
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    copyProgram->release();
    glPopAttrib();
}

// A copy of the stored decoration with its depths, then the data lists as the library calls them.
void RangedSurfacePlot::drawOnStoredDecoration()
{
    // The library's own clear values are still set.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    copyDecoration();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixd(transform.projection);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixd(transform.model);
    for (size_t i = 0; i < displaylists_p.size(); ++i) {
        if (i != LegendObject)
            glCallList(displaylists_p[i]);
    }
    drawCoordinateLines();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// The coordinate system without its numbers and labels, which the stored decoration holds. The axes that show
// numbers are chosen again from the view whenever the whole coordinate system is drawn; the library draws every
// axis label unless told otherwise, and the plots never tell it.
void RangedSurfacePlot::drawCoordinateLines()
{
    std::vector<bool> numbers;
    coordinates_p.setAutoDecoration(false);
    for (Qwt3D::Axis& axis : coordinates_p.axes) {
        numbers.push_back(axis.numbers());
        axis.setNumbers(false);
        axis.setLabel(false);
    }
    // Where a line crossed the legend or a label the stored picture keeps the line's own depth.
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LEQUAL);
    coordinates_p.draw();
    glPopAttrib();
    for (size_t i = 0; i < coordinates_p.axes.size(); ++i) {
        coordinates_p.axes[i].setNumbers(numbers[i]);
        coordinates_p.axes[i].setLabel(true);
    }
    coordinates_p.setAutoDecoration(true);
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
