/*
 * Configures the WidgetDeveloper3D base with the number 4 and a factory that makes parentless
 * WidgetPointCloud4_4 plots.
 */
#include "WidgetDeveloper3D4_4.h"

#include "WidgetPointCloud4_4.h"

namespace {

WidgetPointCloud* newPlot(Settings* settings, int mode)
{
    return new WidgetPointCloud4_4(settings, mode, nullptr);
}

}

WidgetDeveloper3D4_4::WidgetDeveloper3D4_4(Settings* settings, QWidget* parent)
    : WidgetDeveloper3D(settings, parent, 4, staticMetaObject.className(), &newPlot)
{
}
