#pragma once

#include "editor/overlays/EditorOverlap.h"
#include "ui_PortOpenError.h"

// Tells that the chosen keyboard's ports could not be opened; the wording is
// part of the background, the text line names the device.
class PortOpenError : public EditorOverlap, public Ui_PortOpenError
{
    Q_OBJECT

public:
    PortOpenError(EditorContext &context, QWidget *frame, const QString &portName);
};
