#include "DialogOK.h"

#include "ui_DialogOK.h"

#include <QDebug>
#include <QPixmap>

DialogOK::DialogOK(int type, const QString& message, QWidget* parent) : QDialog(parent), ui(new Ui::DialogOK)
{
    ui->setupUi(this);
    const QPixmap pictures[] = {QPixmap(":/icons/images/icons/successful.png"),
                                QPixmap(":/icons/images/icons/failed.png"),
                                QPixmap(":/icons/images/icons/important.png")};
    if (type >= 0 && type < 3)
        ui->lPicture->setPixmap(pictures[type]);
    ui->lMessage->setText(message);
}

DialogOK::~DialogOK()
{
    qDebug() << "-----DialogOK destroying";
    delete ui;
    qDebug() << "-----DialogOK destroyed";
}

void DialogOK::on_tbOK_clicked()
{
    close();
}
