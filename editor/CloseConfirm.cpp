/*
 * Runs the question asked before the editor closes. Yes stores the bank under the typed name,
 * going through an overwrite panel when a user bank has that name already; No skips the storing.
 * Both end in closeEditor, which clears the edit flag before closing the main window. Cancel
 * closes only the overlay, and a failed save leaves it open so that the user can choose again.
 */
#include "editor/CloseConfirm.h"

#include "controls/EditorConstants.h"
#include "controls/FormHelpers.h"
#include "editor/EditorMainWindow.h"
#include "editor/OverwriteConfirm.h"

#include <QEvent>

namespace {

const QPoint PanelPlace(59, 75);

} // namespace

CloseConfirm::CloseConfirm(EditorMainWindow *mainWindow) : EditorOverlap(mainWindow), m_saver(mainWindow)
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(mainWindow, this);
    UserBankSaver::prepareNameField(editBankName, m_saver.currentBankName());
    // Sets the Yes button for the prefilled name, as textChanged is connected only on the next
    // line.
    bankNameChange(editBankName->text());
    connect(editBankName, &QLineEdit::textChanged, this, &CloseConfirm::bankNameChange);
    connect(btnClose, &QAbstractButton::clicked, this, &CloseConfirm::cancelClose);
    connect(btnCancel, &QAbstractButton::clicked, this, &CloseConfirm::cancelClose);
    connect(btnYes, &QAbstractButton::clicked, this, &CloseConfirm::decideCloseWithSave);
    connect(btnNo, &QAbstractButton::clicked, this, &CloseConfirm::decideCloseWithoutSave);
    // The shortcuts animate a click on the button, so keys and mouse end in the same slots.
    addShortcut(QStringLiteral("Esc"), &CloseConfirm::emulateClosePressing);
    addShortcut(QStringLiteral("Return"), &CloseConfirm::emulateYesPressing);
    addShortcut(QStringLiteral("Enter"), &CloseConfirm::emulateYesPressing);
    addShortcut(QStringLiteral("Y"), &CloseConfirm::emulateYesPressing);
    addShortcut(QStringLiteral("N"), &CloseConfirm::emulateNoPressing);
    editBankName->installEventFilter(this);
    UserBankSaver::setEditKeysEnabled(this, false);
    // Only this overlay's own buttons end it; the editor waits for the answer.
    hideWindowClose();
}

CloseConfirm::~CloseConfirm()
{
    if (m_panel) {
        // Deleting the panel emits destroyed, and panelClosed must not run on an overlay that is
        // being torn down.
        m_panel->disconnect(this);
        delete m_panel;
    }
}

bool CloseConfirm::eventFilter(QObject *watched, QEvent *event)
{
    // The edit keys are off while the name field has the focus, so that they act on its text, and
    // on again when it loses it.
    if (watched == editBankName && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        UserBankSaver::setEditKeysEnabled(this, event->type() == QEvent::FocusOut);
    return EditorOverlap::eventFilter(watched, event);
}

void CloseConfirm::bankNameChange(const QString &bankName)
{
    btnYes->setVisible(UserBankSaver::isUsableName(bankName));
}

void CloseConfirm::decideCloseWithSave()
{
    const QString name = editBankName->text();
    // A hidden OK or Yes can still be reached by its key: blanks are no name.
    if (!UserBankSaver::isUsableName(name) || m_panel)
        return;
    // Kept in a member because the answer comes later, through the panel's signal; a negative
    // index means that no user bank has this name.
    m_matchingBank = m_saver.findUserBank(name);
    if (m_matchingBank >= 0) {
        m_panel = new OverwriteConfirm(this, name);
        connect(m_panel, &OverwriteConfirm::overwrite, this, &CloseConfirm::overwrite);
        connect(m_panel, &QObject::destroyed, this, &CloseConfirm::panelClosed);
        // Keeps this overlay's Esc, Return, Y and N from answering while the panel is asking;
        // panelClosed turns them on again.
        disableShortcut();
        m_panel->move(PanelPlace);
        m_panel->show();
        m_panel->setFocus(Qt::OtherFocusReason);
        return;
    }
    QString error;
    // A negative result is a failure: the error is shown and the edit flag stays as it was, so the
    // changes still count as unsaved.
    if (m_saver.saveAsNewBank(name, &error) < 0) {
        mainWindow()->critical(error, EditorConstants::applicationTitle, QMessageBox::Ok);
        return;
    }
    closeEditor();
}

void CloseConfirm::overwrite()
{
    QString error;
    // Writes to the bank found when the panel was opened, under the name still in the field.
    if (!m_saver.overwriteBank(m_matchingBank, editBankName->text(), &error)) {
        mainWindow()->critical(error, EditorConstants::applicationTitle, QMessageBox::Ok);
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
    // Undoes the hideWindowClose of the constructor, since the editor stays open and needs its
    // close button.
    showWindowClose();
    close();
}

void CloseConfirm::closeEditor()
{
    // With the edit flag down the editor's close goes through at once.
    m_saver.clearEditFlag();
    // Restored here as well, before the overlay goes and the main window is asked to close.
    showWindowClose();
    close();
    mainWindow()->close();
}

void CloseConfirm::panelClosed()
{
    enableShortcut();
    editBankName->setFocus(Qt::OtherFocusReason);
    // Follows the real focus, in case the field did not get it.
    UserBankSaver::setEditKeysEnabled(this, !editBankName->hasFocus());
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
