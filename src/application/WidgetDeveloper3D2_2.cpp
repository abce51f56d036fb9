/*
 * Configures the WidgetDeveloper3D base with the number 2 and a factory that makes parentless
 * WidgetPointCloud2_2 plots.
 */
#include "WidgetDeveloper3D2_2.h"

#include "WidgetPointCloud2_2.h"

namespace {

WidgetPointCloud* newPlot(Settings* settings, int mode)
{
    return new WidgetPointCloud2_2(settings, mode, nullptr);
}

}

WidgetDeveloper3D2_2::WidgetDeveloper3D2_2(Settings* settings, QWidget* parent)
    : WidgetDeveloper3D(settings, parent, 2, staticMetaObject.className(), &newPlot)
{
}
