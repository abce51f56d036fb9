/*
 * Forwards its constructor arguments to WidgetPointCloud, adding 1 and the meta-object's class
 * name.
 */
#include "WidgetPointCloud1_1.h"

WidgetPointCloud1_1::WidgetPointCloud1_1(Settings* settings, int mode, QWidget* parent)
    : WidgetPointCloud(settings, mode, parent, 1, staticMetaObject.className())
{
}
