#ifndef WIDGETDEVELOPER3D3_3_H
#define WIDGETDEVELOPER3D3_3_H

#include "WidgetDeveloper3D.h"

// Developer window of a 3 by 3 pixel field.
class WidgetDeveloper3D3_3 : public WidgetDeveloper3D
{
    Q_OBJECT

public:
    explicit WidgetDeveloper3D3_3(Settings* settings, QWidget* parent = nullptr);
};

#endif
