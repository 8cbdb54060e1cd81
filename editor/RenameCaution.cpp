/*
 * Tells the user that a bank name is taken; its three keys share one slot, which animates the OK
 * button.
 */
#include "editor/RenameCaution.h"

#include "controls/FormHelpers.h"
#include "editor/EditorMainWindow.h"

RenameCaution::RenameCaution(EditorMainWindow *mainWindow, const QString &bankName) : EditorOverlap(mainWindow)
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(mainWindow, this);
    txtMessage->setText(bankName + QStringLiteral(" already exists."));
    addShortcut(QStringLiteral("Escape"), &RenameCaution::emulateOKPressing);
    addShortcut(QStringLiteral("Return"), &RenameCaution::emulateOKPressing);
    // Qt tells the main Return key from the keypad's Enter, so each needs a shortcut.
    addShortcut(QStringLiteral("Enter"), &RenameCaution::emulateOKPressing);
}

void RenameCaution::emulateOKPressing()
{
    animateClickOf(btnOK);
}
