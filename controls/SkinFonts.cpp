#include "controls/SkinFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

const QString SkinFonts::smallFamily = QStringLiteral("Tolvex EBM 8");
const QString SkinFonts::largeFamily = QStringLiteral("Tolvex EBM 10");
// Hand-hinted for small sizes, so its monochrome glyphs at 8 and 10 points
// stay legible; shipped by the distribution (fonts-dejavu-core).
const QString SkinFonts::faceFamily = QStringLiteral("DejaVu Sans");

bool SkinFonts::install()
{
    // A substitution rather than a renamed copy of the face: the forms keep
    // their family names, and every QFont the toolkit builds for them, at any
    // size and style strategy, finds the face.
    for (const QString &family : {smallFamily, largeFamily}) {
        if (!QFont::substitutes(family).contains(faceFamily, Qt::CaseInsensitive))
            QFont::insertSubstitution(family, faceFamily);
    }
    return QFontDatabase::hasFamily(faceFamily);
}
