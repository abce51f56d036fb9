#ifndef WIDGETPOINTCLOUD3_3_H
#define WIDGETPOINTCLOUD3_3_H

#include "WidgetPointCloud.h"

// Point-cloud plot of a 3 by 3 pixel field.
class WidgetPointCloud3_3 : public WidgetPointCloud
{
    Q_OBJECT

public:
    WidgetPointCloud3_3(Settings* settings, int mode, QWidget* parent = nullptr);
};

#endif
