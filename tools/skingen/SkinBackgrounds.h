// Backgrounds of the main window, the two pages and the overlays. They carry
// the fixed captions and titles of their windows; the positions of fields,
// panels and captions follow the places of the controls laid over them.
#pragma once

#include <QImage>

namespace SkinBackgrounds {

QImage mainWindow();        // 470 x 443, opaque
QImage templatePage();      // 442 x 378
QImage libraryPage();       // 442 x 378

enum class Overlay {
    Scan,          // VSTi scan
    Sync,          // device synchronisation
    SaveAs,
    DeleteBank,
    Setup,
    About,         // opaque
    Caution,       // rename notice and port-not-found notice
    SaveChanges,   // close confirmation
    PortError,
};

QImage overlay(Overlay kind);   // 442 x 394
QImage overwritePanel();        // 324 x 244

} // namespace SkinBackgrounds
