/*
 * Forwards its constructor arguments to WidgetPointCloud, adding 2 and the meta-object's class
 * name.
 */
#include "WidgetPointCloud2_2.h"

WidgetPointCloud2_2::WidgetPointCloud2_2(Settings* settings, int mode, QWidget* parent)
    : WidgetPointCloud(settings, mode, parent, 2, staticMetaObject.className())
{
}
