/*
 * Copies bank 0, the bank being edited, into a user bank and writes that bank's file, working on
 * the memory image the context hands out. Both ways of saving put the new name into bank 0 before
 * the copy, so the target receives it with the rest. The static helpers hold the rules for the
 * name field that supplies this name.
 */
#include "editor/UserBankSaver.h"

#include "controls/CLineEdit.h"
#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"
#include "editor/BankFacts.h"
#include "editor/EditorContext.h"

#include <QAction>
#include <QRegularExpression>

namespace {

MemAddress bankItem(int bank, int item)
{
    return MemAddress(bank, item, -1, -1);
}

} // namespace

UserBankSaver::UserBankSaver(EditorContext &context) : m_context(context) {}

int UserBankSaver::findUserBank(const QString &name) const
{
    return BankFacts::findUserBank(*m_context.api(), name);
}

int UserBankSaver::saveAsNewBank(const QString &name, QString *error)
{
    memAPI *api = m_context.api();
    api->setStringValue(bankItem(0, MemAddress::BankNameItem), name);
    const int bank = api->newBank();
    api->copyBankFromCurrent(bank);
    // Announced before the file is written: when the write fails the caller gets -1, but nothing
    // here takes the new bank out of memory again.
    m_context.notifyBankListChanged();
    if (!api->saveBankFileUnique(bank, m_context.dataFolder().path(), EditorConstants::userBankFilePrefix,
                                 EditorConstants::bankFileExtension, error))
        return -1;
    return bank;
}

bool UserBankSaver::overwriteBank(int bank, const QString &name, QString *error)
{
    memAPI *api = m_context.api();
    api->setStringValue(bankItem(0, MemAddress::BankNameItem), name);
    // The target's file name goes into bank 0 before the copy, so the copy brings it back and the
    // save below writes the file the bank already had.
    takeFileNameOf(bank);
    m_context.setSourceBank(bank);
    api->copyBankFromCurrent(bank);
    return api->saveBankFile(bank, api->stringValue(bankItem(bank, MemAddress::FileNameItem)), error);
}

QString UserBankSaver::currentBankName() const
{
    return m_context.api()->stringValue(bankItem(0, MemAddress::BankNameItem));
}

void UserBankSaver::takeFileNameOf(int bank)
{
    memAPI *api = m_context.api();
    api->setStringValue(bankItem(0, MemAddress::FileNameItem),
                        api->stringValue(bankItem(bank, MemAddress::FileNameItem)));
}

void UserBankSaver::clearEditFlag()
{
    m_context.api()->setValue(bankItem(0, MemAddress::EditFlagItem), 0);
}

bool UserBankSaver::isUsableName(const QString &text)
{
    // Only the end is stripped: three blanks leave nothing and are refused, while " a " becomes "
    // a" and counts. The caller's text keeps its blanks, as the work is done on a copy.
    static const QRegularExpression trailingBlanks(QStringLiteral("[ \t]+$"));
    QString copy = text;
    copy.remove(trailingBlanks);
    return !copy.isEmpty();
}

void UserBankSaver::prepareNameField(CLineEdit *field, const QString &text)
{
    field->setValidatorRegExp(EditorConstants::bankNameCharacters);
    field->setMaxLength(BankFacts::NameLength);
    field->setText(text);
    // Selected after the text is set, so that the first key typed replaces the whole proposed
    // name.
    field->selectAll();
    field->setFocus(Qt::OtherFocusReason);
}

void UserBankSaver::setEditKeysEnabled(QWidget *overlay, bool enabled)
{
    // Enter is the keypad's key and Return the main one, so both are listed. Actions are matched
    // by their primary shortcut.
    static const QList<QKeySequence> editKeys{QKeySequence(QStringLiteral("Enter")),
                                              QKeySequence(QStringLiteral("Return")),
                                              QKeySequence(QStringLiteral("Esc"))};
    const QList<QAction *> actions = overlay->actions();
    for (QAction *action : actions) {
        if (editKeys.contains(action->shortcut()))
            action->setEnabled(enabled);
    }
}
