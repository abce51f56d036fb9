#ifndef DIALOGOK_H
#define DIALOGOK_H

#include <QDialog>

namespace Ui {
class DialogOK;
}

// Message box with a status picture: type 0 success, 1 failure, 2 important, any other none.
class DialogOK : public QDialog
{
    Q_OBJECT

public:
    DialogOK(int type, const QString& message, QWidget* parent = nullptr);
    ~DialogOK() override;

private slots:
    void on_tbOK_clicked();

private:
    Ui::DialogOK* ui;
};

#endif
