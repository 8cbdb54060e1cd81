// The colours of the skin: the dark greys, white and green of the
// application style, plus the LCD tints of the knob displays.
#pragma once

#include <QColor>

namespace SkinPalette {

inline const QColor black(0, 0, 0);
inline const QColor titleStrip(8, 8, 8);
inline const QColor deep(26, 26, 26);       // wells behind lists and dialog title bars
inline const QColor body(48, 48, 48);       // page and window body
inline const QColor panel(62, 62, 62);      // raised panels on a page
inline const QColor panelHigh(92, 92, 92);  // top-left edge of a raised panel
inline const QColor panelLow(30, 30, 30);   // bottom-right edge of a raised panel
inline const QColor skinGrey(55, 55, 55);   // the style's text and frame grey
inline const QColor rowOdd(89, 89, 89);
inline const QColor rowEven(72, 71, 71);
inline const QColor label(179, 179, 179);   // captions on dark ground
inline const QColor dimLabel(120, 120, 120);
inline const QColor white(255, 255, 255);
inline const QColor light(204, 204, 204);   // dialog body, the style's window colour
inline const QColor field(236, 236, 236);   // text fields
inline const QColor fieldEdge(130, 130, 130);
inline const QColor green(0, 204, 0);
inline const QColor greenBright(0, 255, 0);
inline const QColor greenFocus(0, 162, 0);
inline const QColor greenDark(0, 96, 0);
inline const QColor lcdLit(176, 220, 184);  // knob display of the selected knob
inline const QColor lcdDim(138, 166, 146);  // knob displays of the other knobs
inline const QColor lcdName(150, 204, 166); // template-name display
inline const QColor alert(214, 48, 36);

} // namespace SkinPalette
