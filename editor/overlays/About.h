/*
 * An overlay that takes its widgets from the generated Ui_About base and reaches them as members.
 */
#pragma once

#include "editor/overlays/EditorOverlap.h"
#include "ui_About.h"

// The program's name and version.
class About : public EditorOverlap, public Ui_About
{
    Q_OBJECT

public:
    explicit About(EditorContext &context, QWidget *frame);

private slots:
    void emulateClosePressing();
};
