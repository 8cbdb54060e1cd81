#include "editor/PortOpenError.h"

#include "controls/FormHelpers.h"
#include "editor/EditorMainWindow.h"

PortOpenError::PortOpenError(EditorMainWindow *mainWindow, const QString &portName) : EditorOverlap(mainWindow)
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(mainWindow, this);
    txtMessage->setText(portName);
    addShortcut(QStringLiteral("Escape"), &QWidget::close);
}
