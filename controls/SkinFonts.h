// The skin's two font families, "Tolvex EBM 8" (used at 8 points) and
// "Tolvex EBM 10" (used at 10 points). They are compiled-in application fonts
// (controls/fonts/): a small, hand-hinted face whose text stays legible drawn
// without antialiasing and whose line spacing lets two lines of 8-point text
// share a 21-pixel knob display.
#pragma once

#include <QString>

class SkinFonts
{
public:
    static const QString smallFamily; // "Tolvex EBM 8"
    static const QString largeFamily; // "Tolvex EBM 10"

    // Makes both families available to every font the program builds. Needs
    // the application object; further calls do nothing. Returns whether both
    // families are available.
    static bool install();
};
