#ifndef PICTURECOUNTER_H
#define PICTURECOUNTER_H

#include <QRect>
#include <QString>

#include <atomic>
#include <thread>
#include <vector>

// Counts the pictures that the parts of a top-level window (its direct child windows) show, from the X
// server's reports of what was drawn into them. One picture reaches the screen in one or a few drawing
// requests, so the reports of one part within a few milliseconds of each other are one picture. The
// counting runs on its own display connection and thread, and changes nothing in the watched program.
class PictureCounter
{
public:
    struct Part
    {
        QString title;
        QRect area;
        int pictures = 0;
    };

    explicit PictureCounter(unsigned long window);
    ~PictureCounter();
    PictureCounter(const PictureCounter&) = delete;
    PictureCounter& operator=(const PictureCounter&) = delete;

    // False when the display has no damage reports; then every part counts 0.
    bool isCounting() const { return counting; }
    // The parts top to bottom, left to right, with the pictures shown since the counter was made.
    std::vector<Part> finish();

private:
    void watch(void* display, int damageEvent);

    const unsigned long window;
    std::vector<Part> parts;
    std::vector<unsigned long> partWindows;
    std::atomic<bool> stopping{false};
    bool counting = false;
    std::thread thread;
};

#endif
