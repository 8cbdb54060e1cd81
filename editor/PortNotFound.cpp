/*
 * Shows a fixed notice about a missing MIDI port; its three keys share one slot.
 */
#include "editor/PortNotFound.h"

#include "controls/FormHelpers.h"
#include "editor/EditorMainWindow.h"

PortNotFound::PortNotFound(EditorMainWindow *mainWindow) : EditorOverlap(mainWindow)
{
    // Has to come first: it creates txtMessage and btnOK, which the text below and the key slot
    // use.
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(mainWindow, this);
    txtMessage->setText(QStringLiteral(" MIDI port is not found."));
    addShortcut(QStringLiteral("Escape"), &PortNotFound::emulateOKPressing);
    addShortcut(QStringLiteral("Return"), &PortNotFound::emulateOKPressing);
    addShortcut(QStringLiteral("Enter"), &PortNotFound::emulateOKPressing);
}

void PortNotFound::emulateOKPressing()
{
    animateClickOf(btnOK);
}
