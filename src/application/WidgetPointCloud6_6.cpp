/*
 * Forwards its constructor arguments to WidgetPointCloud, adding 6 and the meta-object's class
 * name.
 */
#include "WidgetPointCloud6_6.h"

WidgetPointCloud6_6::WidgetPointCloud6_6(Settings* settings, int mode, QWidget* parent)
    : WidgetPointCloud(settings, mode, parent, 6, staticMetaObject.className())
{
}
