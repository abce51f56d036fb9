#ifndef ORTDOUBLESPINBOX_H
#define ORTDOUBLESPINBOX_H

#include <QDoubleSpinBox>

#include <memory>

class EventFilterWheel;

// Double spin box that ignores the mouse wheel, so scrolling a page does not change its value. No form uses it
// yet: kept with the other wheel-proof controls.
class OrtDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit OrtDoubleSpinBox(QWidget* parent = nullptr);
    ~OrtDoubleSpinBox() override;

private:
    std::unique_ptr<EventFilterWheel> wheelFilter;
};

#endif
