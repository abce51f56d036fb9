#ifndef WIDGETPOINTCLOUD6_6_H
#define WIDGETPOINTCLOUD6_6_H

#include "WidgetPointCloud.h"

// Point-cloud plot of a 6 by 6 pixel field.
class WidgetPointCloud6_6 : public WidgetPointCloud
{
    Q_OBJECT

public:
    WidgetPointCloud6_6(Settings* settings, int mode, QWidget* parent = nullptr);
};

#endif
