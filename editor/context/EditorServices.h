#pragma once

#include "editor/context/FileChooser.h"
#include "editor/sync/KeyboardSync.h"
#include "editor/context/UrlOpener.h"

#include <QMessageBox>
#include <QString>
#include <QUrl>

#include <functional>

class QObject;
class QWidget;

// What the editor asks of the desktop and the machine: message boxes, file
// dialogs, the desktop's opener and how long a synchronisation waits. The
// EditorContext gets one set when it is made; as built they are the real
// ones, and a test gives its own so nothing modal or outside appears.
struct EditorServices
{
    // Shows a message box without parent and returns the button pressed.
    using MessageBox = std::function<QMessageBox::StandardButton(
        QMessageBox::Icon icon, const QString &text, const QString &title, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton)>;
    // Returns the chosen path, or an empty text when the user cancelled.
    using ChooseFile = std::function<QString(FileChooser::Mode mode, QWidget *parent, const QString &title,
                                             const QString &path, const QString &filter)>;
    // Hands a file to the desktop's opener; the answer comes from the event
    // loop, and not at all once context is gone.
    using OpenUrl = std::function<void(const QUrl &url, QObject *context, UrlOpener::Finished finished)>;

    static QMessageBox::StandardButton toolkitMessageBox(QMessageBox::Icon icon, const QString &text,
                                                         const QString &title, QMessageBox::StandardButtons buttons,
                                                         QMessageBox::StandardButton defaultButton);

    MessageBox messageBox = toolkitMessageBox;
    ChooseFile chooseFile = FileChooser::choose;
    OpenUrl openUrl = UrlOpener();
    KeyboardSync::Timeouts syncTimeouts;
};
