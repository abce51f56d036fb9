#ifndef WIDGETDEVELOPER3D2_2_H
#define WIDGETDEVELOPER3D2_2_H

#include "WidgetDeveloper3D.h"

// Developer window of a 2 by 2 pixel field.
class WidgetDeveloper3D2_2 : public WidgetDeveloper3D
{
    Q_OBJECT

public:
    explicit WidgetDeveloper3D2_2(Settings* settings, QWidget* parent = nullptr);
};

#endif
