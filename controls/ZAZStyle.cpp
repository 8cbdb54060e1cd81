/*
 * Paints menus, menu bars, scroll bars, line edits and two named popup views in a flat skin, and
 * leaves other widgets to the platform style. Most overrides first ask isSkinned(): a refusal goes
 * to m_base, the application style found at construction, while a skinned widget is handled here
 * or falls through to the proxied Windows style. The draw functions hand menu entries, tree
 * branches and scroll bars to helpers, and scrollBarRect() supplies the scroll bar geometry for
 * painting and hit testing alike. The style must be constructed before it is installed.
 */
#include "controls/ZAZStyle.h"

#include "controls/DeferredIconEngine.h"
#include "controls/SkinFonts.h"
#include "controls/StylePictures.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTreeView>

#include <algorithm>

namespace {

// The skin's colours, numbered as the look is described to the artists.
const QColor kPaletteWindow(204, 204, 204);       // 1
const QColor kPaletteText(55, 55, 55);            // 2
const QColor kPaletteHighlight(55, 55, 55);       // 3
const QColor kPaletteBrightText(255, 255, 255);   // 4
const QColor kPaletteShade(255, 255, 255);        // 5, also the fill of frames
const QColor kScrollBarBackground(55, 55, 55);    // 6
const QColor kScrollBarHandle(138, 137, 137);     // 7, also the groove outline
const QColor kBranchLine(153, 153, 153);          // 8
const QColor kMenuBarBackground(0, 0, 0);         // 9
const QColor kMenuBarText(220, 220, 220);         // 10
const QColor kMenuBarDisabledBackground(0, 0, 0); // 11
const QColor kMenuBarDisabledText(102, 102, 102); // 12
const QColor kMenuBarSelectedBackground(0, 0, 0); // 13
const QColor kMenuBarSelectedText(0, 204, 0);     // 14
const QColor kMenuBackground(204, 204, 204);      // 15, also the separator background
const QColor kMenuText(55, 55, 55);               // 16, also the separator line
const QColor kMenuDisabledBackground(204, 204, 204); // 17
const QColor kMenuDisabledText(153, 153, 153);    // 18
const QColor kMenuPressedBackground(55, 55, 55);  // 19
const QColor kMenuPressedText(0, 204, 0);         // 20
const QColor kMenuSelectedBackground(55, 55, 55); // 21
const QColor kMenuSelectedText(255, 255, 255);    // 22, also the selected submenu arrow

// Also sets the cross-axis rectangles in scrollBarRect(): 16 gives the arrow buttons pixels 3 to
// 12, the 10 pixels of the arrow pictures' longer side. Changing it makes the pictures stretch.
const int kScrollBarExtent = 16;
const int kScrollBarSliderMin = 10;

// Overwrites the listed roles in one colour group. Roles not listed, such as the tooltip colours,
// keep what the standard palette gave them.
void applySkin(QPalette &palette, QPalette::ColorGroup group)
{
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button})
        palette.setBrush(group, role, kPaletteWindow);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setBrush(group, role, kPaletteText);
    for (QPalette::ColorRole role : {QPalette::BrightText, QPalette::HighlightedText})
        palette.setBrush(group, role, kPaletteBrightText);
    for (QPalette::ColorRole role :
         {QPalette::Light, QPalette::Midlight, QPalette::Dark, QPalette::Mid, QPalette::Shadow})
        palette.setBrush(group, role, kPaletteShade);
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::Link, QPalette::LinkVisited})
        palette.setBrush(group, role, kPaletteHighlight);
}

// All three groups receive the same colours, so a popup does not change its look when its window
// is inactive or the widget is disabled.
QPalette skinPalette(const QPalette &standard)
{
    QPalette palette = standard;
    applySkin(palette, QPalette::Disabled);
    applySkin(palette, QPalette::Active);
    applySkin(palette, QPalette::Inactive);
    return palette;
}

// Both the class and the object name must match, so an ordinary tree view keeps the platform look.
// Renaming the object silently takes the skin away.
bool isPopupTree(const QWidget *widget)
{
    return widget && qobject_cast<const QTreeView *>(widget)
           && widget->objectName() == QLatin1String("CPopupTreeWidget");
}

