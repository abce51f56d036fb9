#ifndef FRAMEDRAWQUEUE_H
#define FRAMEDRAWQUEUE_H

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <vector>

class QTimer;
class Settings;

// Draws the views' frames while acquisition runs without holding the acquisition loop back. A software-rendered
// view takes about as long to draw as a frame takes to cross the link at 921600 baud, so the views do not draw
// as their frames come in: once the request for the next frame is on the wire, the queue has one view draw its
// newest frame, the views in turn and each at most every 25 ms. A view may keep the picture it drew and show it
// in the next transfer, which then draws nothing else. A stop or a pause draws everything at once, and so does a
// loop that rests for 50 ms.
class FrameDrawQueue : public QObject
{
    Q_OBJECT

public:
    // A view in the queue of the settings it is fed under, from its construction to its destruction.
    class View
    {
    public:
        explicit View(Settings* settings);
        virtual ~View();
        View(const View&) = delete;
        View& operator=(const View&) = delete;

        bool hasNewFrame() const { return newFrame; }
        // While acquisition runs, frames are drawn at most this often: 25 ms by default, every fifth frame of a
        // link at full speed, over 30 pictures a second, for a fraction of the drawing a faster rate would cost.
        void setMinimumDrawInterval(int msecs);
        // In the loop's rhythm the view may keep the picture for finishDrawing(); otherwise it shows it at once.
        virtual void drawNewFrame(bool inLoop) = 0;
        // Shows a kept picture; false when none was kept.
        virtual bool finishDrawing() { return false; }

    protected:
        // A new frame is in: drawn at once while acquisition is stopped, in its turn while it runs.
        void frameArrived();

    private:
        friend class FrameDrawQueue;
        Settings* const acquisition;
        QPointer<FrameDrawQueue> queue;
        bool newFrame = false;
    };

private:
    struct Entry
    {
        View* view;
        QElapsedTimer sinceDraw;
        int minimumDrawIntervalMs;
    };

    // The queue of the views fed under these settings.
    static FrameDrawQueue* of(Settings* settings);
    explicit FrameDrawQueue(Settings* settings);
    void add(View* view);
    void remove(View* view);
    void setMinimumDrawInterval(View* view, int msecs);
    void draw(Entry& entry, bool inLoop);
    void drawNextInTurn();
    // False when no view had kept a picture.
    bool finishAll();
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
