#ifndef FUNCTIONDISTANCE_H
#define FUNCTIONDISTANCE_H

#include <qwt3d_function.h>

// Height function the plot samples: reads the heights its widget wrote into grid[column][row].
class FunctionDistance : public Qwt3D::Function
{
public:
    FunctionDistance(double** grid, Qwt3D::SurfacePlot* plot);
    ~FunctionDistance() override;

    double operator()(double x, double y) override;

private:
    double** grid;
};

#endif
