/*
 * Puts the bank name into its message, as in "Piano already exists.", and lets the keys press
 * btnOK.
 */
#include "editor/overlays/RenameCaution.h"

#include "controls/FormHelpers.h"
#include "editor/context/EditorContext.h"

RenameCaution::RenameCaution(EditorContext &context, QWidget *frame, const QString &bankName) : EditorOverlap(context, frame)
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(frame, this);
    txtMessage->setText(bankName + QStringLiteral(" already exists."));
    // These keys must match the page keys in this kind's overlay table row, or the page's action
    // would clash with them.
    addShortcut(QStringLiteral("Escape"), &RenameCaution::emulateOKPressing);
    addShortcut(QStringLiteral("Return"), &RenameCaution::emulateOKPressing);
    addShortcut(QStringLiteral("Enter"), &RenameCaution::emulateOKPressing);
}

void RenameCaution::emulateOKPressing()
{
    animateClickOf(btnOK);
}
