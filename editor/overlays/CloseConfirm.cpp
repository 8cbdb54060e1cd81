/*
 * Carries out the answer given when the editor closes. Yes stores bank 0 at once under a new name,
 * while a name already taken waits for the overwrite panel, whose yes arrives in overwrite(). Both
 * ways end in closeEditor(), as does No; a failed store shows its error and leaves the overlay
 * open for another answer.
 */
#include "editor/overlays/CloseConfirm.h"

#include "controls/EditorConstants.h"
#include "controls/FormHelpers.h"
#include "editor/context/EditorContext.h"
#include "editor/files/UserBankFiles.h"

CloseConfirm::CloseConfirm(EditorContext &context, QWidget *frame) : BankNameOverlap(context, frame)
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(frame, this);
    connect(btnClose, &QAbstractButton::clicked, this, &CloseConfirm::cancelClose);
    connect(btnCancel, &QAbstractButton::clicked, this, &CloseConfirm::cancelClose);
    connect(btnYes, &QAbstractButton::clicked, this, &CloseConfirm::decideCloseWithSave);
    connect(btnNo, &QAbstractButton::clicked, this, &CloseConfirm::decideCloseWithoutSave);
    addShortcut(QStringLiteral("Esc"), &CloseConfirm::emulateClosePressing);
    addShortcut(QStringLiteral("Return"), &CloseConfirm::emulateYesPressing);
    addShortcut(QStringLiteral("Enter"), &CloseConfirm::emulateYesPressing);
    addShortcut(QStringLiteral("Y"), &CloseConfirm::emulateYesPressing);
    addShortcut(QStringLiteral("N"), &CloseConfirm::emulateNoPressing);
    // Comes after the shortcuts, because it switches off the Return, Enter and Esc actions it
    // finds; one added later would stay active while the name field has the focus.
    setUpNameField(editBankName, btnYes);
    // Only this overlay's own buttons end it; the editor waits for the answer.
    hideWindowClose();
}

void CloseConfirm::decideCloseWithSave()
{
    const QString name = editBankName->text();
    // When askBeforeOverwrite() returns true the panel has taken over, so nothing is stored here.
    if (!mayStore(name) || askBeforeOverwrite(name))
        return;
    QString error;
    if (storeAsNewBank(&error) < 0) {
        context().critical(error, EditorConstants::applicationTitle, QMessageBox::Ok);
        return;
    }
    closeEditor();
}

void CloseConfirm::overwrite()
{
    QString error;
    if (!storeOverMatchingBank(&error)) {
        context().critical(error, EditorConstants::applicationTitle, QMessageBox::Ok);
        return;
    }
    closeEditor();
}

void CloseConfirm::decideCloseWithoutSave()
{
    closeEditor();
}

void CloseConfirm::cancelClose()
{
    // Ends the busy state first; closeEvent() would otherwise refuse the close.
    showWindowClose();
    close();
}

void CloseConfirm::closeEditor()
{
    // With the edit flag down the editor's close goes through at once.
    context().bankFiles().clearEditFlag();
    showWindowClose();
    close();
    // The overlay is still there after close(), since Qt defers a delete-on-close to the event
    // loop, so frame() can be used.
    frame()->close();
}

void CloseConfirm::emulateYesPressing()
{
    animateClickOf(btnYes);
}

void CloseConfirm::emulateNoPressing()
{
    animateClickOf(btnNo);
}

void CloseConfirm::emulateClosePressing()
{
    animateClickOf(btnClose);
}
