/*
 * Shared behaviour for overlays that ask for a bank name. The accept button follows the typed
 * text, the edit keys follow the field's focus, and a name already in use brings up an overwrite
 * panel. While that panel stands, the overlay's shortcuts are off and mayStore refuses; its
 * destruction gives keys and focus back.
 */
#include "editor/BankNameOverlap.h"

#include "controls/CLineEdit.h"
#include "editor/EditorContext.h"

#include <QAbstractButton>
#include <QEvent>

namespace {

// Where the overwrite panel stands inside the overlay.
const QPoint PanelPlace(59, 75);

} // namespace

BankNameOverlap::BankNameOverlap(EditorContext &context, QWidget *frame) : EditorOverlap(context, frame), m_saver(context) {}

BankNameOverlap::~BankNameOverlap()
{
    // The panel goes first and unheard: this overlay is past answering it.
    if (m_panel) {
        // Otherwise the panel's destroyed signal would call panelClosed, which works on the name
        // field.
        m_panel->disconnect(this);
        delete m_panel;
    }
}

void BankNameOverlap::setUpNameField(CLineEdit *field, QAbstractButton *acceptButton)
{
    m_field = field;
    m_acceptButton = acceptButton;
    UserBankSaver::prepareNameField(field, m_saver.currentBankName());
    // Called by hand because the signal is connected only afterwards; the button must suit the
    // initial name too.
    bankNameChange(field->text());
    connect(field, &QLineEdit::textChanged, this, &BankNameOverlap::bankNameChange);
    field->installEventFilter(this);
    UserBankSaver::setEditKeysEnabled(this, false);
}

bool BankNameOverlap::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        UserBankSaver::setEditKeysEnabled(this, event->type() == QEvent::FocusOut);
    return EditorOverlap::eventFilter(watched, event);
}

void BankNameOverlap::bankNameChange(const QString &bankName)
{
    m_acceptButton->setVisible(UserBankSaver::isUsableName(bankName));
}

bool BankNameOverlap::mayStore(const QString &name) const
{
    // The panel test keeps a second request from opening another panel over the first.
    return UserBankSaver::isUsableName(name) && !m_panel;
}

// True means that the panel now has the decision and the caller must not store yet; false means
// that the name is free.
bool BankNameOverlap::askBeforeOverwrite(const QString &name)
{
    m_matchingBank = m_saver.findUserBank(name);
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
    // Set from the actual focus, since the field may not have received it.
    UserBankSaver::setEditKeysEnabled(this, !m_field->hasFocus());
}
