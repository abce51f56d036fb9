#ifndef ORTCHECKBOX_H
#define ORTCHECKBOX_H

#include <QCheckBox>

// Check box that takes focus by tab only. No form uses it yet: kept with the other custom controls.
class OrtCheckBox : public QCheckBox
{
public:
    explicit OrtCheckBox(QWidget* parent = nullptr);
    ~OrtCheckBox() override;
};

#endif
