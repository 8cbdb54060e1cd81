// Writes pictures of the skin into the build folder and compares them with
// the references: a contact sheet of every image, and the windows' backgrounds with their
// controls' pictures and sample texts laid on at the forms' places.
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "tests/controls/SkinImageTable.h"
#include "tests/support/ScreenshotCheck.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Both folders are fixed at build time: pictures are written to the first and compared with those
// in the second.
const QString sheetDir = QStringLiteral(QZ_SKIN_SHEET_DIR);
const QString referenceDir = QStringLiteral(QZ_REFERENCE_DIR);

QImage skinImage(const char *name)
{
    // An unknown name gives a null image, which draws nothing, so a misspelt name shows only as a
    // difference from the reference.
    return QImage(QStringLiteral(":/images/") + QLatin1String(name));
}

// One window as the user would see it, composed from the skin pictures.
class Scene
{
public:
    // The conversion matters because a PNG may load as an indexed image, which QPainter cannot
    // paint on. The painter stays open on the member image from here until finish().
    explicit Scene(const char *background) : m_image(skinImage(background).convertToFormat(QImage::Format_ARGB32)), m_painter(&m_image) {}

    // Coordinates of what follows are relative to this origin.
    void setOrigin(QPoint origin) { m_origin = origin; }

    // A picture drawn at its place, unscaled.
    void picture(int x, int y, const char *name) { m_painter.drawImage(m_origin + QPoint(x, y), skinImage(name)); }

    // One row of a sprite, placed in the widget's rectangle as the buttons place it.
    void sprite(const QRect &widget, const char *name, int rows, int row, Qt::Alignment align = Qt::AlignCenter)
    {
        const QImage image = skinImage(name);
        // The rows are stacked and equally high: an image 45 high with 3 rows has rows of 15, and
        // row 2 starts at 30.
        const int h = image.height() / rows;
        // An image as wide as its widget, or one aligned left, starts at 0; others are centred
        // with the remainder dropped. A 15 wide image in a 19 wide widget starts at 2.
        int x = (image.width() == widget.width() || (align & Qt::AlignLeft)) ? 0 : (widget.width() - image.width()) / 2;
        // Tested last, so right alignment wins over the value above.
        if (align & Qt::AlignRight)
            x = widget.width() - image.width();
        // Vertically a row is always centred; of the alignment only left and right count.
        const int y = (widget.height() - h) / 2;
        m_painter.drawImage(m_origin + widget.topLeft() + QPoint(x, y), image, QRect(0, row * h, image.width(), h));
    }

    // A text in a skin font, without antialiasing, as the kit's labels draw it.
    void text(const QRect &r, const QString &text, bool large, QColor color = QColor(55, 55, 55),
              int flags = Qt::AlignLeft | Qt::AlignVCenter)
    {
        // The sizes are in points. Smoothing is off so that the pixels depend less on the
        // platform's text rendering.
        QFont font(large ? SkinFonts::largeFamily : SkinFonts::smallFamily, large ? 10 : 8);
        font.setStyleStrategy(QFont::NoAntialias);
        m_painter.setFont(font);
        m_painter.setPen(color);
        m_painter.drawText(r.translated(m_origin), flags, text);
    }

    void fill(const QRect &r, QColor color) { m_painter.fillRect(r.translated(m_origin), color); }

    void scrollBar(const QRect &r)
    {
        // Painted from back to front: the bar, its outline, then the handle. For the bar at (206,
        // 5), 16 wide and 208 high, the outline starts at (209, 25) and the handle is 6 by 60 at
        // (211, 27). fill() adds the origin itself, while drawRect() needs the rectangle moved
        // first.
        fill(r, QColor(55, 55, 55));
        m_painter.setPen(QColor(138, 137, 137));
        m_painter.drawRect(r.translated(m_origin).adjusted(3, 20, -5, -5));
        fill(QRect(r.left() + 5, r.top() + 22, r.width() - 10, 60), QColor(138, 137, 137));
    }

