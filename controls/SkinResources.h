// The compiled-in skin: the images under ":/images/" and the skin fonts.
#pragma once

class SkinResources
{
public:
    // Registers the skin images and makes the skin font families available
    // (SkinFonts::install). Call once after the application object exists;
    // further calls do no harm. Returns false when the font face is missing.
    static bool install();
};
