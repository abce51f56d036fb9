/*
 * Builds an answer that holds its own copy of path, so it can run after the caller's string is
 * gone.
 */
#include "FileChoice.h"

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>

ModalWatcher::Answer chooseFile(const QString& path)
{
    return [path](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        if (!files) {
            modal->close();
            return;
        }
        files->findChild<QLineEdit*>("fileNameEdit")->setText(path);
        static_cast<QDialog*>(files)->done(QDialog::Accepted);
    };
}
