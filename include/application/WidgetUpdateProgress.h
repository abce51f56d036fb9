#ifndef WIDGETUPDATEPROGRESS_H
#define WIDGETUPDATEPROGRESS_H

#include <QWidget>

namespace Ui {
class WidgetUpdateProgress;
}

// The bare progress window of a firmware update: no title bar buttons, so it cannot be closed meanwhile.
class WidgetUpdateProgress : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetUpdateProgress(QWidget* parent = nullptr);
    ~WidgetUpdateProgress() override;

public slots:
    void onUpdateProgress(uint progress);

private:
    Ui::WidgetUpdateProgress* ui;
};

#endif
