#ifndef WIDGETDEVELOPER3D4_4_H
#define WIDGETDEVELOPER3D4_4_H

#include "WidgetDeveloper3D.h"

// Developer window of a 4 by 4 pixel field.
class WidgetDeveloper3D4_4 : public WidgetDeveloper3D
{
    Q_OBJECT

public:
    explicit WidgetDeveloper3D4_4(Settings* settings, QWidget* parent = nullptr);
};

#endif
