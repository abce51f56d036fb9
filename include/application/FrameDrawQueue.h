#ifndef FRAMEDRAWQUEUE_H
#define FRAMEDRAWQUEUE_H

#include <QElapsedTimer>
#include <QObject>

#include <vector>

class QTimer;
class Settings;

// Draws the views' frames while acquisition runs without holding the acquisition loop back. A software-rendered
// view takes about as long to draw as a frame takes to cross the link at 921600 baud, so the views do not draw
// as their frames come in: once the request for the next frame is on the wire, the queue has one view draw its
// newest frame, the views in turn and each at most every 15 ms. A view may keep the picture it drew and show it
// in the next transfer. A stop or a pause draws everything at once, and so does a loop that rests for 50 ms.
class FrameDrawQueue : public QObject
{
    Q_OBJECT

public:
    class View
    {
    public:
        virtual ~View() = default;
        virtual bool hasNewFrame() const = 0;
        // In the loop's rhythm the view may keep the picture for finishDrawing(); otherwise it shows it at once.
        virtual void drawNewFrame(bool inLoop) = 0;
        // Shows a kept picture; false when none was kept.
        virtual bool finishDrawing() { return false; }
    };

    // The queue of the views fed under these settings.
    static FrameDrawQueue* of(Settings* settings);

    void add(View* view);
    void remove(View* view);
    void setMinimumDrawInterval(View* view, int msecs);

private:
    struct Entry
    {
        View* view;
        QElapsedTimer sinceDraw;
        int minimumDrawIntervalMs;
    };

    explicit FrameDrawQueue(Settings* settings);
    void drawNextInTurn();
    void finishAll();
    void drawAll();
    bool isDue(const Entry& entry) const;

    std::vector<Entry> entries;
    size_t turn = 0;
    View* lastDrawn = nullptr;
    QTimer* turnTimer;
    QTimer* keptPictureTimer;
    QTimer* restTimer;
};

#endif
