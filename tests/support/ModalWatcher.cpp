/*
 * Polls for the active modal window, records it in seenModals and then answers it. The timer also
 * fires inside the event loop of a dialog's exec, so a blocked caller is released.
 */
#include "ModalWatcher.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>

ModalWatcher::ModalWatcher(Answer answer) : answer(std::move(answer))
{
    connect(&timer, &QTimer::timeout, this, &ModalWatcher::check);
    timer.start(20);
}

QList<ModalWatcher::Seen> ModalWatcher::seen() const
{
    return seenModals;
}

QStringList ModalWatcher::messages() const
{
    QStringList texts;
    for (const Seen& modal : seenModals)
        texts.append(modal.message);
    return texts;
}

void ModalWatcher::check()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    const auto* message = modal->findChild<QLabel*>("lMessage");
    const auto* box = qobject_cast<QMessageBox*>(modal);
    const QString text = box ? box->text() : (message ? message->text() : QString());
    // Recorded before the answer, which may close the window. A window the answer leaves open is
    // recorded and answered again at the next tick.
    seenModals.append({modal->metaObject()->className(), modal->windowTitle(), text});
    if (answer)
        answer(modal);
    else if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}
