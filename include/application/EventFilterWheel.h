#ifndef EVENTFILTERWHEEL_H
#define EVENTFILTERWHEEL_H

#include <QObject>

// Keeps wheel events from a control and leaves them unaccepted, so they scroll the parent instead.
class EventFilterWheel : public QObject
{
    Q_OBJECT

public:
    explicit EventFilterWheel(QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;
};

#endif
