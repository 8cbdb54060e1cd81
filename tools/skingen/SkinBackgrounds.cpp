#include "tools/skingen/SkinBackgrounds.h"

#include "tools/skingen/SkinDraw.h"
#include "tools/skingen/SkinPalette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

using namespace SkinDraw;
namespace P = SkinPalette;

namespace SkinBackgrounds {

namespace {

const char *const knobNames[8] = {"CUTOFF", "RESONANCE", "PAN", "LEVEL",
                                  "ASSIGN 1", "ASSIGN 2", "ASSIGN 3", "ASSIGN 4"};

// A caption of the page, in the light grey of captions on dark ground.
void pageCaption(QPainter &p, const QRect &r, const QString &text, int flags = Qt::AlignLeft | Qt::AlignVCenter,
                 int pixelSize = 9)
{
    caption(p, r, text, P::label, pixelSize, flags);
}

// A slot where the lit remote or CC panel appears; dark with its name when unlit.
void modeSlot(QPainter &p, const QRect &r, const QString &name)
{
    p.fillRect(r, P::deep);
    p.setPen(QColor(78, 78, 78));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 2, 3), QColor(70, 70, 70));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(16, 56, 16));
    p.drawEllipse(QPointF(r.left() + 19, r.top() + 12), 3, 3);
    p.translate(r.left() + 19, r.top() + 60);
    p.rotate(-90);
    caption(p, QRect(-40, -8, 80, 16), name, P::dimLabel, 11);
    p.restore();
}

// Body text of a dialog: dark grey on the light dialog body, wrapped.
void paragraph(QPainter &p, const QRect &r, const QString &text, int flags = Qt::AlignLeft | Qt::AlignTop)
{
    caption(p, r, text, P::skinGrey, 11, flags | Qt::TextWordWrap, false);
}

// A caption inside a dialog body.
void dialogCaption(QPainter &p, const QRect &r, const QString &text)
{
    caption(p, r, text, P::skinGrey, 9, Qt::AlignLeft | Qt::AlignVCenter);
}

// The dialog panel of every overlay lies at (59, 75), 324 x 244, in the
// overlay; its title bar holds the close button at (68, 83) and the title.
const QRect dialogRect(59, 75, 324, 244);

enum class CloseButton { Shown, None };

QImage overlayBase(bool opaque, const QString &title, CloseButton close = CloseButton::Shown)
{
    QImage image = canvas(442, 394, opaque);
    QPainter p(&image);
    // Around the dialog the page stays visible, dimmed; the opaque variant
    // shows the same dim as a solid colour.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (opaque) {
        QRadialGradient backdrop(QPointF(221, 197), 300);
        backdrop.setColorAt(0, QColor(52, 52, 52));
        backdrop.setColorAt(1, QColor(14, 14, 14));
        p.fillRect(image.rect(), backdrop);
    } else {
        p.fillRect(image.rect(), QColor(0, 0, 0, 150));
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillRect(dialogRect.translated(3, 3), QColor(0, 0, 0, opaque ? 255 : 110));

    const QRect body = dialogRect;
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, QColor(214, 214, 214));
    g.setColorAt(1, P::light);
    p.fillRect(body, g);
    p.setPen(P::black);
    p.drawRect(body.adjusted(0, 0, -1, -1));

    const QRect titleBar(60, 76, 322, 29);
    QLinearGradient tg(titleBar.topLeft(), titleBar.bottomLeft());
    tg.setColorAt(0, QColor(44, 44, 44));
    tg.setColorAt(1, QColor(16, 16, 16));
    p.fillRect(titleBar, tg);
    p.fillRect(QRect(60, 105, 322, 1), P::green);
    p.fillRect(QRect(60, 106, 322, 1), QColor(120, 120, 120));
    // The title follows the close button at (68, 83), or takes its place.
    const int titleLeft = close == CloseButton::Shown ? 92 : 70;
    if (close == CloseButton::None)
        p.fillRect(QRect(60, 83, 4, 15), P::green);
    caption(p, QRect(titleLeft, 76, 280, 29), title, P::white, 12, Qt::AlignLeft | Qt::AlignVCenter);

    // Footer rule above the buttons at y 275.
    p.setPen(QColor(164, 164, 164));
    p.drawLine(68, 264, 373, 264);
    p.setPen(QColor(232, 232, 232));
    p.drawLine(68, 265, 373, 265);
    return image;
}

