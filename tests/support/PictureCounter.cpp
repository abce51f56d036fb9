/*
 * Counts the drawing into the child windows of an X window by listening for damage reports on a
 * connection of its own. The constructor lists the viewable children, subscribes to each and hands
 * the connection to a thread. There watch() merges reports that lie close together, and closes the
 * connection once told to stop. finish() joins that thread before it copies the counts, so they
 * need no lock.
 */
#include "PictureCounter.h"

#include <algorithm>
#include <poll.h>

// Xlib's macros (None, Bool, Status, ...) clash with Qt's names: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace {

// Pictures come at most every few frames; the requests of one picture come within a millisecond or two.
constexpr unsigned long samePictureMs = 3;

Display* xDisplay(void* display)
{
    return static_cast<Display*>(display);
}

QString windowTitle(Display* display, Window window)
{
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return QString();
    const QString title = QString::fromLocal8Bit(name);
    XFree(name);
    return title;
}

}

PictureCounter::PictureCounter(unsigned long window) : window(window)
{
    Display* display = XOpenDisplay(nullptr);
    int damageEvent = 0;
    int damageError = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        if (display)
            XCloseDisplay(display);
        return;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            parts.push_back({windowTitle(display, children[i]),
                             QRect(attributes.x, attributes.y, attributes.width, attributes.height), 0});
            // Both lists grow together: watch() uses the index found in partWindows for parts.
            partWindows.push_back(children[i]);
            // At the raw level the server reports each drawing without waiting for earlier damage
            // to be subtracted.
            XDamageCreate(display, children[i], XDamageReportRawRectangles);
        }
        if (children)
            XFree(children);
    }
    // The round trip makes the server handle the subscriptions before the constructor returns, so
    // later drawing is counted.
    XSync(display, False);
    counting = true;
    thread = std::thread([this, display, damageEvent] { watch(display, damageEvent); });
}

PictureCounter::~PictureCounter()
{
    finish();
}

void PictureCounter::watch(void* display, int damageEvent)
{
    Display* const connection = xDisplay(display);
    std::vector<unsigned long> lastReport(parts.size(), 0);
    pollfd input{ConnectionNumber(connection), POLLIN, 0};
    while (!stopping) {
        if (!XPending(connection)) {
            // The timeout bounds how long finish() waits on an idle display: stopping is seen
            // within about 50 ms.
            poll(&input, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(connection, &event);
        if (event.type != damageEvent + XDamageNotify)
            continue;
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        const auto part = std::find(partWindows.begin(), partWindows.end(), damage.drawable);
        if (part == partWindows.end())
            continue;
        const size_t index = size_t(part - partWindows.begin());
        // The gap runs from the previous report, not from the picture's first: reports at 100, 102
        // and 104 ms are one picture, and one at 108 starts the next.
        if (damage.timestamp - lastReport[index] > samePictureMs)
            ++parts[index].pictures;
        lastReport[index] = damage.timestamp;
    }
    XCloseDisplay(connection);
}

std::vector<PictureCounter::Part> PictureCounter::finish()
{
    // A second call, such as the destructor's, finds nothing to join and just sorts again.
    stopping = true;
    if (thread.joinable())
        thread.join();
    std::vector<Part> sorted = parts;
    std::sort(sorted.begin(), sorted.end(), [](const Part& a, const Part& b) {
        return a.area.y() != b.area.y() ? a.area.y() < b.area.y() : a.area.x() < b.area.x();
    });
    return sorted;
}
