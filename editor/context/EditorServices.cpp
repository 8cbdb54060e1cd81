/*
 * Shows the toolkit's own modal message box and waits for the answer.
 */
#include "editor/context/EditorServices.h"

QMessageBox::StandardButton EditorServices::toolkitMessageBox(QMessageBox::Icon icon, const QString &text,
                                                              const QString &title,
                                                              QMessageBox::StandardButtons buttons,
                                                              QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons);
    box.setDefaultButton(defaultButton);
    // The box holds standard buttons only, so the number exec() returns is the value of one of
    // them.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