bool isPopupList(const QWidget *widget)
{
    return widget && qobject_cast<const QListView *>(widget)
           && widget->objectName() == QLatin1String("CPopupListWidget");
}

// Both corners belong to the rectangle: inclusive(3, 3, 12, 9) is 10 wide and 7 high. A right edge
// one less than the left gives an empty rectangle, which scrollBarRect() relies on.
QRect inclusive(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

// QApplication::style() must still return the platform style here; once this object is installed,
// it would return this object itself. The Windows style given to QProxyStyle is a separate, fresh
// instance.
ZAZStyle::ZAZStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
    , m_base(QApplication::style())
{
    // The platform style stays alive for the widgets that are not skinned, even
    // after this style replaces it as the application style.
    m_base->setParent(this);
    // Starting from the platform's palette gives the roles that applySkin() leaves alone a usable
    // value.
    m_popupPalette = skinPalette(m_base->standardPalette());
    m_menuPalette = skinPalette(m_base->standardPalette());
}

ZAZStyle::~ZAZStyle() = default;

// Decides which style serves a widget. A null widget counts as not skinned, so calls made without
// one go to the platform style. The casts accept subclasses as well.
bool ZAZStyle::isSkinned(const QWidget *widget)
{
    if (!widget)
        return false;
    return qobject_cast<const QMenuBar *>(widget) || qobject_cast<const QMenu *>(widget)
           || qobject_cast<const QScrollBar *>(widget) || qobject_cast<const QLineEdit *>(widget)
           || isPopupTree(widget) || isPopupList(widget);
}

// --- polishing ------------------------------------------------------------------

void ZAZStyle::polish(QPalette &palette)
{
    // Both styles are polished because both draw in the same program. The proxied one comes second
    // and so has the last word on the palette.
    m_base->polish(palette);
    QProxyStyle::polish(palette);
}

void ZAZStyle::polish(QApplication *application)
{
    m_base->polish(application);
    QProxyStyle::polish(application);
}

// Only the style that will draw the widget prepares it. A popup view must carry its object name
// before this runs, or it is treated as an ordinary view and never gets the popup palette.
void ZAZStyle::polish(QWidget *widget)
{
    if (!isSkinned(widget)) {
        m_base->polish(widget);
        return;
    }
    QProxyStyle::polish(widget);
    if (isPopupList(widget) || isPopupTree(widget))
        widget->setPalette(m_popupPalette);
    else if (qobject_cast<QMenu *>(widget))
        widget->setPalette(m_menuPalette);
}

void ZAZStyle::unpolish(QApplication *application)
{
    m_base->unpolish(application);
    QProxyStyle::unpolish(application);
}

// Makes the same choice as polish(QWidget *), so that the style which prepared a widget is the one
// that undoes it. This holds as long as the object name has not changed in between.
void ZAZStyle::unpolish(QWidget *widget)
{
    if (isSkinned(widget))
        QProxyStyle::unpolish(widget);
    else
        m_base->unpolish(widget);
}

// --- items and palette: always the platform's ---------------------------------------

QRect ZAZStyle::itemTextRect(const QFontMetrics &metrics, const QRect &rect, int flags, bool enabled,
                             const QString &text) const
{
    // This call and the ones after it up to generatedIconPixmap() receive no widget, so
    // isSkinned() has nothing to judge and no choice is made.
    return m_base->itemTextRect(metrics, rect, flags, enabled, text);
}

QRect ZAZStyle::itemPixmapRect(const QRect &rect, int flags, const QPixmap &pixmap) const
{
    return m_base->itemPixmapRect(rect, flags, pixmap);
}

void ZAZStyle::drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette,
                            bool enabled, const QString &text, QPalette::ColorRole textRole) const
{
    m_base->drawItemText(painter, rect, flags, palette, enabled, text, textRole);
}

void ZAZStyle::drawItemPixmap(QPainter *painter, const QRect &rect, int alignment, const QPixmap &pixmap) const
{
    m_base->drawItemPixmap(painter, rect, alignment, pixmap);
}

QPalette ZAZStyle::standardPalette() const
{
    return m_base->standardPalette();
}

QPixmap ZAZStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap, const QStyleOption *option) const
{
    return m_base->generatedIconPixmap(mode, pixmap, option);
}

// --- primitives -------------------------------------------------------------------

void ZAZStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    // A focus frame drawn without a widget belongs to the widget whose
    // viewport is being painted.
    const QWidget *judged = widget;
    // The devType() check is what makes the cast below valid: a painter may also work on a pixmap
    // or printer, and then judged stays null and the platform style draws.
    if (!judged && element == PE_FrameFocusRect && painter && painter->device()
        && painter->device()->devType() == QInternal::Widget)
        judged = static_cast<QWidget *>(painter->device())->parentWidget();
    if (!isSkinned(judged)) {
        // The caller's own pointer is passed on, null included; judged serves only to choose the
        // style.
        m_base->drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->setRenderHint(QPainter::TextAntialiasing, false);

    switch (element) {
    case PE_Frame:
    case PE_FrameMenu:
        // Fills the whole rectangle rather than an outline, so the frame has to be painted before
        // whatever lies inside it.
        painter->fillRect(option->rect, kPaletteShade);
        return;
    // Returning without painting is deliberate work here: the default branch would let the Windows
    // style draw its focus frame and panels.
    case PE_FrameFocusRect:
    case PE_PanelMenuBar:
    case PE_PanelLineEdit:
        return;
    case PE_IndicatorBranch:
        drawBranch(option, painter);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
}

// Paints one indentation cell of the tree. The lines come first and the box last, so that the box
// covers their crossing.
void ZAZStyle::drawBranch(const QStyleOption *option, QPainter *painter) const
{
    const QRect r = option->rect;
    const int cx = r.left() + r.width() / 2;
    const int cy = r.top() + r.height() / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(kBranchLine);
    if (option->state & State_Item) {
        if (option->direction == Qt::RightToLeft)
            painter->drawLine(r.left(), cy, cx, cy);
        else
            painter->drawLine(cx, cy, r.right(), cy);
    }
    // The lower half is drawn only when another sibling follows, so the last child's lines end in
    // a corner instead of running on.
    if (option->state & State_Sibling)
        painter->drawLine(cx, cy, cx, r.bottom());
    // One of these flags is enough for the upper half, which joins the cell to the row above.
    if (option->state & (State_Open | State_Children | State_Item | State_Sibling))
        painter->drawLine(cx, r.top(), cx, cy);
    // The box is 9 pixels wide, so it starts 4 before the middle: in a cell 19 pixels wide from
    // column 0 it covers columns 5 to 13, around the line at 9.
    if (option->state & State_Children)
        painter->drawImage(QPoint((r.left() + r.right()) / 2 - 4, (r.top() + r.bottom()) / 2 - 4),
                           StylePictures::branchBox(option->state & State_Open));
    painter->restore();
}

// --- controls ---------------------------------------------------------------------

void ZAZStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    if (!isSkinned(widget)) {
        m_base->drawControl(element, option, painter, widget);
        return;
    }
    painter->setRenderHint(QPainter::TextAntialiasing, false);

    switch (element) {
    case CE_MenuItem:
        drawMenuItem(option, painter, widget);
        return;
    case CE_MenuBarItem:
        drawMenuBarItem(option, painter, widget);
        return;
    case CE_ItemViewItem:
        // Entries of the popup list and tree: the same look, unsmoothed text.
        if (const auto *view = qstyleoption_cast<const QStyleOptionViewItem *>(option)) {
            // The option belongs to the caller and is const, so the font is replaced in a copy.
            QStyleOptionViewItem copy = *view;
            copy.font = SkinFonts::drawn(copy.font);
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return;
        }
        // An option of another type goes on to the common call below with its font as it is.
        break;
    case CE_MenuBarEmptyArea:
        // Transparent: the window's background picture shows through.
        painter->fillRect(option->rect, QColor(0, 0, 0, 0));
        // Leaving here keeps the proxied style from painting its own background over the area.
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// Lays the entry out from left to right and passes the rectangles through visualRect(), which
// mirrors them inside r for right-to-left menus. Later steps paint over earlier ones: background,
// check mark or icon, shortcut, label, submenu arrow.
void ZAZStyle::drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item)
        return;
    const QRect r = item->rect;
    const bool rtl = item->direction == Qt::RightToLeft;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);

    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->fillRect(r, kMenuBackground);
        // The length the title takes from the line. A title 40 pixels wide gives 45, so a
        // left-to-right line starts at left + 50, five pixels after the text.
        int allowance = 0;
        if (!item->text.isEmpty()) {
            painter->setFont(SkinFonts::drawn(item->font));
            painter->setPen(kMenuText);
            const QRect textRect = visualRect(item->direction, r, inclusive(r.left() + 5, r.top(), r.right() - 5, r.bottom()));
            painter->drawText(textRect, int(visualAlignment(item->direction, Qt::AlignLeft | Qt::AlignVCenter)),
                              item->text);
            allowance = QFontMetrics(item->font).horizontalAdvance(item->text) + 5;
        }
        painter->setPen(kMenuText);
        const int y = r.top() + r.height() / 2;
        // The line's ends are plain coordinates that do not go through visualRect(), so the two
        // directions are written out.
        if (rtl)
            painter->drawLine(r.left() + 5, y, r.right() - 5 - allowance, y);
        else
            painter->drawLine(r.left() + 5 + allowance, y, r.right() - 5, y);
        painter->restore();
        return;
    }

    const bool enabled = item->state & State_Enabled;
    const bool selected = item->state & State_Selected;
    const bool pressed = item->state & State_Sunken;
    const bool checkable = item->checkType != QStyleOptionMenuItem::NotCheckable;
    const bool checked = item->checked;

    QColor background = enabled ? kMenuBackground : kMenuDisabledBackground;
    // Pressed outranks selected, and both outrank the enabled or disabled background.
    if (pressed)
        background = kMenuPressedBackground;
    else if (selected)
        background = kMenuSelectedBackground;
    painter->fillRect(r, background);

    // An entry with an icon gets no square; its check state shows in the icon's On form and a
    // shift of one pixel.
    if (checkable && item->icon.isNull()) {
        // The square is centred by starting 2 above the middle: in an entry 21 high it covers rows
        // 8 to 12.
        const QRect square(r.left() + 5, r.top() + r.height() / 2 - 2, 5, 5);
        painter->drawImage(visualRect(item->direction, r, square),
                           StylePictures::checkIndicator(checked || (enabled && pressed)));
    }

    // The minimum of 7 puts the text at left + 12 in a menu without icons, clear of the check
    // square in columns 5 to 9.
    const int iconColumn = std::max(item->maxIconWidth, 7);
    if (!item->icon.isNull()) {
        const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Active : QIcon::Normal;
        // Asking through proxy() lets a style wrapped around this one override the size.
        const int extent = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
        const QPixmap pixmap = item->icon.pixmap(extent, mode, checked ? QIcon::On : QIcon::Off);
        // On a high-density screen the pixmap holds more pixels than it occupies: 32 at a ratio of
        // 2 take up 16, and the centring needs the 16.
        const QSize size = pixmap.deviceIndependentSize().toSize();
        QRect target(QPoint(0, 0), size);
        target.moveCenter(QRect(r.left(), r.top(), iconColumn, r.height()).center());
        if (checkable && checked)
            target.translate(1, 1);
        painter->drawPixmap(visualRect(item->direction, r, target), pixmap);
    }

    QColor textColor = kMenuText;
    // Disabled is tested first, unlike for the background, so a greyed entry keeps its grey text
    // in any state.
    if (!enabled)
        textColor = kMenuDisabledText;
    else if (pressed)
        textColor = kMenuPressedText;
    else if (selected)
        textColor = kMenuSelectedText;
    painter->setPen(textColor);

    // With r from 0 to 199, an icon column of 7 and 50 reserved for shortcuts, the label gets
    // columns 12 to 135, and the shortcut starts where the label's rectangle ends.
    const QRect textRect = inclusive(r.left() + iconColumn + 5, r.top() + 2,
                                     r.right() - item->reservedShortcutWidth - 14, r.bottom() - 2);
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextShowMnemonic;
    if (!proxy()->styleHint(SH_UnderlineShortcut, item, widget))
        flags |= Qt::TextHideMnemonic;
    // The horizontal flag has to be mirrored along with the rectangle: AlignLeft becomes
    // AlignRight in a right-to-left menu, or the text would stand at the wrong end.
    const int alignedFlags = (flags & ~Qt::AlignHorizontal_Mask)
                             | int(visualAlignment(item->direction, Qt::AlignLeft));

    QString text = item->text;
    // A tab separates the label from the shortcut: "Open\tCtrl+O" paints "Ctrl+O" in the
    // right-hand rectangle and leaves "Open" as the label.
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        const QRect shortcutRect = inclusive(textRect.right(), textRect.top(), r.right(), textRect.bottom());
        painter->setFont(SkinFonts::drawn(item->font));
        painter->drawText(visualRect(item->direction, r, shortcutRect), alignedFlags, text.mid(tab + 1));
        text = text.left(tab);
    }
    QFont font = item->font;
    // Set after the shortcut has been painted, so only the label of a default entry is bold.
    if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
        font.setBold(true);
    painter->setFont(SkinFonts::drawn(font));
    painter->drawText(visualRect(item->direction, r, textRect), alignedFlags, text);

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // In an entry 20 high the side is 8 and the arrow starts 6 below the top, which centres
        // it; its right edge stays 8 pixels clear of the entry's.
        const int side = (r.height() - 4) / 2;
        const QRect arrowRect(r.left() + r.width() - 8 - side, r.top() + r.height() / 2 - (r.height() - 4) / 4,
                              side, side);
        QStyleOptionMenuItem arrow = *item;
        arrow.rect = visualRect(item->direction, r, arrowRect);
        // Replaces the entry's whole state, so selection and pressing do not reach the arrow; the
        // selected colour travels in the palette instead.
        arrow.state = State_Enabled;
        if (selected)
            arrow.palette.setColor(QPalette::ButtonText, kMenuSelectedText);
        const PrimitiveElement element =
            QApplication::layoutDirection() == Qt::RightToLeft ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight;
        // Unless an outer style steps in, this returns to drawPrimitive() above, whose default
        // branch leaves the arrow to the Windows style.
        proxy()->drawPrimitive(element, &arrow, painter, widget);
    }
    painter->restore();
}

