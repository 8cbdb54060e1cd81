#pragma once

#include "editor/EditorOverlap.h"
#include "editor/OverwriteConfirm.h"
#include "editor/UserBankSaver.h"
#include "ui_SaveAs.h"

#include <QPointer>


// Stores bank 0 as a user bank under a name the user types; a name that a
// user bank already has is overwritten only after the panel's yes.
class SaveAs : public EditorOverlap, public Ui_SaveAs
{
    Q_OBJECT

public:
    explicit SaveAs(EditorMainWindow *mainWindow);
    ~SaveAs() override;

    // The overwrite panel while it is shown.
    OverwriteConfirm *overwritePanel() const { return m_panel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void bankNameChange(const QString &bankName);
    void decideClose();
    void overwrite();
    void emulateOKPressing();
    void emulateClosePressing();
    void panelClosed();

private:
    UserBankSaver m_saver;
    int m_matchingBank = -1;
    QPointer<OverwriteConfirm> m_panel;
};
