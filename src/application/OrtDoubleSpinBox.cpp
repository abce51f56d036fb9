/*
 * A double spin box that takes focus by Tab or click, with its own EventFilterWheel seeing its
 * events first.
 */
#include "OrtDoubleSpinBox.h"

#include "EventFilterWheel.h"

#include <QDebug>

OrtDoubleSpinBox::OrtDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent), wheelFilter(new EventFilterWheel)
{
    installEventFilter(wheelFilter.get());
    setFocusPolicy(Qt::StrongFocus);
}

OrtDoubleSpinBox::~OrtDoubleSpinBox()
{
    qDebug() << "-----OrtDoubleSpinBox destroying";
    qDebug() << "-----OrtDoubleSpinBox destroyed";
}
