#pragma once

#include "editor/overlays/BankNameOverlap.h"
#include "ui_CloseConfirm.h"

// Asked when the editor closes with an edited bank 0: save it as a user bank
// under the typed name and close (Yes), close without saving (No), or stay
// (Cancel). It holds the editor open until one of its buttons answers.
class CloseConfirm : public BankNameOverlap, public Ui_CloseConfirm
{
    Q_OBJECT

public:
    explicit CloseConfirm(EditorContext &context, QWidget *frame);

private slots:
    void decideCloseWithSave();
    void decideCloseWithoutSave();
    void cancelClose();
    void overwrite() override;
    void emulateYesPressing();
    void emulateNoPressing();
    void emulateClosePressing();

private:
    void closeEditor();
};
