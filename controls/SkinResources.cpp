#include "controls/SkinResources.h"

#include "controls/SkinFonts.h"

#include <QtGlobal>

// The images live in a static library: nothing would pull their resource
// data into the program unless it is registered by name.
static void registerSkinImages()
{
    Q_INIT_RESOURCE(skin);
}

bool SkinResources::install()
{
    static const bool imagesRegistered = (registerSkinImages(), true);
    Q_UNUSED(imagesRegistered);
    return SkinFonts::install();
}
