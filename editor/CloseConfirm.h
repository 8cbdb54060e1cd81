#pragma once

#include "editor/EditorOverlap.h"
#include "editor/OverwriteConfirm.h"
#include "editor/UserBankSaver.h"
#include "ui_CloseConfirm.h"

#include <QPointer>


// Asked when the editor closes with an edited bank 0: save it as a user bank
// under the typed name and close (Yes), close without saving (No), or stay
// (Cancel). It holds the editor open until one of its buttons answers.
class CloseConfirm : public EditorOverlap, public Ui_CloseConfirm
{
    Q_OBJECT

public:
    explicit CloseConfirm(EditorMainWindow *mainWindow);
    ~CloseConfirm() override;

    OverwriteConfirm *overwritePanel() const { return m_panel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void bankNameChange(const QString &bankName);
    void decideCloseWithSave();
    void decideCloseWithoutSave();
    void cancelClose();
    void overwrite();
    void emulateYesPressing();
    void emulateNoPressing();
    void emulateClosePressing();
    void panelClosed();

private:
    void closeEditor();

    UserBankSaver m_saver;
    int m_matchingBank = -1;
    QPointer<OverwriteConfirm> m_panel;
};