void ZAZStyle::drawMenuBarItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item)
        return;
    const bool enabled = item->state & State_Enabled;
    const bool selected = item->state & State_Selected;
    QColor background = kMenuBarDisabledBackground;
    QColor text = kMenuBarDisabledText;
    // Selected is tested before enabled, so the highlight colours win over the normal ones; an
    // entry that is neither keeps the disabled pair.
    if (selected) {
        background = kMenuBarSelectedBackground;
        text = kMenuBarSelectedText;
    } else if (enabled) {
        background = kMenuBarBackground;
        text = kMenuBarText;
    }
    painter->fillRect(item->rect, background);

    if (!item->icon.isNull()) {
        const int extent = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
        const QPixmap pixmap = item->icon.pixmap(extent, enabled ? QIcon::Normal : QIcon::Disabled);
        QRect target(QPoint(0, 0), pixmap.deviceIndependentSize().toSize());
        target.moveCenter(item->rect.center());
        painter->drawPixmap(target, pixmap);
        // An icon stands in place of the text. The painter is saved only after this point, so this
        // early return has nothing to restore.
        return;
    }
    int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextShowMnemonic;
    if (!proxy()->styleHint(SH_UnderlineShortcut, item, widget))
        flags |= Qt::TextHideMnemonic;
    painter->save();
    painter->setPen(text);
    painter->setFont(SkinFonts::drawn(item->font));
    painter->drawText(item->rect, flags, item->text);
    painter->restore();
}

