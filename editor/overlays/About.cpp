/*
 * Fills the overlay with title, version and legal lines. Escape is turned into a click of the
 * close button, so key and mouse take the same path.
 */
#include "editor/overlays/About.h"

#include "controls/EditorConstants.h"
#include "controls/FormHelpers.h"
#include "editor/context/EditorContext.h"

About::About(EditorContext &context, QWidget *frame) : EditorOverlap(context, frame)
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(frame, this);
    // QZ_EDITOR_VERSION must be a string literal, since QStringLiteral takes nothing else.
    txtEditorNameAndVersion->setText(EditorConstants::applicationTitle + QStringLiteral(" Version ")
                                     + QStringLiteral(QZ_EDITOR_VERSION));
    txtLegal1->setText(QStringLiteral("Copyright (C) Tolvex. All rights reserved."));
    txtLegal2->setText(QStringLiteral("Skin fonts are used under their own licences."));
    addShortcut(QStringLiteral("Escape"), &About::emulateClosePressing);
}

void About::emulateClosePressing()
{
    animateClickOf(btnClose);
}