    QImage finish()
    {
        // The painter has to let go of the image before it is handed out. Nothing can be drawn
        // into the scene after this call.
        m_painter.end();
        return m_image;
    }

private:
    // Must stay declared before the painter: members are built in this order and destroyed in
    // reverse, so the image exists for as long as the painter uses it.
    QImage m_image;
    QPainter m_painter;
    QPoint m_origin;
};

// Draws what every window picture shares, so it runs before the page and the overlay.
void mainWindowChrome(Scene &s)
{
    s.setOrigin(QPoint(0, 0));
    s.sprite(QRect(19, 6, 15, 15), "qz_nsw_window.png", 2, 0);
    s.sprite(QRect(38, 6, 15, 15), "qz_nsw_window_small.png", 2, 0);
    // Row 1 shows this button in its other state, while the two before it use row 0.
    s.sprite(QRect(57, 6, 15, 15), "qz_nsw_window_front.png", 2, 1);
    int x = 79;
    // The black boxes touch: they start at 79, 111 and 143 and are 32 wide each.
    for (const char *menu : {"File", "Edit", "Help"}) {
        s.fill(QRect(x, 6, 32, 15), Qt::black);
        s.text(QRect(x, 6, 32, 15), QString::fromLatin1(menu), false, QColor(220, 220, 220), Qt::AlignCenter);
        x += 32;
    }
    s.picture(14, 36, "qz_led_online.png");
}

void templatePage(Scene &s)
{
    // The page's corner in the window. The two lower panels start 55 and 242 below it, and the
    // sums further down keep both parts visible.
    s.setOrigin(QPoint(14, 47));
    s.picture(0, 0, "qz_bak_cntrolseting.png");
    s.text(QRect(115, 3, 200, 14), QStringLiteral("[Current]"), true);
    s.sprite(QRect(390, 3, 46, 14), "qz_tsw_lib_open.png", 2, 0);
    s.text(QRect(9, 28, 106, 14), QStringLiteral("Template No:07"), true, QColor(132, 173, 152));
    s.text(QRect(118, 28, 135, 14), QStringLiteral("Analog Brass"), true, QColor(1, 69, 39));
    s.sprite(QRect(258, 25, 19, 19), "qz_nsw_inc_dec_l.png", 3, 0);
    s.sprite(QRect(278, 25, 19, 19), "qz_nsw_popup_s.png", 2, 0);
    s.text(QRect(340, 28, 73, 14), QStringLiteral("Retrologue"), false);
    // The same picture as two lines above, but with its second row, so the sheet shows both states
    // side by side.
    s.sprite(QRect(417, 25, 19, 19), "qz_nsw_popup_s.png", 2, 1);

    s.setOrigin(QPoint(14, 47 + 55));
    s.sprite(QRect(13, 24, 19, 18), "qz_tsw_radiobtn_cc_rem.png", 3, 0);
    s.sprite(QRect(49, 24, 19, 18), "qz_tsw_radiobtn_cc_rem.png", 3, 1);
    s.sprite(QRect(18, 51, 45, 29), "qz_nsw_select_l.png", 2, 0);
    // The four knobs start at x 87, 175, 263 and 351; the second one uses the other sprite row.
    for (int n = 0; n < 4; ++n)
        s.sprite(QRect(87 + 88 * n, 21, 62, 62), "qz_nsw_knob.png", 2, n == 1 ? 1 : 0);
    s.sprite(QRect(68, 103, 14, 14), "qz_led.png", 2, 0);
    s.sprite(QRect(68, 141, 14, 14), "qz_led.png", 2, 1);
    // Each text has two lines, and the field is 21 high to hold both.
    const char *lcd[8] = {"CC074\nBright", "CC071\nFltReso", "CC010\nPan", "CC007\nVolume",
                          "CC001\nModDpth", "CC091\nRevSend", "CC093\nChoSend", "CC073\nAtkTim"};
    // Eight fields in two rows of four, 88 apart across and 38 down. Field 5 is the second in the
    // lower row: l is 89 + 88 = 177 and t is 99 + 38 = 137.
    for (int k = 0; k < 8; ++k) {
        const int l = 88 + 1 + 88 * (k % 4);
        const int t = 89 + 10 + 38 * (k / 4);
        // Only this field gets the panel picture, drawn first so that its text stays on top.
        if (k == 5)
            s.picture(l, t, "qz_lcd_panel.png");
        s.text(QRect(l + 1, t + 1, 57, 21), QString::fromLatin1(lcd[k]), false, QColor(55, 55, 55), Qt::AlignCenter);
    }

    s.setOrigin(QPoint(14, 47 + 242));
    s.picture(230, 22, "qz_bak_cc.png");
    s.text(QRect(54, 40, 146, 15), QStringLiteral("Filter - Cutoff"), false);
    s.sprite(QRect(202, 38, 19, 18), "qz_nsw_popup.png", 2, 0);
    s.text(QRect(278, 40, 44, 15), QStringLiteral("91"), false, QColor(55, 55, 55), Qt::AlignCenter);
    // Row 2 is the last of three, so the copied part starts at two thirds of the image's height.
    s.sprite(QRect(325, 38, 19, 18), "qz_nsw_inc_dec_s.png", 3, 2);
    s.text(QRect(350, 40, 57, 15), QStringLiteral("RevSend"), false);
    s.sprite(QRect(413, 38, 19, 18), "qz_nsw_popup.png", 2, 0);
    s.sprite(QRect(413, 82, 19, 18), "qz_tsw_radiobtn.png", 3, 1);
    s.sprite(QRect(413, 105, 19, 18), "qz_tsw_radiobtn.png", 3, 0);
}

