/*
 * Configures the WidgetDeveloper3D base with the number 1 and a factory that makes parentless
 * WidgetPointCloud1_1 plots.
 */
#include "WidgetDeveloper3D1_1.h"

#include "WidgetPointCloud1_1.h"

namespace {

WidgetPointCloud* newPlot(Settings* settings, int mode)
{
    return new WidgetPointCloud1_1(settings, mode, nullptr);
}

}

WidgetDeveloper3D1_1::WidgetDeveloper3D1_1(Settings* settings, QWidget* parent)
    : WidgetDeveloper3D(settings, parent, 1, staticMetaObject.className(), &newPlot)
{
}
