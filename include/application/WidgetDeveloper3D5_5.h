#ifndef WIDGETDEVELOPER3D5_5_H
#define WIDGETDEVELOPER3D5_5_H

#include "WidgetDeveloper3D.h"

// Developer window of a 5 by 5 pixel field.
class WidgetDeveloper3D5_5 : public WidgetDeveloper3D
{
    Q_OBJECT

public:
    explicit WidgetDeveloper3D5_5(Settings* settings, QWidget* parent = nullptr);
};

#endif
