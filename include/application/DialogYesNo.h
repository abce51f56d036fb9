#ifndef DIALOGYESNO_H
#define DIALOGYESNO_H

#include <QDialog>

namespace Ui {
class DialogYesNo;
}

// Question dialog with Ok and Cancel. Nothing opens it yet: kept with the message dialogs for a page that asks.
class DialogYesNo : public QDialog
{
    Q_OBJECT

public:
    explicit DialogYesNo(const QString& message, QWidget* parent = nullptr);
    ~DialogYesNo() override;

private:
    Ui::DialogYesNo* ui;
};

#endif
