#include "FrameDrawQueue.h"

#include "Settings.h"

#include <QTimer>

#include <algorithm>

namespace {

constexpr int defaultDrawIntervalMs = 25;
constexpr int restMs = 50;
// A kept picture is shown with the next frame request, or after this long if none comes.
constexpr int keptPictureMs = 10;

}

FrameDrawQueue::View::View(Settings* settings) : acquisition(settings), queue(FrameDrawQueue::of(settings))
{
    queue->add(this);
}

FrameDrawQueue::View::~View()
{
    if (queue)
        queue->remove(this);
}

void FrameDrawQueue::View::setMinimumDrawInterval(int msecs)
{
    queue->setMinimumDrawInterval(this, msecs);
}

void FrameDrawQueue::View::frameArrived()
{
    newFrame = acquisition->isRunning();
    if (!newFrame)
        drawNewFrame(false);
}

FrameDrawQueue* FrameDrawQueue::of(Settings* settings)
{
    FrameDrawQueue* queue = settings->findChild<FrameDrawQueue*>(QString(), Qt::FindDirectChildrenOnly);
    return queue ? queue : new FrameDrawQueue(settings);
}

FrameDrawQueue::FrameDrawQueue(Settings* settings)
    : QObject(settings), turnTimer(new QTimer(this)), keptPictureTimer(new QTimer(this)), restTimer(new QTimer(this))
{
    turnTimer->setSingleShot(true);
    keptPictureTimer->setSingleShot(true);
    keptPictureTimer->setInterval(keptPictureMs);
    restTimer->setSingleShot(true);
    restTimer->setInterval(restMs);
    connect(turnTimer, &QTimer::timeout, this, &FrameDrawQueue::drawNextInTurn);
    connect(keptPictureTimer, &QTimer::timeout, this, &FrameDrawQueue::finishAll);
    connect(restTimer, &QTimer::timeout, this, &FrameDrawQueue::drawAll);
    // The live page sends the next frame request on readyTemperature; the zero timer fires after every slot of
    // that signal has run, with the request written.
    connect(settings, &Settings::readyTemperature, turnTimer, [this] { turnTimer->start(0); });
    connect(settings, &Settings::stopped, this, &FrameDrawQueue::drawAll);
    connect(settings, &Settings::paused, this, &FrameDrawQueue::drawAll);
}

void FrameDrawQueue::add(View* view)
{
    entries.push_back({view, QElapsedTimer(), defaultDrawIntervalMs});
}

void FrameDrawQueue::remove(View* view)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(), [view](const Entry& e) { return e.view == view; }),
                  entries.end());
    turn = 0;
    if (lastDrawn == view)
        lastDrawn = nullptr;
}

void FrameDrawQueue::setMinimumDrawInterval(View* view, int msecs)
{
    for (Entry& entry : entries) {
        if (entry.view == view)
            entry.minimumDrawIntervalMs = msecs;
    }
}

bool FrameDrawQueue::isDue(const Entry& entry) const
{
    return entry.view->hasNewFrame() &&
        (!entry.sinceDraw.isValid() || entry.sinceDraw.elapsed() >= entry.minimumDrawIntervalMs);
}

void FrameDrawQueue::draw(Entry& entry, bool inLoop)
{
    entry.view->newFrame = false;
    entry.sinceDraw.start();
    entry.view->drawNewFrame(inLoop);
}

void FrameDrawQueue::drawNextInTurn()
{
    keptPictureTimer->stop();
    // What is left undone here is drawn once the loop rests.
    restTimer->start();
    // A transfer that shows a kept picture draws nothing else, and a view never draws in two transfers running:
    // a picture and another draw together could outlast the transfer on a software renderer.
    const bool showed = finishAll();
    View* const drewLast = lastDrawn;
    lastDrawn = nullptr;
    for (size_t i = 0; i < entries.size() && !showed; ++i) {
        Entry& entry = entries[(turn + i) % entries.size()];
        if (entry.view == drewLast || !isDue(entry))
            continue;
        turn = (turn + i + 1) % entries.size();
        lastDrawn = entry.view;
        draw(entry, true);
        keptPictureTimer->start();
        return;
    }
    const bool anyNew =
        std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.view->hasNewFrame(); });
    if (!anyNew)
        restTimer->stop();
}

bool FrameDrawQueue::finishAll()
{
    bool showed = false;
    for (Entry& entry : entries)
        showed = entry.view->finishDrawing() || showed;
    return showed;
}

void FrameDrawQueue::drawAll()
{
    keptPictureTimer->stop();
    restTimer->stop();
    finishAll();
    for (Entry& entry : entries) {
        if (entry.view->hasNewFrame())
            draw(entry, false);
    }
}
