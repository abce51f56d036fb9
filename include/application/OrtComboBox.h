#ifndef ORTCOMBOBOX_H
#define ORTCOMBOBOX_H

#include <QComboBox>

#include <memory>

class EventFilterWheel;

// Combo box that ignores the mouse wheel and takes focus by tab only.
class OrtComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit OrtComboBox(QWidget* parent = nullptr);
    ~OrtComboBox() override;

private:
    std::unique_ptr<EventFilterWheel> wheelFilter;
};

#endif
