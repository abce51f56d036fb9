/*
 * Forwards its constructor arguments to WidgetPointCloud, adding 3 and the meta-object's class
 * name.
 */
#include "WidgetPointCloud3_3.h"

WidgetPointCloud3_3::WidgetPointCloud3_3(Settings* settings, int mode, QWidget* parent)
    : WidgetPointCloud(settings, mode, parent, 3, staticMetaObject.className())
{
}
