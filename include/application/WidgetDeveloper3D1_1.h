#ifndef WIDGETDEVELOPER3D1_1_H
#define WIDGETDEVELOPER3D1_1_H

#include "WidgetDeveloper3D.h"

// Developer window of a 1 by 1 pixel field.
class WidgetDeveloper3D1_1 : public WidgetDeveloper3D
{
    Q_OBJECT

public:
    explicit WidgetDeveloper3D1_1(Settings* settings, QWidget* parent = nullptr);
};

#endif
