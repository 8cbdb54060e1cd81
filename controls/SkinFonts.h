// The skin's two font families, "Tolvex EBM 8" (used at 8 points) and
// "Tolvex EBM 10" (used at 10 points). They are compiled-in application fonts
// (controls/fonts/): a small, hand-hinted face whose text stays legible drawn
// without antialiasing and whose line spacing lets two lines of 8-point text
// share a 21-pixel knob display.
#pragma once

#include <QFont>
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

    // The font as the skin draws text: without antialiasing (a painter's
    // render hint alone does not reach every font engine, so the font says it
    // as well) and fully hinted. Aliased glyphs read only when each stands on
    // whole pixels; the fully hinted face advances by whole pixels, where a
    // lighter hinting (fontconfig's usual default, or the X resources')
    // places glyphs at fractional positions that aliasing then rounds
    // unevenly.
    static QFont drawn(QFont font);
};
