/*
 * Two stateless writers, each setting both text and tool tip so that nothing of the display's
 * previous mode remains.
 */
#include "editor/pages/KnobPreview.h"

#include "controls/CText.h"
#include "editor/files/EditorPaths.h"

namespace KnobPreview {

void showCC(CText *text, QWidget *toolTipOwner, int ccNumber, const QString &displayName)
{
    text->setText(QString::asprintf("CC%03d\n", ccNumber) + displayName);
    toolTipOwner->setToolTip(QString());
}

void showRemote(CText *text, QWidget *toolTipOwner, const QStringList &path)
{
    const QString shown = path.isEmpty() ? QString() : elideText(text, path.last(), text->width());
    text->setText(shown);
    // Path {"Synth", "Cutoff"} shows "Cutoff" with the tip "Synth - Cutoff"; a lone element that
    // fits gets no tip.
    const QString whole = path.join(QStringLiteral(" - "));
    toolTipOwner->setToolTip(whole == shown ? QString() : whole);
}

} // namespace KnobPreview
