#ifndef GESTURECODE_H
#define GESTURECODE_H

// Movement found between two frames; also the index of the arrow image that shows it.
enum GestureCode
{
    GestureNone = 0,
    GestureLeft = 1,
    GestureRight = 2,
    GestureFront = 3,
    GestureBack = 4,
    GestureUp = 5,
    GestureDown = 6
};

#endif
