#pragma once

#include <QStringList>

class CText;
class QWidget;

// What a knob's display shows, on the template page's LCD panels and in the
// library's preview alike.
namespace KnobPreview {

// In CC terms: "CC" with the number in three digits, then the display name
// on a second line; no tool tip.
void showCC(CText *text, QWidget *toolTipOwner, int ccNumber, const QString &displayName);
// By remote control: the last element of the parameter's name path, cut to
// the text's width; the tool tip is the joined path unless the text shows
// it whole.
void showRemote(CText *text, QWidget *toolTipOwner, const QStringList &path);

} // namespace KnobPreview
