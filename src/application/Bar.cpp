#include "Bar.h"

#include <qwt3d_plot.h>

namespace {

void vertex(double x, double y, double z)
{
    glVertex3d(x, y, z);
}

void color(const Qwt3D::RGBA& c)
{
    glColor4d(c.r, c.g, c.b, c.a);
}

// A corner of a bar: its side along x and along y (-1 or 1), on the floor or on the top.
struct Corner
{
    int x;
    int y;
    bool top;
};

// The floor, the top and the four sides, each side from its floor edge up.
constexpr Corner faces[][4] = {
    {{-1, -1, false}, {1, -1, false}, {1, 1, false}, {-1, 1, false}},
    {{-1, -1, true}, {1, -1, true}, {1, 1, true}, {-1, 1, true}},
    {{-1, -1, false}, {1, -1, false}, {1, -1, true}, {-1, -1, true}},
    {{-1, 1, false}, {1, 1, false}, {1, 1, true}, {-1, 1, true}},
    {{-1, -1, false}, {-1, 1, false}, {-1, 1, true}, {-1, -1, true}},
    {{1, -1, false}, {1, 1, false}, {1, 1, true}, {1, -1, true}},
};

// The twelve edges drawn black over the faces: four along x, four along y, four upright.
constexpr Corner edges[][2] = {
    {{-1, -1, false}, {1, -1, false}}, {{-1, -1, true}, {1, -1, true}},   {{-1, 1, true}, {1, 1, true}},
    {{-1, 1, false}, {1, 1, false}},   {{-1, -1, false}, {-1, 1, false}}, {{1, -1, false}, {1, 1, false}},
    {{1, -1, true}, {1, 1, true}},     {{-1, -1, true}, {-1, 1, true}},   {{-1, -1, false}, {-1, -1, true}},
    {{1, -1, false}, {1, -1, true}},   {{1, 1, false}, {1, 1, true}},     {{-1, 1, false}, {-1, 1, true}},
};

// An upright rectangle facing the viewer, filled (GL_QUADS) or as its outline (GL_LINE_LOOP).
void drawPlate(GLenum mode, double x, double y, double halfWidth, double bottom, double top)
{
    glBegin(mode);
    vertex(x - halfWidth, y, bottom);
    vertex(x + halfWidth, y, bottom);
    vertex(x + halfWidth, y, top);
    vertex(x - halfWidth, y, top);
    glEnd();
}

}

Bar::Bar() : Bar(0, 1)
{
}

Bar::Bar(double radiusFactor, double level) : level(level), radiusFactor(radiusFactor)
{
    plot = nullptr;
}

Qwt3D::Enrichment* Bar::clone() const
{
    return new Bar(*this);
}

void Bar::setRadiusAndLevel(double radiusFactor, double level)
{
    plot = nullptr;
    this->radiusFactor = radiusFactor;
    this->level = level;
}

void Bar::drawBegin()
{
    const Qwt3D::ParallelEpiped hull = plot->hull();
    halfWidth = radiusFactor * (hull.maxVertex - hull.minVertex).length();
    // Lift the faces back so the black edges drawn on them stay visible.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
}

void Bar::drawEnd()
{
}

void Bar::draw(const Qwt3D::Triple& p)
{
    const double d = halfWidth;
    const double f = plot->hull().minVertex.z;
    const Qwt3D::RGBA top = (*plot->dataColor())(p);
    const Qwt3D::RGBA bottom = (*plot->dataColor())(p.x, p.y, f);
    const auto place = [&](const Corner& corner) {
        vertex(p.x + corner.x * d, p.y + corner.y * d, corner.top ? p.z : f);
    };

    glBegin(GL_QUADS);
    // The colour is set where the corners pass from the floor to the top and back.
    const Corner* previous = nullptr;
    for (const auto& face : faces) {
        for (const Corner& corner : face) {
            if (!previous || previous->top != corner.top)
                color(corner.top ? top : bottom);
            place(corner);
            previous = &corner;
        }
    }
    glEnd();

    glColor3d(0, 0, 0);
    glBegin(GL_LINES);
    for (const auto& edge : edges) {
        place(edge[0]);
        place(edge[1]);
    }
    glEnd();
}

void drawPinLabel(const Qwt3D::Triple& pos, double w, double h)
{
    const double x = pos.x;
    const double y = pos.y;
    const double z = pos.z;
    const double bottom = z + 0.3;
    const double top = bottom + h;

    glColor3d(1, 1, 1);
    drawPlate(GL_QUADS, x, y, w, bottom, top);
    glColor3d(0.4, 0, 0);
    drawPlate(GL_LINE_LOOP, x, y, w, bottom, top);

    glBegin(GL_LINES);
    vertex(x, y, z);
    vertex(x, y, bottom);
    glEnd();
}
