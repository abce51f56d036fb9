#ifndef ORTCHECKBOX_H
#define ORTCHECKBOX_H

#include <QCheckBox>

// Check box that takes focus by tab only.
class OrtCheckBox : public QCheckBox
{
public:
    explicit OrtCheckBox(QWidget* parent = nullptr);
    ~OrtCheckBox() override;
};

#endif