void libraryPage(Scene &s)
{
    s.setOrigin(QPoint(14, 47));
    s.picture(0, 0, "qz_bak_library.png");
    // Names and icons belong together by index, and the loop below counts to 7, so all three must
    // change together. A null icon means a row without one.
    const char *banks[] = {"Current [Analog Set]", "Editor Backup", "QZ Backup", "Analog Set", "Drums and Bass",
                           "Orchestra", "Preset"};
    const char *icons[] = {"qz_icon_home.png", "qz_icon_lock.png", "qz_icon_lock.png", nullptr, nullptr, nullptr,
                           "qz_icon_lock.png"};
    const int current = 4;
    for (int row = 0; row < 7; ++row) {
        // Rows are 15 high and 17 apart, which leaves two lines of the background between them.
        // Row 4, the current one, starts at y 93.
        const QRect r(7, 25 + 17 * row, 198, 15);
        const bool focus = row == current;
        // The current row is green; the others alternate between two greys, starting with the
        // lighter.
        s.fill(r, focus ? QColor(0, 162, 0) : (row % 2 == 0 ? QColor(89, 89, 89) : QColor(72, 71, 71)));
        // Text starts at x 12, and an icon pushes it right by its width and a gap of 4: an icon 11
        // wide would give 27.
        int textLeft = r.left() + 5;
        if (icons[row]) {
            const QImage icon = skinImage(icons[row]);
            s.sprite(QRect(r.left() + 5, r.top() + 2, 11, 11), icons[row], 2, focus ? 1 : 0, Qt::AlignLeft);
            textLeft += icon.width() + 4;
        }
        s.text(QRect(textLeft, r.top() - 1, 180, 15), QString::fromLatin1(banks[row]), true,
               focus ? Qt::white : QColor(171, 168, 168));
    }
    s.scrollBar(QRect(206, 5, 16, 208));
    const char *templates[] = {"Analog Brass", "Soft Pad", "Saw Lead", "Init", "Bass 1", "Bass 2", "Strings",
                               "Choir", "Bells", "FX Rise", "Organ"};
    for (int row = 0; row < 11; ++row) {
        // Same grid as the bank list, moved right. The eleventh row starts at y 195 and ends at
        // 209, just above the end of the scroll bar.
        const QRect r(225, 25 + 17 * row, 198, 15);
        const bool focus = row == 1;
        s.fill(r, focus ? QColor(0, 162, 0) : (row % 2 == 0 ? QColor(89, 89, 89) : QColor(72, 71, 71)));
        // The number is padded to two digits with a zero, giving "01  Analog Brass". The first
        // arg() fills %1 and the second %2.
        s.text(QRect(r.left() + 5, r.top() - 1, 190, 15), QStringLiteral("%1  %2").arg(row + 1, 2, 10, QLatin1Char('0')).arg(QLatin1String(templates[row])),
               true, focus ? Qt::white : QColor(171, 168, 168));
    }
    s.scrollBar(QRect(424, 5, 16, 208));
    s.text(QRect(23, 221, 153, 13), QStringLiteral("Drums and Bass"), false, QColor(179, 179, 179));
    s.picture(240, 219, "qz_bak_lib_icon_on.png");
    s.sprite(QRect(315, 219, 51, 15), "qz_nsw_ok.png", 2, 0);
    s.sprite(QRect(370, 219, 51, 15), "qz_nsw_cancel.png", 2, 1);

    s.setOrigin(QPoint(14, 47 + 242));
    s.picture(8, 22, "qz_bak_remote.png");
    s.text(QRect(85, 24, 153, 13), QStringLiteral("Retrologue"), false, QColor(179, 179, 179));
    const char *names[8] = {"Cutoff", "Resonance", "Pan", "Volume", "Env Amt", "Attack", "Release", "Drive"};
    // Four names to a row, 88 apart across and 43 down: "Attack", number 5, is placed at (171,
    // 102).
    for (int k = 0; k < 8; ++k)
        s.text(QRect(83 + 88 * (k % 4), 59 + 43 * (k / 4), 57, 21), QString::fromLatin1(names[k]), false,
               QColor(55, 55, 55), Qt::AlignCenter);
}

