// The skin's two font families. The forms name them "Tolvex EBM 8" and
// "Tolvex EBM 10"; no such fonts exist on a desktop, so both resolve to one
// freely licensed face that stays crisp when drawn without antialiasing.
#pragma once

#include <QString>

class SkinFonts
{
public:
    static const QString smallFamily; // "Tolvex EBM 8", used at 8 points
    static const QString largeFamily; // "Tolvex EBM 10", used at 10 points
    static const QString faceFamily;  // the installed face both stand for

    // Makes both skin families available to every font the program builds.
    // Needs the application object; safe to call more than once. Returns
    // false when the face is not installed (text then falls back to the
    // toolkit's default font).
    static bool install();
};
