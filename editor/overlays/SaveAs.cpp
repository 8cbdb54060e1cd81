/*
 * Stores bank 0 under the typed name. OK runs decideClose(), which either stores a new bank or
 * leaves the matter to the overwrite question, whose yes arrives in overwrite().
 */
#include "editor/overlays/SaveAs.h"

#include "controls/EditorConstants.h"
#include "controls/FormHelpers.h"
#include "editor/context/EditorContext.h"
#include "editor/files/UserBankFiles.h"

SaveAs::SaveAs(EditorContext &context, QWidget *frame) : BankNameOverlap(context, frame)
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(frame, this);
    connect(btnOK, &QAbstractButton::clicked, this, &SaveAs::decideClose);
    addShortcut(QStringLiteral("Esc"), &SaveAs::emulateClosePressing);
    addShortcut(QStringLiteral("Return"), &SaveAs::emulateOKPressing);
    addShortcut(QStringLiteral("Enter"), &SaveAs::emulateOKPressing);
    setUpNameField(editBankName, btnOK);
}

void SaveAs::decideClose()
{
    const QString name = editBankName->text();
    // The question comes up only for a name that mayStore() accepts. On return the overlay stays
    // open, for another name or for the answer.
    if (!mayStore(name) || askBeforeOverwrite(name))
        return;
    QString error;
    const int bank = storeAsNewBank(&error);
    // A negative number means that storing failed, with the reason in error; the overlay closes
    // after the message all the same.
    if (bank >= 0) {
        // Bank 0 now stands for the new bank: Save writes to it from here on.
        context().bankFiles().markCurrentSavedAs(bank);
        context().setSourceBank(bank);
    } else {
        context().critical(error, EditorConstants::applicationTitle, QMessageBox::Ok);
    }
    close();
}

void SaveAs::overwrite()
{
    QString error;
    if (!storeOverMatchingBank(&error))
        context().critical(error, EditorConstants::applicationTitle, QMessageBox::Ok);
    close();
}

void SaveAs::emulateOKPressing()
{
    animateClickOf(btnOK);
}

void SaveAs::emulateClosePressing()
{
    animateClickOf(btnClose);
}
