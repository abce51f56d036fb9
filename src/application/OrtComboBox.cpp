/*
 * A combo box that takes focus by Tab only and passes its events through its own EventFilterWheel
 * first.
 */
#include "OrtComboBox.h"

#include "EventFilterWheel.h"

#include <QDebug>

OrtComboBox::OrtComboBox(QWidget* parent) : QComboBox(parent), wheelFilter(new EventFilterWheel)
{
    installEventFilter(wheelFilter.get());
    setFocusPolicy(Qt::TabFocus);
}

OrtComboBox::~OrtComboBox()
{
    qDebug() << "-----OrtComboBox destroying";
    qDebug() << "-----OrtComboBox destroyed";
}
