#ifndef WINDOWGEOMETRY_H
#define WINDOWGEOMETRY_H

// The stored position and size of one window, in pixels, without its frame.
struct WindowGeometry
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

#endif
