#ifndef WIDGETDEVELOPER3D6_6_H
#define WIDGETDEVELOPER3D6_6_H

#include "WidgetDeveloper3D.h"

// Developer window of a 6 by 6 pixel field.
class WidgetDeveloper3D6_6 : public WidgetDeveloper3D
{
    Q_OBJECT

public:
    explicit WidgetDeveloper3D6_6(Settings* settings, QWidget* parent = nullptr);
};

#endif
