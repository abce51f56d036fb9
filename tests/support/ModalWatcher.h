#ifndef MODALWATCHER_H
#define MODALWATCHER_H

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

// Answers every modal window the code under test opens: records its title and its text (lMessage, or a
// message box's), then hands it to the answer (by default: rejected, that is closed).
class ModalWatcher : public QObject
{
    Q_OBJECT

public:
    struct Seen
    {
        QString className;
        QString title;
        QString message;
    };
    using Answer = std::function<void(QWidget* modal)>;

    explicit ModalWatcher(Answer answer = Answer());

    QList<Seen> seen() const;
    QStringList messages() const;

private:
    void check();

    Answer answer;
    QList<Seen> seenModals;
    QTimer timer;
};

#endif
