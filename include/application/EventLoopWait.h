#ifndef EVENTLOOPWAIT_H
#define EVENTLOOPWAIT_H

// Runs the event loop until ms milliseconds have passed on a monotonic clock, so repaints, timers and other
// clicks are served meanwhile. It sleeps until the next event or the end instead of polling.
void waitServingEvents(int ms);

#endif
