#pragma once

#include "editor/overlays/EditorOverlap.h"
#include "ui_RenameCaution.h"

// Tells that a bank name typed on the library page belongs to another bank.
class RenameCaution : public EditorOverlap, public Ui_RenameCaution
{
    Q_OBJECT

public:
    RenameCaution(EditorContext &context, QWidget *frame, const QString &bankName);

private slots:
    void emulateOKPressing();
};
