/*
 * Shows a fixed message and lets the keys press btnOK instead of closing the overlay themselves.
 */
#include "editor/overlays/PortNotFound.h"

#include "controls/FormHelpers.h"
#include "editor/context/EditorContext.h"

PortNotFound::PortNotFound(EditorContext &context, QWidget *frame) : EditorOverlap(context, frame)
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(frame, this);
    txtMessage->setText(QStringLiteral(" MIDI port is not found."));
    addShortcut(QStringLiteral("Escape"), &PortNotFound::emulateOKPressing);
    // Qt tells the main Return key from the keypad's Enter, so each needs a shortcut of its own.
    addShortcut(QStringLiteral("Return"), &PortNotFound::emulateOKPressing);
    addShortcut(QStringLiteral("Enter"), &PortNotFound::emulateOKPressing);
}

void PortNotFound::emulateOKPressing()
{
    animateClickOf(btnOK);
}
