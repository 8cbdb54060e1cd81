#pragma once

#include "editor/overlays/EditorOverlap.h"
#include "ui_DeleteBank.h"

// Asks before a user bank is deleted. Yes reports confirmed() (the main
// window then deletes the library page's selected bank) and closes; No,
// Close and Escape only close.
class DeleteBank : public EditorOverlap, public Ui_DeleteBank
{
    Q_OBJECT

public:
    DeleteBank(EditorContext &context, QWidget *frame, const QString &bankName);

signals:
    void confirmed();

private slots:
    void decideClose();
    void emulateYesPressing();
    void emulateNoPressing();
    void emulateClosePressing();
};
