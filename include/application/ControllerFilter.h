#ifndef CONTROLLERFILTER_H
#define CONTROLLERFILTER_H

#include "Controller.h"

#include <QObject>

class ApplicationContext;
class Settings;
namespace ComLib {
class Communication;
}

// Applies the temporal filter and the compensation switch while acquisition is paused.
class ControllerFilter : public QObject
{
    Q_OBJECT

public:
    explicit ControllerFilter(ApplicationContext* context);
    ~ControllerFilter() override;

    // threshold in device units of 0.1 mm (0 when the filter is off), factor in thousandths.
    void requestFilter(int threshold, int factor);
    void requestCompensation(bool on);

public slots:
    void setFilter();
    void setCompensation();

private:
    Settings* settings;
    ComLib::Communication* device;
    Controller controller;
    int requestedFactor = 0;
    int requestedThreshold = 0;
    bool requestedCompensation = false;
};

#endif
