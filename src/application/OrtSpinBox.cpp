/*
 * An integer spin box with focus by Tab or click, whose events reach its own EventFilterWheel
 * first.
 */
#include "OrtSpinBox.h"

#include "EventFilterWheel.h"

#include <QDebug>

OrtSpinBox::OrtSpinBox(QWidget* parent) : QSpinBox(parent), wheelFilter(new EventFilterWheel)
{
    installEventFilter(wheelFilter.get());
    setFocusPolicy(Qt::StrongFocus);
}

OrtSpinBox::~OrtSpinBox()
{
    qDebug() << "-----OrtSpinBox destroying";
    qDebug() << "-----OrtSpinBox destroyed";
}
