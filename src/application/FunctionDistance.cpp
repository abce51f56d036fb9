/*
 * Gives a surface plot its heights from a grid indexed column first, with values above 30000
 * plotted as -1.
 */
#include "FunctionDistance.h"

#include <QDebug>

// Only the pointer is kept and the destructor does not free it, so the grid must outlive this
// object.
FunctionDistance::FunctionDistance(double** grid, Qwt3D::SurfacePlot* plot) : Qwt3D::Function(plot), grid(grid)
{
}

FunctionDistance::~FunctionDistance()
{
    qDebug() << "***FunctionDistance destroyed";
}

double FunctionDistance::operator()(double x, double y)
{
    // The cast drops the fraction, so 3.9 reads cell 3; x and y must lie inside the grid.
    const int column = static_cast<int>(x);
    const int row = static_cast<int>(y);
    const double value = grid[column][row];
    return value > 30000 ? -1 : value;
}
