#include "DialogYesNo.h"

#include "ui_DialogYesNo.h"

#include <QDebug>

DialogYesNo::DialogYesNo(const QString& message, QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint), ui(new Ui::DialogYesNo)
{
    ui->setupUi(this);
    ui->lMessage->setText(message);
}

DialogYesNo::~DialogYesNo()
{
    qDebug() << "-----DialogYesNo destroying";
    delete ui;
    qDebug() << "-----DialogYesNo destroyed";
}
