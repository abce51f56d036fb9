#ifndef WIDGETDEVELOPER3D7_7_H
#define WIDGETDEVELOPER3D7_7_H

#include "WidgetDeveloper3D.h"

// Developer window of a 7 by 7 pixel field.
class WidgetDeveloper3D7_7 : public WidgetDeveloper3D
{
    Q_OBJECT

public:
    explicit WidgetDeveloper3D7_7(Settings* settings, QWidget* parent = nullptr);
};

#endif
