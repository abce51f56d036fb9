/*
 * Configures the WidgetDeveloper3D base with the number 6 and a factory that makes parentless
 * WidgetPointCloud6_6 plots.
 */
#include "WidgetDeveloper3D6_6.h"

#include "WidgetPointCloud6_6.h"

namespace {

WidgetPointCloud* newPlot(Settings* settings, int mode)
{
    return new WidgetPointCloud6_6(settings, mode, nullptr);
}

}

WidgetDeveloper3D6_6::WidgetDeveloper3D6_6(Settings* settings, QWidget* parent)
    : WidgetDeveloper3D(settings, parent, 6, staticMetaObject.className(), &newPlot)
{
}
