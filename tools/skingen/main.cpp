// Draws the 44 skin images and the program's icon in each theme size, and
// writes them as PNG files.
//   qz_skingen [skin folder [icon folder]]
// (default: the source tree's controls/images and packaging/icons)
#include "tools/skingen/AppIcon.h"
#include "tools/skingen/SkinBackgrounds.h"
#include "tools/skingen/SkinSprites.h"
#include "tools/skingen/UnfilteredPng.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <functional>
#include <vector>

namespace {

// One row of the table main() works through. It holds a function and no picture, so building the
// table draws nothing; width and height are what the drawing must come out at, not a size handed
// to it.
struct SkinImage
{
    // Joined to the skin folder in main(). The rows use string literals, which last as long as the
    // program, so the bare pointer stays valid after skinImages() returns.
    const char *fileName;
    int width;
    int height;
    bool opaque; // drawn without transparency, and stored without an alpha channel
    // Takes no arguments, so a drawing that needs one is wrapped in a lambda that already holds
    // it.
    std::function<QImage()> draw;
};

// File names have to differ from row to row, since a later row would overwrite an earlier file of
// the same name. Two rows may share a drawing: qz_nsw_window.png and qz_nsw_close.png both show
// the Close glyph.
std::vector<SkinImage> skinImages()
{
    using namespace SkinSprites;
    using SkinBackgrounds::Overlay;
    // Yields a function rather than a picture. The inner lambda outlives this call, so it takes
    // its own copy of kind and draws when main() calls draw().
    const auto overlay = [](Overlay kind) { return [kind] { return SkinBackgrounds::overlay(kind); }; };
    // Keeps the label's pointer, not its text, so a label must outlive the table, as a literal
    // does.
    const auto button = [](const char *label) { return [label] { return textButton(QString::fromLatin1(label)); }; };
    // Sizes and arguments have to change together: popupButton(18) is expected 36 high and
    // popupButton(19) 38, spinButton(19) 57 and spinButton(18) 54. A row whose drawing differs
    // from its size is not written.
    return {
        {"qz_bak.png", 470, 443, true, SkinBackgrounds::mainWindow},
        {"qz_bak_cntrolseting.png", 442, 378, false, SkinBackgrounds::templatePage},
        {"qz_bak_library.png", 442, 378, false, SkinBackgrounds::libraryPage},
        {"qz_bak_start.png", 442, 394, false, overlay(Overlay::Scan)},
        {"qz_bak_autosync.png", 442, 394, false, overlay(Overlay::Sync)},
        {"qz_bak_saveas.png", 442, 394, false, overlay(Overlay::SaveAs)},
        {"qz_bak_delete_bank.png", 442, 394, false, overlay(Overlay::DeleteBank)},
        {"qz_bak_set.png", 442, 394, false, overlay(Overlay::Setup)},
        {"qz_bak_about.png", 442, 394, true, overlay(Overlay::About)},
        {"qz_bak_rename_caution.png", 442, 394, false, overlay(Overlay::Caution)},
        {"qz_bak_save_change.png", 442, 394, false, overlay(Overlay::SaveChanges)},
        {"qz_bak_port_error.png", 442, 394, false, overlay(Overlay::PortError)},
        {"qz_bak_overwrite.png", 324, 244, false, SkinBackgrounds::overwritePanel},
        {"qz_bak_remote.png", 38, 106, false, [] { return modePanel(QStringLiteral("REMOTE")); }},
        {"qz_bak_cc.png", 38, 106, false, [] { return modePanel(QStringLiteral("CC")); }},
        {"qz_lcd_panel.png", 59, 22, false, lcdPanel},
        {"qz_bak_lib_icon_on.png", 68, 15, false, sendBadge},
        {"qz_led_online.png", 87, 7, false, onlineLamp},
        {"qz_led_autosync.png", 40, 10, false, runningLamp},
        {"qz_txt_error.png", 263, 16, false, errorText},
        {"qz_icon_home.png", 11, 22, false, homeIcon},
        {"qz_icon_lock.png", 11, 22, false, lockIcon},
        {"qz_arrow.png", 10, 17, false, arrowPicture},
        {"qz_nsw_window.png", 15, 30, false, [] { return windowButton(WindowGlyph::Close); }},
        {"qz_nsw_window_small.png", 15, 30, false, [] { return windowButton(WindowGlyph::Minimize); }},
        {"qz_nsw_window_front.png", 15, 30, false, [] { return windowButton(WindowGlyph::StayOnTop); }},
        {"qz_nsw_close.png", 15, 30, false, [] { return windowButton(WindowGlyph::Close); }},
        {"qz_nsw_ok.png", 51, 30, false, button("OK")},
        {"qz_nsw_cancel.png", 51, 30, false, button("CANCEL")},
        {"qz_nsw_yes.png", 51, 30, false, button("YES")},
        {"qz_nsw_no.png", 51, 30, false, button("NO")},
        {"qz_nsw_start.png", 51, 30, false, button("START")},
        {"qz_nsw_retry.png", 51, 30, false, button("RETRY")},
        {"qz_nsw_pulldown.png", 19, 36, false, pulldownButton},
        {"qz_nsw_popup.png", 19, 36, false, [] { return popupButton(18); }},
        {"qz_nsw_popup_s.png", 19, 38, false, [] { return popupButton(19); }},
        {"qz_nsw_select_l.png", 45, 58, false, rowSelectButton},
        {"qz_tsw_lib_open.png", 46, 28, false, libraryButton},
        {"qz_nsw_knob.png", 62, 124, false, knobButton},
        {"qz_led.png", 14, 28, false, rowLed},
        {"qz_tsw_radiobtn_cc_rem.png", 19, 54, false, modeRadio},
        {"qz_tsw_radiobtn.png", 19, 54, false, formatRadio},
        {"qz_nsw_inc_dec_l.png", 19, 57, false, [] { return spinButton(19); }},
        {"qz_nsw_inc_dec_s.png", 19, 54, false, [] { return spinButton(18); }},
    };
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object picks its platform plug-in while it is constructed, so the variable
    // has to be set before this line. A value the caller already set is kept.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    // The arguments are positional: with one argument the skins go to that folder while the icons
    // still go to the default one.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QZ_SKIN_IMAGE_DIR);
    const QString iconFolder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(QZ_ICON_DIR);
    // mkpath() makes missing parents too and succeeds for a folder that already exists. A folder
    // that cannot be made ends the run before anything is drawn.
    for (const QString &f : {folder, iconFolder}) {
        if (!QDir().mkpath(f)) {
            err << "skingen: cannot create " << f << "\n";
            return 1;
        }
    }
    // From here on a failure is counted and reported but does not stop the run, so one run names
    // every image that went wrong.
    int failures = 0;
    for (const int size : AppIcon::Sizes) {
        const QString path = QDir(iconFolder).filePath(QStringLiteral("qzeditor-%1.png").arg(size));
        // Icons are saved by Qt's own PNG writer, filters included; only the skin images go
        // through UnfilteredPng.
        if (!AppIcon::draw(size).convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
            err << "skingen: cannot write " << path << "\n";
            ++failures;
        }
    }
    for (const SkinImage &entry : skinImages()) {
        QImage image = entry.draw();
        // The size is checked before writing, so a drawing of the wrong size leaves any older file
        // of that name in place.
        if (image.width() != entry.width || image.height() != entry.height) {
            err << "skingen: " << entry.fileName << " drawn at " << image.width() << " x " << image.height() << "\n";
            ++failures;
            continue;
        }
        // RGB32 has no alpha channel, which makes the writer store RGB. Marking a drawing opaque
        // while it has transparent parts would lose that transparency here.
        image = image.convertToFormat(entry.opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
        const QString path = QDir(folder).filePath(QString::fromLatin1(entry.fileName));
        if (!UnfilteredPng::write(image, path)) {
            err << "skingen: cannot write " << path << "\n";
            ++failures;
        }
    }
    // One failure is enough for exit status 1, even though the other images were written, so a
    // calling build step can notice it.
    return failures == 0 ? 0 : 1;
}
