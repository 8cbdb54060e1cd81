/*
 * Shows the given port name and closes directly on Escape, the one page key its row in the overlay
 * table takes over.
 */
#include "editor/overlays/PortOpenError.h"

#include "controls/FormHelpers.h"
#include "editor/context/EditorContext.h"

PortOpenError::PortOpenError(EditorContext &context, QWidget *frame, const QString &portName) : EditorOverlap(context, frame)
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(frame, this);
    txtMessage->setText(portName);
    addShortcut(QStringLiteral("Escape"), &QWidget::close);
}
