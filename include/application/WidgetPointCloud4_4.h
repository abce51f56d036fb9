#ifndef WIDGETPOINTCLOUD4_4_H
#define WIDGETPOINTCLOUD4_4_H

#include "WidgetPointCloud.h"

// Point-cloud plot of a 4 by 4 pixel field.
class WidgetPointCloud4_4 : public WidgetPointCloud
{
    Q_OBJECT

public:
    WidgetPointCloud4_4(Settings* settings, int mode, QWidget* parent = nullptr);
};

#endif
