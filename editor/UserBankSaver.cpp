#include "editor/UserBankSaver.h"

#include "controls/CLineEdit.h"
#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"
#include "editor/EditorMainWindow.h"

#include <QAction>
#include <QRegularExpression>

namespace {

// Banks 0 to 3 are the editor's own; user banks follow, up to this many banks in all.
constexpr int FirstUserBank = 4;
constexpr int MaxBankCount = 128;
constexpr int BankNameLength = 18;

MemAddress bankItem(int bank, int item)
{
    return MemAddress(bank, item, -1, -1);
}

} // namespace

UserBankSaver::UserBankSaver(EditorMainWindow *mainWindow) : m_mainWindow(mainWindow) {}

int UserBankSaver::findUserBank(const QString &name) const
{
    memAPI *api = m_mainWindow->api();
    const int count = std::min(api->bankCount(), MaxBankCount);
    for (int bank = FirstUserBank; bank < count; ++bank) {
        const RangedInt *available = api->bankAvailable(bank);
        if (available && available->value() != 0
            && api->stringValue(bankItem(bank, MemAddress::BankNameItem)) == name)
            return bank;
    }
    return -1;
}

int UserBankSaver::saveAsNewBank(const QString &name, QString *error)
{
    memAPI *api = m_mainWindow->api();
    api->setStringValue(bankItem(0, MemAddress::BankNameItem), name);
    const int bank = api->newBank();
    api->copyBankFromCurrent(bank);
    if (!api->saveBankFileUnique(bank, m_mainWindow->dataFolder().path(), EditorConstants::userBankFilePrefix,
                                 EditorConstants::bankFileExtension, error))
        return -1;
    return bank;
}

bool UserBankSaver::overwriteBank(int bank, const QString &name, QString *error)
{
    memAPI *api = m_mainWindow->api();
    api->setStringValue(bankItem(0, MemAddress::BankNameItem), name);
    takeFileNameOf(bank);
    m_mainWindow->setSourceBank(bank);
    api->copyBankFromCurrent(bank);
    return api->saveBankFile(bank, api->stringValue(bankItem(bank, MemAddress::FileNameItem)), error);
}

QString UserBankSaver::currentBankName() const
{
    return m_mainWindow->api()->stringValue(bankItem(0, MemAddress::BankNameItem));
}

void UserBankSaver::takeFileNameOf(int bank)
{
    memAPI *api = m_mainWindow->api();
    api->setStringValue(bankItem(0, MemAddress::FileNameItem),
                        api->stringValue(bankItem(bank, MemAddress::FileNameItem)));
}

void UserBankSaver::clearEditFlag()
{
    m_mainWindow->api()->setValue(bankItem(0, MemAddress::EditFlagItem), 0);
}

bool UserBankSaver::isUsableName(const QString &text)
{
    static const QRegularExpression trailingBlanks(QStringLiteral("[ \t]+$"));
    QString copy = text;
    copy.remove(trailingBlanks);
    return !copy.isEmpty();
}

void UserBankSaver::prepareNameField(CLineEdit *field, const QString &text)
{
    field->setValidatorRegExp(EditorConstants::bankNameCharacters);
    field->setMaxLength(BankNameLength);
    field->setText(text);
    field->selectAll();
    field->setFocus(Qt::OtherFocusReason);
}

void UserBankSaver::setEditKeysEnabled(QWidget *overlay, bool enabled)
{
    static const QList<QKeySequence> editKeys{QKeySequence(QStringLiteral("Enter")),
                                              QKeySequence(QStringLiteral("Return")),
                                              QKeySequence(QStringLiteral("Esc"))};
    const QList<QAction *> actions = overlay->actions();
    for (QAction *action : actions) {
        if (editKeys.contains(action->shortcut()))
            action->setEnabled(enabled);
    }
}
