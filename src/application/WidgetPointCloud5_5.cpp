/*
 * Forwards its constructor arguments to WidgetPointCloud, adding 5 and the meta-object's class
 * name.
 */
#include "WidgetPointCloud5_5.h"

WidgetPointCloud5_5::WidgetPointCloud5_5(Settings* settings, int mode, QWidget* parent)
    : WidgetPointCloud(settings, mode, parent, 5, staticMetaObject.className())
{
}
