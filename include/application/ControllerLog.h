#ifndef CONTROLLERLOG_H
#define CONTROLLERLOG_H

#include "Controller.h"

#include <QObject>

class ApplicationContext;

// Pauses acquisition for a recording step and tells when it may run. No page builds it yet: kept with the other
// controllers.
class ControllerLog : public QObject
{
    Q_OBJECT

public:
    explicit ControllerLog(ApplicationContext* context);
    ~ControllerLog() override;

    void requestLogging();
    void resume();

signals:
    void loggingReady();

private slots:
    void logging();

private:
    Controller controller;
};

#endif
