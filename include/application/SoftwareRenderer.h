#ifndef SOFTWARERENDERER_H
#define SOFTWARERENDERER_H

// Mesa's software GL renderer, which draws the 3D plots where no GPU driver is at hand. By default it
// rasterises in as many threads as the machine has cores; for plots of this size, waking and joining them
// for every picture costs more CPU than the threads save, so the program rasterises in the thread that
// draws, unless the user has chosen a thread count in the renderer's own variable. GPU drivers ignore it.
class SoftwareRenderer
{
public:
    static const char* threadCountVariable() { return "LP_NUM_THREADS"; }
    // Before the first GL context is made.
    static void chooseThreadCount();
};

#endif
