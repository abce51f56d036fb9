/*
 * Shows the progress of an update in a bar, on a widget whose window flags drop the default title
 * bar hints.
 */
#include "WidgetUpdateProgress.h"

#include "ui_WidgetUpdateProgress.h"

WidgetUpdateProgress::WidgetUpdateProgress(QWidget* parent) : QWidget(parent), ui(new Ui::WidgetUpdateProgress)
{
    ui->setupUi(this);
    setWindowFlags(Qt::CustomizeWindowHint);
}

WidgetUpdateProgress::~WidgetUpdateProgress()
{
    delete ui;
}

void WidgetUpdateProgress::onUpdateProgress(uint progress)
{
    ui->progressBar->setValue(static_cast<int>(progress));
}