// Lays a dialog over the page already drawn. The background's file name also selects the controls;
// a name that no branch knows gets the bare background.
void overlayControls(Scene &s, const char *background)
{
    s.setOrigin(QPoint(14, 31));
    s.picture(0, 0, background);
    // Wrapped so that == compares the characters; two const char * would compare addresses.
    const QByteArray bg(background);
    // The dialogs' buttons share one line at y 275, so a branch gives only x, the picture and, if
    // not the first, the row.
    const auto button = [&s](int x, const char *name, int row = 0) { s.sprite(QRect(x, 275, 51, 15), name, 2, row); };
    const auto close = [&s] { s.sprite(QRect(68, 83, 15, 15), "qz_nsw_close.png", 2, 0); };
    if (bg == "qz_bak_autosync.png") {
        close();
        s.text(QRect(92, 139, 239, 15), QStringLiteral("1;QZ-1 MIDI"), false);
        // Right alignment puts the picture at the end of the 265 wide field, clear of the text,
        // unless it fills the whole width.
        s.sprite(QRect(89, 137, 265, 18), "qz_nsw_pulldown.png", 2, 0, Qt::AlignRight | Qt::AlignVCenter);
        s.picture(90, 186, "qz_txt_error.png");
        button(249, "qz_nsw_retry.png", 1);
        button(304, "qz_nsw_cancel.png");
    } else if (bg == "qz_bak_start.png") {
        s.picture(91 + 120, 202, "qz_led_autosync.png");
        s.text(QRect(90, 200, 263, 14), QStringLiteral("Scanning VSTi"), true);
        // Both dialogs ask for the same background and text and differ only in their buttons: one
        // has OK, the other Yes and No, and Cancel is common to both.
        s.text(QRect(90, 220, 263, 12), QStringLiteral("[File: Retrologue.vst3]"), false);
    } else if (bg == "qz_bak_saveas.png" || bg == "qz_bak_save_change.png") {
        close();
        s.text(QRect(101, 187, 239, 15), QStringLiteral("Analog Set"), false);
        if (bg == "qz_bak_save_change.png") {
            button(194, "qz_nsw_yes.png");
            button(249, "qz_nsw_no.png");
        } else {
            button(249, "qz_nsw_ok.png");
        }
        button(304, "qz_nsw_cancel.png");
    } else if (bg == "qz_bak_delete_bank.png") {
        close();
        s.text(QRect(76, 187, 292, 14), QStringLiteral("Delete Drums and Bass ?"), true);
        button(249, "qz_nsw_yes.png");
        button(304, "qz_nsw_no.png");
    } else if (bg == "qz_bak_set.png") {
        close();
        s.text(QRect(92, 139, 239, 15), QStringLiteral("1;QZ-1 MIDI"), false);
        s.sprite(QRect(89, 137, 265, 18), "qz_nsw_pulldown.png", 2, 0, Qt::AlignRight | Qt::AlignVCenter);
        s.text(QRect(92, 187, 239, 15), QStringLiteral("Other"), false);
        // The second field uses the other sprite row, so both states of the pulldown appear in one
        // picture.
        s.sprite(QRect(89, 185, 265, 18), "qz_nsw_pulldown.png", 2, 1, Qt::AlignRight | Qt::AlignVCenter);
        button(249, "qz_nsw_ok.png");
        button(304, "qz_nsw_cancel.png");
    } else if (bg == "qz_bak_about.png") {
        close();
        s.text(QRect(69, 210, 304, 16), QStringLiteral("QZ Editor  Version 1.0.0"), true);
        s.text(QRect(69, 227, 304, 16), QStringLiteral("Copyright (C) Tolvex. All rights reserved."), false);
        s.text(QRect(69, 244, 304, 16), QStringLiteral("Uses the Qt toolkit under the LGPL."), false);
    } else if (bg == "qz_bak_rename_caution.png") {
        s.text(QRect(76, 187, 292, 14), QStringLiteral("Drums and Bass already exists."), true);
        button(304, "qz_nsw_ok.png");
    } else if (bg == "qz_bak_port_error.png") {
        s.text(QRect(76, 195, 292, 14), QStringLiteral("QZ-1 MIDI"), true);
        button(304, "qz_nsw_ok.png");
    }
}

