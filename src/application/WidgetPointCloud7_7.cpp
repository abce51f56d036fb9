/*
 * Forwards its constructor arguments to WidgetPointCloud, adding 7 and the meta-object's class
 * name.
 */
#include "WidgetPointCloud7_7.h"

WidgetPointCloud7_7::WidgetPointCloud7_7(Settings* settings, int mode, QWidget* parent)
    : WidgetPointCloud(settings, mode, parent, 7, staticMetaObject.className())
{
}
