/*
 * A check box that takes focus by the Tab key, not by clicking.
 */
#include "OrtCheckBox.h"

#include <QDebug>

OrtCheckBox::OrtCheckBox(QWidget* parent) : QCheckBox(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

OrtCheckBox::~OrtCheckBox()
{
    qDebug() << "-----OrtCheckBox destroying";
    qDebug() << "-----OrtCheckBox destroyed";
}