QRect ZAZStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    if (!isSkinned(widget))
        return m_base->subElementRect(element, option, widget);
    // Nothing is taken off for a frame, since drawPrimitive() paints no line edit panel. Raising
    // the top by a pixel gives a field 20 high contents of 21.
    if (element == SE_LineEditContents)
        return option->rect.adjusted(0, -1, 0, 0);
    return QProxyStyle::subElementRect(element, option, widget);
}

// --- scroll bars --------------------------------------------------------------------

QRect ZAZStyle::scrollBarRect(const QStyleOptionComplex *option, SubControl subControl) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (!bar)
        return QRect();
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? bar->rect.width() : bar->rect.height();
    const int thickness = horizontal ? bar->rect.height() : bar->rect.width();
    // Both arrow buttons sit at the start of the bar, and the groove runs from 21 to length - 5,
    // which is length - 25 pixels.
    const int available = length - 25;

    // Computed in 64 bits because the distance between two int limits can overflow an int.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int handle = available;
    if (range != 0) {
        // The handle takes the page's share of the groove: a bar 225 long has 200 available, and a
        // range of 300 with a page step of 100 gives 200 * 100 / 400 = 50.
        const qint64 proportional = qint64(available) * bar->pageStep / (range + bar->pageStep);
        handle = (proportional >= kScrollBarSliderMin && range < (qint64(1) << 30)) ? int(proportional)
                                                                                    : kScrollBarSliderMin;
        // A bar shorter than 35 has less than the minimum of 10 available, so the handle is cut to
        // what there is.
        handle = std::min(handle, available);
    }
    // The handle travels over what it does not cover itself. With 200 available and a handle of
    // 50, position 150 of 0 to 300 gives an offset of 75.
    const int offset = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                               available - handle, bar->upsideDown);

    // Along the bar (first, last) and across it (first, last), inclusive.
    int a1 = 0, a2 = -1, c1 = 0, c2 = -1;
    switch (subControl) {
    case SC_ScrollBarSubLine:
        a1 = 3, a2 = 9, c1 = 3, c2 = kScrollBarExtent - 4;
        break;
    case SC_ScrollBarAddLine:
        a1 = 11, a2 = 17, c1 = 3, c2 = kScrollBarExtent - 4;
        break;
    case SC_ScrollBarGroove:
        a1 = 21, a2 = length - 5, c1 = 4, c2 = thickness - 5;
        break;
    case SC_ScrollBarSlider:
        // Page areas and handle tile the groove without gap or overlap: at offset 75 with a handle
        // of 50 in a bar 225 long they take 21 to 95, 96 to 145 and 146 to 220.
        a1 = offset + 21, a2 = offset + 20 + handle, c1 = 4, c2 = kScrollBarExtent - 5;
        break;
    case SC_ScrollBarSubPage:
        // At offset 0 this ends at 20, one before its start, so the area is empty and cannot be
        // hit.
        a1 = 21, a2 = offset + 20, c1 = 4, c2 = kScrollBarExtent - 5;
        break;
    case SC_ScrollBarAddPage:
        a1 = offset + 21 + handle, a2 = length - 5, c1 = 4, c2 = kScrollBarExtent - 5;
        break;
    default:
        return QRect();
    }
    QRect rect = horizontal ? inclusive(a1, c1, a2, c2) : inclusive(c1, a1, c2, a2);
    // The move to the bar's own origin must come before visualRect(), which mirrors within
    // bar->rect.
    rect.translate(bar->rect.topLeft());
    return visualRect(bar->direction, bar->rect, rect);
}

