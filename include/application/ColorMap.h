#ifndef COLORMAP_H
#define COLORMAP_H

#include <qwt3d_types.h>

#include <vector>

// Colour table of the 3D plots: dark red (near) through yellow and cyan to dark blue (far).
using ColorMap = std::vector<Qwt3D::RGBA>;

#endif
