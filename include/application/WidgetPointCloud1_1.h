#ifndef WIDGETPOINTCLOUD1_1_H
#define WIDGETPOINTCLOUD1_1_H

#include "WidgetPointCloud.h"

// Point-cloud plot of a 1 by 1 pixel field.
class WidgetPointCloud1_1 : public WidgetPointCloud
{
    Q_OBJECT

public:
    WidgetPointCloud1_1(Settings* settings, int mode, QWidget* parent = nullptr);
};

#endif
