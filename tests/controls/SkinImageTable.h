// The skin images the windows load: file, size, rows, the PNG colour type
// the file is stored in and whether any pixel lets what lies beneath show
// through. Rows is how many states the control that draws the image cuts it
// into (1 for a plain picture).
#pragma once

#include <QString>

#include <array>

// PNG colour types (the IHDR byte), each with its bytes per 8-bit pixel.
enum class PngColourType { Rgb = 2, Rgba = 6 };

// Anything other than Rgb counts as four bytes, so a further colour type needs its own case here.
// SkinImagesTest derives the stored length of a row from this: 470 pixels of Rgb take 1410 bytes.
inline int bytesPerPixel(PngColourType type)
{
    return type == PngColourType::Rgb ? 3 : 4;
}

// One line of the table, filled by position, so the order of the members is the order of the
// values in the braces. Width and height belong to the whole sheet, not to one state: 51 by 30
// with 2 rows means two cells of 51 by 15.
struct SkinImageEntry
{
    // The bare name without a folder; skinImagePath() puts the resource prefix in front.
    const char *fileName;
    int width;
    int height;
    // Must be at least 1 and divide the height without a remainder, because the tests divide by it
    // to get the height of one state.
    int rows;
    PngColourType colourType;
    // Kept apart from the colour type because a file may store an alpha channel and still be
    // opaque throughout: qz_bak_library.png is Rgba with false here.
    bool translucent;
};

// The count is part of the type. One line too many does not compile, but one too few leaves a
// zeroed entry at the end, with a null name and 0 rows, so change the number together with the
// lines. The resource folder is compared with this table, so an image added to or removed from one
// must follow in the other.
inline constexpr std::array<SkinImageEntry, 44> skinImageEntries = {{
    {"qz_bak.png", 470, 443, 1, PngColourType::Rgb, false},
    {"qz_bak_cntrolseting.png", 442, 378, 1, PngColourType::Rgba, false},
    {"qz_bak_library.png", 442, 378, 1, PngColourType::Rgba, false},
    {"qz_bak_start.png", 442, 394, 1, PngColourType::Rgba, true},
    {"qz_bak_autosync.png", 442, 394, 1, PngColourType::Rgba, true},
    {"qz_bak_saveas.png", 442, 394, 1, PngColourType::Rgba, true},
    {"qz_bak_delete_bank.png", 442, 394, 1, PngColourType::Rgba, true},
    {"qz_bak_set.png", 442, 394, 1, PngColourType::Rgba, true},
    {"qz_bak_about.png", 442, 394, 1, PngColourType::Rgb, false},
    {"qz_bak_rename_caution.png", 442, 394, 1, PngColourType::Rgba, true},
    {"qz_bak_save_change.png", 442, 394, 1, PngColourType::Rgba, true},
    {"qz_bak_port_error.png", 442, 394, 1, PngColourType::Rgba, true},
    {"qz_bak_overwrite.png", 324, 244, 1, PngColourType::Rgba, true},
    {"qz_bak_remote.png", 38, 106, 1, PngColourType::Rgba, false},
    {"qz_bak_cc.png", 38, 106, 1, PngColourType::Rgba, false},
    {"qz_lcd_panel.png", 59, 22, 1, PngColourType::Rgba, false},
    {"qz_bak_lib_icon_on.png", 68, 15, 1, PngColourType::Rgba, true},
    {"qz_led_online.png", 87, 7, 1, PngColourType::Rgba, false},
    {"qz_led_autosync.png", 40, 10, 1, PngColourType::Rgba, true},
    {"qz_txt_error.png", 263, 16, 1, PngColourType::Rgba, true},
    {"qz_icon_home.png", 11, 22, 2, PngColourType::Rgba, true},
    {"qz_icon_lock.png", 11, 22, 2, PngColourType::Rgba, true},
    {"qz_arrow.png", 10, 17, 1, PngColourType::Rgba, true},
    {"qz_nsw_window.png", 15, 30, 2, PngColourType::Rgba, true},
    {"qz_nsw_window_small.png", 15, 30, 2, PngColourType::Rgba, true},
    {"qz_nsw_window_front.png", 15, 30, 2, PngColourType::Rgba, true},
    {"qz_nsw_close.png", 15, 30, 2, PngColourType::Rgba, true},
    {"qz_nsw_ok.png", 51, 30, 2, PngColourType::Rgba, true},
    {"qz_nsw_cancel.png", 51, 30, 2, PngColourType::Rgba, true},
    {"qz_nsw_yes.png", 51, 30, 2, PngColourType::Rgba, true},
    {"qz_nsw_no.png", 51, 30, 2, PngColourType::Rgba, true},
    {"qz_nsw_start.png", 51, 30, 2, PngColourType::Rgba, true},
    {"qz_nsw_retry.png", 51, 30, 2, PngColourType::Rgba, true},
    {"qz_nsw_pulldown.png", 19, 36, 2, PngColourType::Rgba, true},
    {"qz_nsw_popup.png", 19, 36, 2, PngColourType::Rgba, true},
    {"qz_nsw_popup_s.png", 19, 38, 2, PngColourType::Rgba, true},
    {"qz_nsw_select_l.png", 45, 58, 2, PngColourType::Rgba, true},
    {"qz_tsw_lib_open.png", 46, 28, 2, PngColourType::Rgba, true},
    {"qz_nsw_knob.png", 62, 124, 2, PngColourType::Rgba, true},
    {"qz_led.png", 14, 28, 2, PngColourType::Rgba, true},
    {"qz_tsw_radiobtn_cc_rem.png", 19, 54, 3, PngColourType::Rgba, true},
    {"qz_tsw_radiobtn.png", 19, 54, 3, PngColourType::Rgba, true},
    {"qz_nsw_inc_dec_l.png", 19, 57, 3, PngColourType::Rgba, true},
    {"qz_nsw_inc_dec_s.png", 19, 54, 3, PngColourType::Rgba, true},
}};

inline QString skinImagePath(const SkinImageEntry &entry)
{
    return QStringLiteral(":/images/") + QString::fromLatin1(entry.fileName);
}
