#ifndef ORTSPINBOX_H
#define ORTSPINBOX_H

#include <QSpinBox>

#include <memory>

class EventFilterWheel;

// Spin box that ignores the mouse wheel, so scrolling a page does not change its value.
class OrtSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit OrtSpinBox(QWidget* parent = nullptr);
    ~OrtSpinBox() override;

private:
    std::unique_ptr<EventFilterWheel> wheelFilter;
};

#endif
