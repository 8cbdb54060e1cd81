/*
 * Shows the port name it is given as its message; Escape closes the overlay directly, without a
 * button's click animation.
 */
#include "editor/PortOpenError.h"

#include "controls/FormHelpers.h"
#include "editor/EditorContext.h"

PortOpenError::PortOpenError(EditorContext &context, QWidget *frame, const QString &portName) : EditorOverlap(context, frame)
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(frame, this);
    txtMessage->setText(portName);
    addShortcut(QStringLiteral("Escape"), &QWidget::close);
}
