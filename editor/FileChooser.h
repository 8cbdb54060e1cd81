#pragma once

#include <QString>

#include <functional>

class QWidget;

// The file dialogs of the bank commands. Tests put a chooser in place of
// the toolkit's dialogs, so that a file is picked without a window on screen.
class FileChooser
{
public:
    enum Mode { Open, Save };
    // Returns the chosen path, or an empty text when the user cancelled.
    using Handler = std::function<QString(Mode mode, QWidget *parent, const QString &title, const QString &path,
                                          const QString &filter)>;
    // An empty handler restores the toolkit's dialogs.
    static void setHandler(Handler handler);

    static QString openFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter);
    // The dialog asks nothing about an existing file: the caller does.
    static QString saveFileName(QWidget *parent, const QString &title, const QString &path, const QString &filter);
};
