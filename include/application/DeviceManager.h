#ifndef DEVICEMANAGER_H
#define DEVICEMANAGER_H

#include <QObject>

class ApplicationContext;

// Switches the sensor chip on at start and off (closing the port) at the end.
class DeviceManager : public QObject
{
    Q_OBJECT

public:
    explicit DeviceManager(ApplicationContext* context);

    void start();
    void stop();

signals:
    void ready();

private:
    ApplicationContext* context;
};

#endif
