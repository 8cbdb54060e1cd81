#pragma once

#include "controls/CFrame.h"
#include "ui_OverwriteConfirm.h"

// The yes/no panel that the save-as and close confirmations show inside
// themselves when the typed name already belongs to a user bank. It keeps
// its own keys; the overlay around it switches its keys off meanwhile.
class OverwriteConfirm : public CFrame, public Ui_OverwriteConfirm
{
    Q_OBJECT

public:
    OverwriteConfirm(QWidget *overlay, const QString &bankName);

signals:
    void overwrite();

private slots:
    void selectYes();
    void selectNo();
    void emulateYesPressing();
    void emulateNoPressing();

private:
    void addKey(const QString &keys, void (OverwriteConfirm::*slot)());
};
