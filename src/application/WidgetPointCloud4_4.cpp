/*
 * Forwards its constructor arguments to WidgetPointCloud, adding 4 and the meta-object's class
 * name.
 */
#include "WidgetPointCloud4_4.h"

WidgetPointCloud4_4::WidgetPointCloud4_4(Settings* settings, int mode, QWidget* parent)
    : WidgetPointCloud(settings, mode, parent, 4, staticMetaObject.className())
{
}
