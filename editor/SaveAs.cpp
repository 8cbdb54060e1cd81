#include "editor/SaveAs.h"

#include "controls/EditorConstants.h"
#include "controls/FormHelpers.h"
#include "editor/EditorMainWindow.h"
#include "editor/OverwriteConfirm.h"

#include <QEvent>

namespace {

// Where the overwrite panel stands inside the overlay.
const QPoint PanelPlace(59, 75);

} // namespace

SaveAs::SaveAs(EditorMainWindow *mainWindow) : EditorOverlap(mainWindow), m_saver(mainWindow)
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(mainWindow, this);
    UserBankSaver::prepareNameField(editBankName, m_saver.currentBankName());
    bankNameChange(editBankName->text());
    connect(editBankName, &QLineEdit::textChanged, this, &SaveAs::bankNameChange);
    connect(btnOK, &QAbstractButton::clicked, this, &SaveAs::decideClose);
    addShortcut(QStringLiteral("Esc"), &SaveAs::emulateClosePressing);
    addShortcut(QStringLiteral("Return"), &SaveAs::emulateOKPressing);
    addShortcut(QStringLiteral("Enter"), &SaveAs::emulateOKPressing);
    editBankName->installEventFilter(this);
    UserBankSaver::setEditKeysEnabled(this, false);
}

SaveAs::~SaveAs()
{
    // The panel goes first and unheard: this overlay is past answering it.
    if (m_panel) {
        m_panel->disconnect(this);
        delete m_panel;
    }
}

bool SaveAs::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editBankName && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        UserBankSaver::setEditKeysEnabled(this, event->type() == QEvent::FocusOut);
    return EditorOverlap::eventFilter(watched, event);
}

void SaveAs::bankNameChange(const QString &bankName)
{
    btnOK->setVisible(UserBankSaver::isUsableName(bankName));
}

void SaveAs::decideClose()
{
    const QString name = editBankName->text();
    // A hidden OK or Yes can still be reached by its key: blanks are no name.
    if (!UserBankSaver::isUsableName(name) || m_panel)
        return;
    m_matchingBank = m_saver.findUserBank(name);
    if (m_matchingBank >= 0) {
        m_panel = new OverwriteConfirm(this, name);
        connect(m_panel, &OverwriteConfirm::overwrite, this, &SaveAs::overwrite);
        connect(m_panel, &QObject::destroyed, this, &SaveAs::panelClosed);
        disableShortcut();
        m_panel->move(PanelPlace);
        m_panel->show();
        m_panel->setFocus(Qt::OtherFocusReason);
        return;
    }
    QString error;
    const int bank = m_saver.saveAsNewBank(name, &error);
    if (bank >= 0) {
        m_saver.takeFileNameOf(bank);
        m_saver.clearEditFlag();
        mainWindow()->setSourceBank(bank);
    } else {
        mainWindow()->critical(error, EditorConstants::applicationTitle, QMessageBox::Ok);
    }
    mainWindow()->updatesMenuEnabled();
    close();
}

void SaveAs::overwrite()
{
    QString error;
    if (m_saver.overwriteBank(m_matchingBank, editBankName->text(), &error))
        m_saver.clearEditFlag();
    else
        mainWindow()->critical(error, EditorConstants::applicationTitle, QMessageBox::Ok);
    mainWindow()->updatesMenuEnabled();
    close();
}

void SaveAs::panelClosed()
{
    enableShortcut();
    // Back to the name field, whose keys are its own again.
    editBankName->setFocus(Qt::OtherFocusReason);
    UserBankSaver::setEditKeysEnabled(this, !editBankName->hasFocus());
}

void SaveAs::emulateOKPressing()
{
    animateClickOf(btnOK);
}

void SaveAs::emulateClosePressing()
{
    animateClickOf(btnClose);
}
