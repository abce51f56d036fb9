/*
 * Configures the WidgetDeveloper3D base with the number 5 and a factory that makes parentless
 * WidgetPointCloud5_5 plots.
 */
#include "WidgetDeveloper3D5_5.h"

#include "WidgetPointCloud5_5.h"

namespace {

WidgetPointCloud* newPlot(Settings* settings, int mode)
{
    return new WidgetPointCloud5_5(settings, mode, nullptr);
}

}

WidgetDeveloper3D5_5::WidgetDeveloper3D5_5(Settings* settings, QWidget* parent)
    : WidgetDeveloper3D(settings, parent, 5, staticMetaObject.className(), &newPlot)
{
}
