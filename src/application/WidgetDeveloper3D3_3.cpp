/*
 * Configures the WidgetDeveloper3D base with the number 3 and a factory that makes parentless
 * WidgetPointCloud3_3 plots.
 */
#include "WidgetDeveloper3D3_3.h"

#include "WidgetPointCloud3_3.h"

namespace {

WidgetPointCloud* newPlot(Settings* settings, int mode)
{
    return new WidgetPointCloud3_3(settings, mode, nullptr);
}

}

WidgetDeveloper3D3_3::WidgetDeveloper3D3_3(Settings* settings, QWidget* parent)
    : WidgetDeveloper3D(settings, parent, 3, staticMetaObject.className(), &newPlot)
{
}
