/*
 * Maps the two modes to the toolkit's static dialogs, which block until closed and return an empty
 * path on cancel.
 */
#include "editor/context/FileChooser.h"

#include <QFileDialog>

QString FileChooser::choose(Mode mode, QWidget *parent, const QString &title, const QString &path,
                            const QString &filter)
{
    if (mode == Open)
        return QFileDialog::getOpenFileName(parent, title, path, filter);
    return QFileDialog::getSaveFileName(parent, title, path, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}
