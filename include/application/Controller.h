#ifndef CONTROLLER_H
#define CONTROLLER_H

#include <QObject>
#include <QVector>

class ApplicationContext;
class Settings;

// Pauses the acquisition loop for one request and resumes it afterwards.
// Owner protocol: connect videoPaused() to the apply slot, requestPause(); in the apply slot
// disconnect, send the device command, resume().
class Controller : public QObject
{
    Q_OBJECT

public:
    explicit Controller(ApplicationContext* context);
    ~Controller() override;

    void requestPause();
    void resume();

signals:
    void videoPaused();
    void videoResumed(); // declared for listeners; nothing emits it

private slots:
    void pauseVideo();

private:
    Settings* settings;
    // One entry per open request, innermost last: whether that request paused a running loop.
    // A request nested inside another one's wait finds the loop paused and must not restart it.
    QVector<bool> restartOnResume;
};

#endif
