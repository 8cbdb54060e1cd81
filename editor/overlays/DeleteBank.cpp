/*
 * Puts the question with the bank's name and reports a yes through confirmed(); the deletion
 * itself is left to whoever listens. The shortcuts click the buttons, so a key and the mouse lead
 * to the same slots.
 */
#include "editor/overlays/DeleteBank.h"

#include "controls/FormHelpers.h"
#include "editor/context/EditorContext.h"

DeleteBank::DeleteBank(EditorContext &context, QWidget *frame, const QString &bankName) : EditorOverlap(context, frame)
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(frame, this);
    txtMessage->setText(QStringLiteral("Delete ") + bankName + QStringLiteral(" ?"));
    connect(btnYes, &QAbstractButton::clicked, this, &DeleteBank::decideClose);
    addShortcut(QStringLiteral("Escape"), &DeleteBank::emulateClosePressing);
    addShortcut(QStringLiteral("Return"), &DeleteBank::emulateYesPressing);
    addShortcut(QStringLiteral("Enter"), &DeleteBank::emulateYesPressing);
    addShortcut(QStringLiteral("Y"), &DeleteBank::emulateYesPressing);
    addShortcut(QStringLiteral("N"), &DeleteBank::emulateNoPressing);
}

void DeleteBank::decideClose()
{
    // Emitted before close(), so a directly connected receiver has finished its work while the
    // overlay is still open.
    emit confirmed();
    close();
}

void DeleteBank::emulateYesPressing()
{
    animateClickOf(btnYes);
}

void DeleteBank::emulateNoPressing()
{
    animateClickOf(btnNo);
}

void DeleteBank::emulateClosePressing()
{
    animateClickOf(btnClose);
}
