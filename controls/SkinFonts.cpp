#include "controls/SkinFonts.h"

#include <QFontDatabase>

const QString SkinFonts::smallFamily = QStringLiteral("Tolvex EBM 8");
const QString SkinFonts::largeFamily = QStringLiteral("Tolvex EBM 10");

// The font files live in a static library: nothing would pull their resource
// data into the program unless it is registered by name.
static void registerFontResources()
{
    Q_INIT_RESOURCE(fonts);
}

bool SkinFonts::install()
{
    static const bool installed = [] {
        registerFontResources();
        bool ok = true;
        for (const char *file : {":/fonts/TolvexEBM8.ttf", ":/fonts/TolvexEBM10.ttf"})
            ok = QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0 && ok;
        return ok;
    }();
    return installed && QFontDatabase::hasFamily(smallFamily) && QFontDatabase::hasFamily(largeFamily);
}

QFont SkinFonts::drawn(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}
