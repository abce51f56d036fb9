/*
 * Configures the WidgetDeveloper3D base with the number 7 and a factory that makes parentless
 * WidgetPointCloud7_7 plots.
 */
#include "WidgetDeveloper3D7_7.h"

#include "WidgetPointCloud7_7.h"

namespace {

WidgetPointCloud* newPlot(Settings* settings, int mode)
{
    return new WidgetPointCloud7_7(settings, mode, nullptr);
}

}

WidgetDeveloper3D7_7::WidgetDeveloper3D7_7(Settings* settings, QWidget* parent)
    : WidgetDeveloper3D(settings, parent, 7, staticMetaObject.className(), &newPlot)
{
}
