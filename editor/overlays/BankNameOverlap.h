#pragma once

#include "editor/overlays/EditorOverlap.h"
#include "editor/overlays/OverwriteConfirm.h"

#include <QPointer>

class CLineEdit;
class QAbstractButton;

// An overlay that stores bank 0 as a user bank under the name typed into its
// name field: the save-as and the close confirmations. The accept button
// shows only while the name is usable, the overlay's edit keys belong to the
// field while it has the focus, and a name that a user bank already has
// opens the overwrite panel, whose yes reaches overwrite().
class BankNameOverlap : public EditorOverlap
{
    Q_OBJECT

public:
    ~BankNameOverlap() override;

    // The overwrite panel while it is shown.
    OverwriteConfirm *overwritePanel() const { return m_panel; }

protected:
    explicit BankNameOverlap(EditorContext &context, QWidget *frame);

    // Once the form and the overlay's shortcuts are set up: fills the field
    // with bank 0's name and ties the accept button and the edit keys to it.
    void setUpNameField(CLineEdit *field, QAbstractButton *acceptButton);

    // The typed name when it may be stored now: a usable name while no panel
    // is open (a hidden accept button can still be reached by its key).
    bool mayStore(const QString &name) const;
    // Opens the overwrite panel and returns true when a user bank has the
    // name (kept in m_matchingBank).
    bool askBeforeOverwrite(const QString &name);
    // The panel's yes: store over m_matchingBank.
    virtual void overwrite() = 0;
    // Bank 0 under the typed name kept as a new user bank: the new bank,
    // or -1 with the error text.
    int storeAsNewBank(QString *error);
    // Bank 0 under the typed name written over m_matchingBank, which bank 0
    // stands for from now on; when its file could not be written, bank 0
    // still stands for the bank it stood for.
    bool storeOverMatchingBank(QString *error);

    bool eventFilter(QObject *watched, QEvent *event) override;

    int m_matchingBank = -1;

private slots:
    void bankNameChange(const QString &bankName);
    void panelClosed();

private:
    CLineEdit *m_field = nullptr;
    QAbstractButton *m_acceptButton = nullptr;
    QPointer<OverwriteConfirm> m_panel;
};
