/*
 * Stores the bank under the typed name, either as a new bank or over an existing one. decideClose
 * handles the new name itself; when askBeforeOverwrite returns true it leaves the overlay open,
 * and overwrite does the storing into m_matchingBank.
 */
#include "editor/SaveAs.h"

#include "controls/EditorConstants.h"
#include "controls/FormHelpers.h"
#include "editor/EditorContext.h"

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
    // The order counts: a name that may not be stored returns before any question about
    // overwriting.
    if (!mayStore(name) || askBeforeOverwrite(name))
        return;
    QString error;
    const int bank = m_saver.saveAsNewBank(name, &error);
    // Zero is a valid bank index; only a negative one means failure, with the reason in error.
    if (bank >= 0) {
        m_saver.takeFileNameOf(bank);
        m_saver.clearEditFlag();
        context().setSourceBank(bank);
    } else {
        context().critical(error, EditorConstants::applicationTitle, QMessageBox::Ok);
    }
    close();
}

void SaveAs::overwrite()
{
    QString error;
    if (m_saver.overwriteBank(m_matchingBank, editBankName->text(), &error))
        m_saver.clearEditFlag();
    else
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
