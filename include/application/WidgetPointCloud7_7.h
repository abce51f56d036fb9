#ifndef WIDGETPOINTCLOUD7_7_H
#define WIDGETPOINTCLOUD7_7_H

#include "WidgetPointCloud.h"

// Point-cloud plot of a 7 by 7 pixel field.
class WidgetPointCloud7_7 : public WidgetPointCloud
{
    Q_OBJECT

public:
    WidgetPointCloud7_7(Settings* settings, int mode, QWidget* parent = nullptr);
};

#endif
