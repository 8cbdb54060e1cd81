#include "editor/overlays/BankNameOverlap.h"

#include "controls/CLineEdit.h"
#include "controls/EditorConstants.h"
#include "editor/files/BankFacts.h"
#include "editor/context/EditorContext.h"
#include "editor/files/UserBankFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QRegularExpression>

namespace {

// Where the overwrite panel stands inside the overlay.
const QPoint PanelPlace(59, 75);

// A name counts when something other than trailing blanks and tabs is left.
bool isUsableName(const QString &text)
{
    static const QRegularExpression trailingBlanks(QStringLiteral("[ \t]+$"));
    QString copy = text;
    copy.remove(trailingBlanks);
    return !copy.isEmpty();
}

// Switches the overlay's Return, Enter and Escape keys, which must not act
// while the name field has the focus (the field takes them itself).
void setEditKeysEnabled(QWidget *overlay, bool enabled)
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

} // namespace

BankNameOverlap::BankNameOverlap(EditorContext &context, QWidget *frame) : EditorOverlap(context, frame) {}

BankNameOverlap::~BankNameOverlap()
{
    // The panel goes first and unheard: this overlay is past answering it.
    if (m_panel) {
        m_panel->disconnect(this);
        delete m_panel;
    }
}

void BankNameOverlap::setUpNameField(CLineEdit *field, QAbstractButton *acceptButton)
{
    m_field = field;
    m_acceptButton = acceptButton;
    // A bank name's field: the bank-name characters, holding bank 0's name
    // all selected, with the focus.
    field->setValidatorRegExp(EditorConstants::bankNameCharacters);
    field->setMaxLength(BankFacts::NameLength);
    field->setTextWithin(BankFacts::bankName(*context().api(), 0));
    field->selectAll();
    field->setFocus(Qt::OtherFocusReason);
    bankNameChange(field->text());
    connect(field, &QLineEdit::textChanged, this, &BankNameOverlap::bankNameChange);
    field->installEventFilter(this);
    setEditKeysEnabled(this, false);
}

bool BankNameOverlap::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        setEditKeysEnabled(this, event->type() == QEvent::FocusOut);
    return EditorOverlap::eventFilter(watched, event);
}

void BankNameOverlap::bankNameChange(const QString &bankName)
{
    m_acceptButton->setVisible(isUsableName(bankName));
}

bool BankNameOverlap::mayStore(const QString &name) const
{
    return isUsableName(name) && !m_panel;
}

bool BankNameOverlap::askBeforeOverwrite(const QString &name)
{
    m_matchingBank = BankFacts::findUserBank(*context().api(), name);
    if (m_matchingBank < 0)
        return false;
    m_panel = new OverwriteConfirm(this, name);
    connect(m_panel, &OverwriteConfirm::overwrite, this, [this] { overwrite(); });
    connect(m_panel, &QObject::destroyed, this, &BankNameOverlap::panelClosed);
    disableShortcut();
    m_panel->move(PanelPlace);
    m_panel->show();
    m_panel->setFocus(Qt::OtherFocusReason);
    return true;
}

void BankNameOverlap::panelClosed()
{
    enableShortcut();
    // Back to the name field, whose keys are its own again.
    m_field->setFocus(Qt::OtherFocusReason);
    setEditKeysEnabled(this, !m_field->hasFocus());
}

int BankNameOverlap::storeAsNewBank(QString *error)
{
    const int bank = context().bankFiles().saveCurrentAsNewBank(m_field->text(), error);
    context().notifyBankListChanged();
    return bank;
}

bool BankNameOverlap::storeOverMatchingBank(QString *error)
{
    if (!context().bankFiles().overwriteWithCurrent(m_matchingBank, m_field->text(), error))
        return false;
    context().setSourceBank(m_matchingBank);
    return true;
}
