#ifndef BAR_H
#define BAR_H

#include <qwt3d_enrichment.h>

// Draws every data point as a coloured box with black edges standing on the floor of the plot.
class Bar : public Qwt3D::VertexEnrichment
{
public:
    // No caller in the program: the plots build their bars with a radius and a level.
    Bar();
    Bar(double radiusFactor, double level);

    Qwt3D::Enrichment* clone() const override;
    void drawBegin() override;
    void drawEnd() override;
    void draw(const Qwt3D::Triple& p) override;

    // No caller in the program, like Bar().
    void setRadiusAndLevel(double radiusFactor, double level);

    double halfSide() const { return halfWidth; }

private:
    double level;
    double radiusFactor;
    double halfWidth = 0;
};

// A white plate with a dark red frame on a stem above a point. No plot draws labels yet.
void drawPinLabel(const Qwt3D::Triple& pos, double w, double h);

#endif