void ZAZStyle::drawScrollBar(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (!bar || !widget)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(bar->rect, kScrollBarBackground);

    const QRect groove = scrollBarRect(bar, SC_ScrollBarGroove);
    painter->setPen(QPen(kScrollBarHandle, 1));
    painter->setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect() covers one column and one row more than the rectangle's
    // size, so a groove from 21 to 220 gets its outline at 20 and 220.
    painter->drawRect(QRect(groove.left() - 1, groove.top() - 1, groove.width(), groove.height()));

    // False when minimum, value and maximum coincide; with nothing to scroll, the handle and both
    // arrows are left out.
    const bool canMove = bar->minimum < bar->sliderValue || bar->sliderValue < bar->maximum;
    if (canMove) {
        // Shrunk by a pixel on each side: a handle from 96 to 145 is painted from 97 to 144, while
        // the full rectangle still takes the clicks.
        painter->fillRect(scrollBarRect(bar, SC_ScrollBarSlider).adjusted(1, 1, -1, -1), kScrollBarHandle);
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const bool sunken = bar->state & State_Sunken;
        // An arrow turns green only while it is held and the value still has room to move its way.
        const bool subPressed = bar->sliderValue > bar->minimum && sunken
                                && (bar->activeSubControls & SC_ScrollBarSubLine);
        const bool addPressed = bar->sliderValue < bar->maximum && sunken
                                && (bar->activeSubControls & SC_ScrollBarAddLine);
        // The button rectangles are 7 by 10 or 10 by 7, exactly the size of the pictures, so
        // drawImage() does not scale them.
        painter->drawImage(scrollBarRect(bar, SC_ScrollBarSubLine),
                           StylePictures::scrollArrow(horizontal ? Qt::LeftArrow : Qt::UpArrow, subPressed));
        painter->drawImage(scrollBarRect(bar, SC_ScrollBarAddLine),
                           StylePictures::scrollArrow(horizontal ? Qt::RightArrow : Qt::DownArrow, addPressed));
    }
    painter->restore();
}

void ZAZStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                  const QWidget *widget) const
{
    if (!isSkinned(widget)) {
        m_base->drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->setRenderHint(QPainter::TextAntialiasing, false);
    if (control == CC_ScrollBar)
        drawScrollBar(option, painter, widget);
    else
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QStyle::SubControl ZAZStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                                   const QPoint &position, const QWidget *widget) const
{
    if (!isSkinned(widget))
        return m_base->hitTestComplexControl(control, option, position, widget);
    // The common implementation asks subControlRect(), so hits follow our rectangles.
    return QCommonStyle::hitTestComplexControl(control, option, position, widget);
}

QRect ZAZStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                               const QWidget *widget) const
{
    if (!isSkinned(widget))
        return m_base->subControlRect(control, option, subControl, widget);
    // drawScrollBar() uses the same function, so what is painted and what answers the mouse cannot
    // drift apart.
    if (control == CC_ScrollBar)
        return scrollBarRect(option, subControl);
    // Names QCommonStyle to bypass QProxyStyle, which would forward the question to the Windows
    // style.
    return QCommonStyle::subControlRect(control, option, subControl, widget);
}

// --- metrics and hints --------------------------------------------------------------

int ZAZStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (!isSkinned(widget))
        return m_base->pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_DefaultFrameWidth:
        return 1;
    // These are the constants scrollBarRect() computes with, so the room a bar is given matches
    // what is drawn in it.
    case PM_ScrollBarExtent:
        return kScrollBarExtent;
    case PM_ScrollBarSliderMin:
        return kScrollBarSliderMin;
    // Without margins the entries reach the edges of the menu and the menu bar.
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuBarPanelWidth:
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize ZAZStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                 const QWidget *widget) const
{
    if (!isSkinned(widget))
        return m_base->sizeFromContents(type, option, size, widget);
    // Entry sizes come from the proxied style, while drawMenuItem() uses offsets of its own;
    // widening the layout there does not make the entries any wider.
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int ZAZStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                        QStyleHintReturn *returnData) const
{
    if (!isSkinned(widget))
        return m_base->styleHint(hint, option, widget, returnData);
    // A greyed entry cannot be chosen, so neither the pointer nor the arrow
    // keys make it the active one that draws highlighted.
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return false;
    // Decides whether a selection also covers the decoration beside the text: not in the popup
    // tree, where the branches stay unhighlighted, but in the popup list.
    if (hint == SH_ItemView_ShowDecorationSelected) {
        if (isPopupTree(widget))
            return false;
        if (isPopupList(widget))
            return true;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QPixmap ZAZStyle::standardPixmap(StandardPixmap pixmap, const QStyleOption *option, const QWidget *widget) const
{
    if (!isSkinned(widget))
        return m_base->standardPixmap(pixmap, option, widget);
    return QProxyStyle::standardPixmap(pixmap, option, widget);
}

QIcon ZAZStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    if (!isSkinned(widget))
        return m_base->standardIcon(icon, option, widget);
    // Made when first drawn: a menu bar asks at once for the icon of an
    // overflow button that may never show (see DeferredIconEngine). The
    // option lives only for this call, so the base style sees the widget alone.
    const QPointer<QStyle> base = baseStyle();
    // The function below may run long after this call, when the widget or the style is gone. The
    // guarded pointers then read as null: a lost style gives an empty icon, a lost widget is
    // passed as null.
    const QPointer<const QWidget> asking = widget;
    return DeferredIconEngine::icon(
        [base, asking, icon] { return base ? base->standardIcon(icon, nullptr, asking.data()) : QIcon(); });
}

int ZAZStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                            Qt::Orientation orientation, const QStyleOption *option, const QWidget *widget) const
{
    if (!isSkinned(widget))
        return m_base->layoutSpacing(control1, control2, orientation, option, widget);
    return QProxyStyle::layoutSpacing(control1, control2, orientation, option, widget);
}
