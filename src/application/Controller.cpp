/*
 * Pauses what Settings runs and resumes it later, keeping a stack of was-running flags so that
 * nested requestPause and resume pairs restart only what they themselves stopped.
 */
#include "Controller.h"

#include "ApplicationContext.h"

#include <QDebug>

Controller::Controller(ApplicationContext* context) : settings(&context->settings)
{
}

Controller::~Controller()
{
    qDebug() << "***Controller destroyed";
}

void Controller::requestPause()
{
    const bool running = settings->isRunning();
    restartOnResume.append(running);
    if (!running) {
        emit videoPaused();
        return;
    }
    // Connected before pause is called, so a signal emitted during that call is not lost.
    connect(settings, &Settings::paused, this, &Controller::pauseVideo);
    settings->pause();
}

void Controller::pauseVideo()
{
    disconnect(settings, &Settings::paused, this, &Controller::pauseVideo);
    emit videoPaused();
}

void Controller::resume()
{
    // A resume without an open request of this controller keeps the plain rule.
    const bool pausedByThisRequest = restartOnResume.isEmpty() || restartOnResume.takeLast();
    if (pausedByThisRequest && settings->isStartedByUser())
        settings->start();
    settings->setFieldsLocked(false);
}
