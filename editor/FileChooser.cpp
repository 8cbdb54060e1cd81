/*
 * Hands each request for a file name to the installed handler, or to Qt's static dialogs when the
 * handler is empty.
 */
#include "editor/FileChooser.h"

#include <QFileDialog>

namespace {

FileChooser::Handler &handler()
{
    // Built on first use, so a handler can be set even while other static objects are still being
    // initialised.
    static FileChooser::Handler chooser;
    return chooser;
}

} // namespace

void FileChooser::setHandler(Handler chooser)
{
    handler() = std::move(chooser);
}

QString FileChooser::openFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter)
{
    if (handler())
        return handler()(Open, parent, title, folder, filter);
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString FileChooser::saveFileName(QWidget *parent, const QString &title, const QString &path, const QString &filter)
{
    if (handler())
        return handler()(Save, parent, title, path, filter);
    return QFileDialog::getSaveFileName(parent, title, path, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}
