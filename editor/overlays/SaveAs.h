#pragma once

#include "editor/overlays/BankNameOverlap.h"
#include "ui_SaveAs.h"

// Stores bank 0 as a user bank under a name the user types; a name that a
// user bank already has is overwritten only after the panel's yes.
class SaveAs : public BankNameOverlap, public Ui_SaveAs
{
    Q_OBJECT

public:
    explicit SaveAs(EditorContext &context, QWidget *frame);

private slots:
    void decideClose();
    void overwrite() override;
    void emulateOKPressing();
    void emulateClosePressing();
};