TEST(SkinContactSheetTest, WritesContactSheetAndWindowPictures)
{
    // Has to come first: the images are read from the compiled-in resources and the texts name the
    // skin's font families.
    SkinResources::install();
    QDir().mkpath(sheetDir);

    // Contact sheet: every image on a checkerboard (so transparency shows),
    // sprites also at twice their size, each with its file name.
    const int width = 1420;
    // The height is only an upper limit, since the layout finds the real one; the sheet is cut to
    // it before the comparison.
    QImage sheet(width, 4000, QImage::Format_RGB32);
    sheet.fill(QColor(120, 120, 120));
    QPainter p(&sheet);
    QFont labelFont(SkinFonts::smallFamily, 8);
    labelFont.setStyleStrategy(QFont::NoAntialias);
    p.setFont(labelFont);
    // The images flow like words: x and y are the next free place, and lineHeight is the tallest
    // cell of the current line.
    int x = 10;
    int y = 10;
    int lineHeight = 0;
    for (const SkinImageEntry &entry : skinImageEntries) {
        const QImage image(skinImagePath(entry));
        // Stops the whole test, as a sheet with a gap would only produce a confusing difference.
        ASSERT_FALSE(image.isNull()) << entry.fileName;
        const int zoom = entry.width <= 100 ? 2 : 1;
        // A small image needs three widths, one for itself and two for the doubled copy, plus the
        // gap of 8. For a width of 19 that is 65, raised to 150 to leave room for the file name;
        // for 100 it is 308.
        const int cellWidth = std::max(entry.width * (zoom == 2 ? 3 : 1) + (zoom == 2 ? 8 : 0), 150);
        // The extra 18 hold the label, which is 14 high and starts 2 below the picture.
        const int cellHeight = entry.height * zoom + 18;
        // Checked before anything is drawn, so a cell is never split. The new line starts below
        // the tallest cell of the old one.
        if (x + cellWidth > width) {
            x = 10;
            y += lineHeight + 10;
            lineHeight = 0;
        }
        const QRect area(x, y, entry.width, entry.height);
        // Squares of 8 whose colour changes with each step across or down. Those at the edge are
        // trimmed to the image: with a width of 19 the third is only 3 wide.
        for (int cy = 0; cy < entry.height; cy += 8)
            for (int cx = 0; cx < entry.width; cx += 8)
                p.fillRect(QRect(x + cx, y + cy, 8, 8).intersected(area), ((cx + cy) / 8) % 2 ? QColor(150, 150, 150) : QColor(190, 190, 190));
        p.drawImage(x, y, image);
        if (zoom == 2)
            p.drawImage(QRect(x + entry.width + 8, y, entry.width * 2, entry.height * 2), image);
        p.setPen(Qt::black);
        p.drawText(QRect(x, y + entry.height * zoom + 2, cellWidth, 14), Qt::AlignLeft, QString::fromLatin1(entry.fileName));
        x += cellWidth + 12;
        lineHeight = std::max(lineHeight, cellHeight);
    }
    // The painter must be finished before the sheet is copied.
    p.end();
    // Cut to the last line plus a margin of 10. A difference is reported without stopping, so the
    // window pictures are still made.
    EXPECT_TRUE(ScreenshotCheck::matchesReference(sheet.copy(0, 0, width, y + lineHeight + 10),
                                                  QStringLiteral("skin-contact-sheet"), sheetDir, referenceDir));

    // The windows: the main window with each page, and each overlay over the template page.
    struct Picture
    {
        const char *name;
        const char *overlay;
        bool library;
    };
    // "overwrite" uses the same overlay as "saveas"; the loop tells them apart by name and adds a
    // second dialog on top.
    const Picture pictures[] = {
        {"template", nullptr, false},         {"library", nullptr, true},
        {"sync", "qz_bak_autosync.png", false}, {"scan", "qz_bak_start.png", false},
        {"saveas", "qz_bak_saveas.png", false}, {"closeconfirm", "qz_bak_save_change.png", false},
        {"delete", "qz_bak_delete_bank.png", true}, {"setup", "qz_bak_set.png", false},
        {"about", "qz_bak_about.png", false},   {"caution", "qz_bak_rename_caution.png", true},
        {"porterror", "qz_bak_port_error.png", false}, {"overwrite", "qz_bak_saveas.png", false},
    };
    for (const Picture &picture : pictures) {
        // A new scene for each picture, because finish() closes the painter for good. The order
        // below is the stacking order, as later parts cover earlier ones.
        Scene scene("qz_bak.png");
        mainWindowChrome(scene);
        if (picture.library)
            libraryPage(scene);
        else
            templatePage(scene);
        if (picture.overlay)
            overlayControls(scene, picture.overlay);
        if (QByteArray(picture.name) == "overwrite") {
            // The dialog's corner, (73, 106), is given as the overlay's corner plus an offset of
            // (59, 75).
            scene.setOrigin(QPoint(14 + 59, 31 + 75));
            scene.picture(0, 0, "qz_bak_overwrite.png");
            scene.text(QRect(27, 112, 270, 14), QStringLiteral("Overwrite Analog Set ?"), true);
            scene.sprite(QRect(189, 147, 51, 15), "qz_nsw_yes.png", 2, 0);
            scene.sprite(QRect(244, 147, 51, 15), "qz_nsw_no.png", 2, 0);
        }
        const QString name = QStringLiteral("skin-window-%1").arg(QLatin1String(picture.name));
        EXPECT_TRUE(ScreenshotCheck::matchesReference(scene.finish(), name, sheetDir, referenceDir));
    }
}

} // namespace
