#ifndef WIDGETPOINTCLOUD5_5_H
#define WIDGETPOINTCLOUD5_5_H

#include "WidgetPointCloud.h"

// Point-cloud plot of a 5 by 5 pixel field.
class WidgetPointCloud5_5 : public WidgetPointCloud
{
    Q_OBJECT

public:
    WidgetPointCloud5_5(Settings* settings, int mode, QWidget* parent = nullptr);
};

#endif
