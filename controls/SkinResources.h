// The compiled-in skin: the images under ":/images/" and the skin fonts.
#pragma once

class SkinResources
{
public:
    // Registers the skin images and installs the skin font families
    // (SkinFonts::install). Call once after the application object exists;
    // further calls do no harm. Returns false when the fonts are not available.
    static bool install();
};