void warningSign(QPainter &p, const QPointF &top, qreal size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QPolygonF sign;
    sign << top << top + QPointF(size / 2, size * 0.87) << top + QPointF(-size / 2, size * 0.87);
    p.setPen(QPen(QColor(40, 40, 40), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(236, 196, 0));
    p.drawPolygon(sign);
    p.setPen(QPen(QColor(30, 30, 30), size / 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(top + QPointF(0, size * 0.3), top + QPointF(0, size * 0.58));
    p.drawPoint(top + QPointF(0, size * 0.72));
    p.restore();
}

// The field a pull-down button opens from: text on the left, the button at its right end.
void pulldownField(QPainter &p, const QRect &r)
{
    textField(p, r);
}

// A track under a status line: message, running lamp or error picture.
void statusTrack(QPainter &p, const QRect &r)
{
    p.fillRect(r, QColor(218, 218, 218));
    p.setPen(QColor(168, 168, 168));
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

} // namespace

QImage mainWindow()
{
    QImage image = canvas(470, 443, true);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 443);
    g.setColorAt(0, QColor(60, 60, 60));
    g.setColorAt(1, QColor(40, 40, 40));
    p.fillRect(image.rect(), g);

    // Title strip: the window buttons at x 19, 38 and 57 and the menu bar at
    // x 79 sit on black, the colour of the menu bar's items.
    p.fillRect(QRect(0, 0, 470, 27), P::black);
    p.fillRect(QRect(0, 27, 470, 1), P::greenDark);
    p.fillRect(QRect(0, 28, 470, 1), QColor(84, 84, 84));
    caption(p, QRect(300, 2, 120, 23), QStringLiteral("QZ"), P::green, 16, Qt::AlignRight | Qt::AlignVCenter);
    caption(p, QRect(424, 2, 40, 23), QStringLiteral("EDITOR"), P::white, 9, Qt::AlignLeft | Qt::AlignVCenter);

    // Online lamp, unlit; the lit picture covers it while the keyboard answers.
    sunken(p, QRect(12, 34, 91, 11), P::deep);
    p.fillRect(QRect(14, 36, 87, 7), QColor(10, 30, 10));
    for (int x = 15; x + 4 <= 100; x += 5)
        p.fillRect(QRect(x, 37, 4, 5), QColor(26, 60, 26));
    pageCaption(p, QRect(108, 32, 80, 14), QStringLiteral("ONLINE"));

    // Frame around the page stack at (14, 47), 442 x 378.
    p.setPen(P::black);
    p.drawRect(QRect(13, 46, 443, 379));

    caption(p, QRect(14, 427, 300, 14), QStringLiteral("USB MIDI KEYBOARD CONTROLLER"), P::dimLabel, 8,
            Qt::AlignLeft | Qt::AlignVCenter);
    caption(p, QRect(300, 427, 156, 14), QStringLiteral("Tolvex"), P::label, 10,
            Qt::AlignRight | Qt::AlignVCenter);
    p.setPen(QColor(96, 96, 96));
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

QImage templatePage()
{
    QImage image = canvas(442, 378);
    QPainter p(&image);
    p.fillRect(image.rect(), P::body);

    // Header: the bank name at (115, 3) and the library button at (390, 3).
    p.fillRect(QRect(0, 0, 442, 20), P::deep);
    p.fillRect(QRect(0, 20, 442, 1), P::panelLow);
    pageCaption(p, QRect(60, 3, 48, 14), QStringLiteral("BANK"), Qt::AlignRight | Qt::AlignVCenter);
    textField(p, QRect(113, 2, 204, 16));

    // Template line: number display, name display (118, 28), spin and list
    // buttons at 258 and 278, instrument field (340, 28) and its list button.
    sunken(p, QRect(5, 24, 110, 22), P::deep);
    lcdWindow(p, QRect(116, 25, 140, 20), P::lcdName);
    pageCaption(p, QRect(298, 27, 38, 16), QStringLiteral("VSTi"), Qt::AlignRight | Qt::AlignVCenter);
    textField(p, QRect(338, 26, 77, 18));

    // Controller panel (0, 55): mode keys, row select, knobs, row lamps, displays.
    raised(p, QRect(4, 51, 434, 188), P::panel);
    pageCaption(p, QRect(2, 63, 40, 13), QStringLiteral("REMOTE"), Qt::AlignCenter, 8);
    pageCaption(p, QRect(44, 63, 28, 13), QStringLiteral("CC"), Qt::AlignCenter, 8);
    pageCaption(p, QRect(10, 137, 62, 12), QStringLiteral("SELECT"), Qt::AlignCenter, 8);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int n = 0; n < 4; ++n) {
        const QPointF centre(87 + 88 * n + 31, 76 + 31);
        QRadialGradient well(centre, 31);
        well.setColorAt(0.6, QColor(34, 34, 34));
        well.setColorAt(1, QColor(52, 52, 52));
        p.setPen(Qt::NoPen);
        p.setBrush(well);
        p.drawEllipse(centre, 31, 31);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int k = 0; k < 8; ++k) {
        const int left = 89 + 88 * (k % 4);
        const int top = 154 + 38 * (k / 4);
        lcdWindow(p, QRect(left, top, 59, 22), P::lcdDim);
        pageCaption(p, QRect(left - 14, top - 11, 87, 10), QString::fromLatin1(knobNames[k]), Qt::AlignCenter, 8);
    }
    // Sockets of the two row lamps at (68, 158) and (68, 196).
    for (int row = 0; row < 2; ++row)
        sunken(p, QRect(67, 157 + 38 * row, 16, 16), P::deep);

    // Setting panel (0, 242): remote section on the left, CC section on the right.
    raised(p, QRect(4, 242, 434, 132), P::panel);
    modeSlot(p, QRect(8, 264, 38, 106), QStringLiteral("REMOTE"));
    pageCaption(p, QRect(54, 266, 140, 12), QStringLiteral("PARAMETER"));
    textField(p, QRect(52, 280, 149, 19));
    // The hint under the parameter field is a widget of the page, shown only
    // while a host workstation can be remote-controlled.
    p.setPen(P::panelLow);
    p.drawLine(224, 252, 224, 366);
    p.setPen(P::panelHigh);
    p.drawLine(225, 252, 225, 366);

    modeSlot(p, QRect(230, 264, 38, 106), QStringLiteral("CC"));
    pageCaption(p, QRect(277, 266, 48, 12), QStringLiteral("CC NO."));
    textField(p, QRect(276, 280, 48, 19));
    pageCaption(p, QRect(349, 266, 60, 12), QStringLiteral("NAME"));
    textField(p, QRect(348, 280, 61, 19));
    pageCaption(p, QRect(277, 308, 130, 12), QStringLiteral("DISPLAY FORMAT"));
    pageCaption(p, QRect(300, 324, 108, 18), QStringLiteral("0 ~ 127"), Qt::AlignRight | Qt::AlignVCenter);
    pageCaption(p, QRect(300, 347, 108, 18), QStringLiteral("-64 ~ +63"), Qt::AlignRight | Qt::AlignVCenter);
    return image;
}

QImage libraryPage()
{
    QImage image = canvas(442, 378);
    QPainter p(&image);
    p.fillRect(image.rect(), P::body);

    // Bank list (7, 25) with its scroll bar at x 206; template list (225, 17,
    // rows from 25) with its scroll bar at x 424. Rows leave their spacing
    // unpainted, so the wells show between them.
    sunken(p, QRect(4, 4, 219, 211), P::deep);
    sunken(p, QRect(223, 4, 218, 211), P::deep);
    pageCaption(p, QRect(9, 6, 190, 16), QStringLiteral("BANK"));
    pageCaption(p, QRect(229, 6, 190, 16), QStringLiteral("TEMPLATE"));
    p.fillRect(QRect(7, 22, 198, 1), QColor(60, 60, 60));
    p.fillRect(QRect(229, 22, 190, 1), QColor(60, 60, 60));

    // Selection bar (2, 217): chosen bank name, send badge, OK and Cancel.
    p.fillRect(QRect(2, 217, 438, 19), QColor(20, 20, 20));
    p.setPen(P::panelHigh);
    p.drawLine(2, 236, 439, 236);
    arrow(p, QRectF(10, 222, 6, 9), Qt::RightArrow, P::green);

    // Preview of the chosen template's knobs.
    raised(p, QRect(4, 240, 434, 134), P::panel);
    p.fillRect(QRect(8, 264, 38, 106), P::deep);
    pageCaption(p, QRect(48, 265, 34, 15), QStringLiteral("VSTi"), Qt::AlignRight | Qt::AlignVCenter);
    sunken(p, QRect(83, 264, 157, 17), P::deep);
    pageCaption(p, QRect(250, 265, 180, 15), QStringLiteral("PREVIEW"), Qt::AlignRight | Qt::AlignVCenter);
    for (int k = 0; k < 8; ++k) {
        const int left = 82 + 88 * (k % 4);
        const int top = 300 + 43 * (k / 4);
        lcdWindow(p, QRect(left, top, 59, 23), P::lcdLit);
        pageCaption(p, QRect(left - 14, top - 12, 87, 11), QString::fromLatin1(knobNames[k]), Qt::AlignCenter, 8);
    }
    return image;
}

QImage overlay(Overlay kind)
{
    switch (kind) {
    case Overlay::Scan: {
        QImage image = overlayBase(false, QStringLiteral("VSTi DATABASE"), CloseButton::None);
        QPainter p(&image);
        paragraph(p, QRect(76, 122, 292, 60),
                  QStringLiteral("Searching the plug-in folders of the chosen host for VST instruments. "
                                 "This may take a few minutes."));
        statusTrack(p, QRect(88, 198, 267, 18));
        return image;
    }
    case Overlay::Sync: {
        QImage image = overlayBase(false, QStringLiteral("SYNCHRONISE"));
        QPainter p(&image);
        dialogCaption(p, QRect(89, 122, 265, 13), QStringLiteral("MIDI PORT"));
        pulldownField(p, QRect(89, 137, 265, 18));
        statusTrack(p, QRect(88, 184, 267, 20));
        paragraph(p, QRect(89, 212, 265, 48),
                  QStringLiteral("Choose the keyboard's port and press START to exchange the "
                                 "templates with the keyboard."));
        return image;
    }
    case Overlay::SaveAs: {
        QImage image = overlayBase(false, QStringLiteral("SAVE BANK AS"));
        QPainter p(&image);
        paragraph(p, QRect(76, 122, 292, 40), QStringLiteral("Save the current bank as a user bank."));
        dialogCaption(p, QRect(101, 171, 239, 13), QStringLiteral("BANK NAME"));
        textField(p, QRect(99, 185, 243, 19));
        return image;
    }
    case Overlay::DeleteBank: {
        QImage image = overlayBase(false, QStringLiteral("DELETE BANK"));
        QPainter p(&image);
        warningSign(p, QPointF(220, 124), 34);
        paragraph(p, QRect(76, 218, 292, 36), QStringLiteral("The bank and its file will be removed."),
                  Qt::AlignHCenter | Qt::AlignTop);
        return image;
    }
    case Overlay::Setup: {
        QImage image = overlayBase(false, QStringLiteral("SETUP"));
        QPainter p(&image);
        dialogCaption(p, QRect(89, 122, 265, 13), QStringLiteral("MIDI PORT"));
        pulldownField(p, QRect(89, 137, 265, 18));
        dialogCaption(p, QRect(89, 170, 265, 13), QStringLiteral("HOST APPLICATION"));
        pulldownField(p, QRect(89, 185, 265, 18));
        return image;
    }
    case Overlay::About: {
        QImage image = overlayBase(true, QStringLiteral("ABOUT"));
        QPainter p(&image);
        caption(p, QRect(59, 114, 324, 52), QStringLiteral("QZ"), P::green.darker(115), 46);
        caption(p, QRect(59, 164, 324, 20), QStringLiteral("E D I T O R"), P::skinGrey, 13);
        p.setPen(QColor(164, 164, 164));
        p.drawLine(90, 196, 352, 196);
        return image;
    }
    case Overlay::Caution: {
        QImage image = overlayBase(false, QStringLiteral("CAUTION"), CloseButton::None);
        QPainter p(&image);
        warningSign(p, QPointF(220, 124), 34);
        return image;
    }
    case Overlay::SaveChanges: {
        QImage image = overlayBase(false, QStringLiteral("SAVE CHANGES"));
        QPainter p(&image);
        paragraph(p, QRect(76, 118, 292, 48),
                  QStringLiteral("The current bank has been edited. Save it as a user bank before closing?"));
        dialogCaption(p, QRect(101, 171, 239, 13), QStringLiteral("BANK NAME"));
        textField(p, QRect(99, 185, 243, 19));
        return image;
    }
    case Overlay::PortError: {
        QImage image = overlayBase(false, QStringLiteral("PORT ERROR"), CloseButton::None);
        QPainter p(&image);
        warningSign(p, QPointF(90, 124), 26);
        paragraph(p, QRect(112, 124, 256, 60),
                  QStringLiteral("The MIDI port of the keyboard could not be opened:"));
        statusTrack(p, QRect(72, 192, 300, 20));
        paragraph(p, QRect(76, 222, 292, 40),
                  QStringLiteral("Check the connection, or choose another port in Setup."));
        return image;
    }
    }
    return QImage();
}

QImage overwritePanel()
{
    QImage image = canvas(324, 244);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(0, 0, 0, 110));
    const QRect box(16, 80, 292, 98);
    p.fillRect(box.translated(3, 3), QColor(0, 0, 0, 110));
    p.fillRect(box, P::light);
    p.setPen(P::black);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.fillRect(QRect(17, 81, 290, 18), QColor(26, 26, 26));
    p.fillRect(QRect(17, 99, 290, 1), P::green);
    caption(p, QRect(26, 81, 260, 18), QStringLiteral("OVERWRITE"), P::white, 10, Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}

} // namespace SkinBackgrounds
