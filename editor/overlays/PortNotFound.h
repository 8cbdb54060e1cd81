#pragma once

#include "editor/overlays/EditorOverlap.h"
#include "ui_PortNotFound.h"

// Tells that no keyboard was found among the MIDI ports at start-up.
class PortNotFound : public EditorOverlap, public Ui_PortNotFound
{
    Q_OBJECT

public:
    explicit PortNotFound(EditorContext &context, QWidget *frame);

private slots:
    void emulateOKPressing();
};
