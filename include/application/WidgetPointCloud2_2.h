#ifndef WIDGETPOINTCLOUD2_2_H
#define WIDGETPOINTCLOUD2_2_H

#include "WidgetPointCloud.h"

// Point-cloud plot of a 2 by 2 pixel field.
class WidgetPointCloud2_2 : public WidgetPointCloud
{
    Q_OBJECT

public:
    WidgetPointCloud2_2(Settings* settings, int mode, QWidget* parent = nullptr);
};

#endif
