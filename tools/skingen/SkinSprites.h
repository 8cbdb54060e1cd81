// Button sprites and small pictures of the skin. A sprite is one column of
// rows: normal, on (checked or held) and, where the control has one, pressed;
// a spin button has normal, upper half pressed and lower half pressed.
#pragma once

#include <QImage>
#include <QString>

namespace SkinSprites {

enum class WindowGlyph { Close, Minimize, StayOnTop };

QImage windowButton(WindowGlyph glyph);               // 15 x 30
QImage textButton(const QString &label);              // 51 x 30
QImage pulldownButton();                              // 19 x 36
QImage popupButton(int rowHeight);                    // 19 x 2*rowHeight
QImage rowSelectButton();                             // 45 x 58
QImage libraryButton();                               // 46 x 28
QImage knobButton();                                  // 62 x 124
QImage rowLed();                                      // 14 x 28
QImage modeRadio();                                   // 19 x 54
QImage formatRadio();                                 // 19 x 54
QImage spinButton(int rowHeight);                     // 19 x 3*rowHeight

QImage lcdPanel();                                    // 59 x 22
QImage modePanel(const QString &label);               // 38 x 106
QImage sendBadge();                                   // 68 x 15
QImage onlineLamp();                                  // 87 x 7
QImage runningLamp();                                 // 40 x 10
QImage errorText();                                   // 263 x 16
QImage homeIcon();                                    // 11 x 22
QImage lockIcon();                                    // 11 x 22
QImage arrowPicture();                                // 10 x 17

} // namespace SkinSprites
