/*
 * Puts a yes/no question whose keys only press the buttons: a key's action animates the button,
 * and the click that follows runs selectYes() or selectNo(). Either answer deletes the panel, and
 * only yes emits overwrite() first.
 */
#include "editor/overlays/OverwriteConfirm.h"

#include "controls/FormHelpers.h"
#include "editor/overlays/EditorOverlap.h"

#include <QAction>

OverwriteConfirm::OverwriteConfirm(QWidget *overlay, const QString &bankName) : CFrame(overlay)
{
    setupUi(this);
    applySkinFont(this);
    txtMessage->setText(QStringLiteral("Overwrite ") + bankName + QStringLiteral(" ?"));
    connect(btnYes, &QAbstractButton::clicked, this, &OverwriteConfirm::selectYes);
    connect(btnNo, &QAbstractButton::clicked, this, &OverwriteConfirm::selectNo);
    addKey(QStringLiteral("Escape"), &OverwriteConfirm::emulateNoPressing);
    addKey(QStringLiteral("N"), &OverwriteConfirm::emulateNoPressing);
    addKey(QStringLiteral("Return"), &OverwriteConfirm::emulateYesPressing);
    addKey(QStringLiteral("Enter"), &OverwriteConfirm::emulateYesPressing);
    addKey(QStringLiteral("Y"), &OverwriteConfirm::emulateYesPressing);
    // With the focus in a text field, a typed Y or N would become text there instead of firing its
    // shortcut.
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
}

void OverwriteConfirm::addKey(const QString &keys, void (OverwriteConfirm::*slot)())
{
    auto *action = new QAction(this);
    action->setShortcut(QKeySequence(keys));
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
}

void OverwriteConfirm::selectYes()
{
    emit overwrite();
    // Deletion waits for the event loop, because this slot still runs inside the click of the
    // panel's own button.
    deleteLater();
}

void OverwriteConfirm::selectNo()
{
    deleteLater();
}

void OverwriteConfirm::emulateYesPressing()
{
    btnYes->animateClick();
}

void OverwriteConfirm::emulateNoPressing()
{
    btnNo->animateClick();
}
