#pragma once

#include <QString>

class QWidget;

// The toolkit's file dialogs of the bank commands.
class FileChooser
{
public:
    enum Mode { Open, Save };
    // Returns the chosen path, or an empty text when the user cancelled. The
    // save dialog asks nothing about an existing file: the caller does.
    static QString choose(Mode mode, QWidget *parent, const QString &title, const QString &path,
                          const QString &filter);
};
