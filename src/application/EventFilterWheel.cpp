#include "EventFilterWheel.h"

#include <QEvent>

EventFilterWheel::EventFilterWheel(QObject* parent) : QObject(parent)
{
}

bool EventFilterWheel::eventFilter(QObject* watched, QEvent* event)
{
    Q_UNUSED(watched)
    if (event->type() != QEvent::Wheel)
        return false;
    event->ignore();
    return true;
}
