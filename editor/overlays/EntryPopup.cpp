/*
 * Shows the entries as a menu at a place given in the owner's coordinates, shifted to stay on the
 * screen, and blocks until it closes. The result is the entry's index, or -1 when nothing was
 * chosen.
 */
#include "editor/overlays/EntryPopup.h"

#include <QAction>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

namespace {

// The popup's width, and how wide an entry is padded with blanks.
constexpr int PopupWidth = 265;
constexpr int PopupEntryWidth = 230;

} // namespace

int runEntryPopup(QWidget *owner, const QStringList &entries, const QPoint &place)
{
    QMenu menu(owner);
    // The window's skin font, as the overlay's own widgets have it.
    menu.setFont(owner->window()->font());
    menu.setFixedWidth(PopupWidth);
    const QFontMetrics metrics(menu.font());
    for (int i = 0; i < entries.size(); ++i) {
        QString text = entries.at(i);
        // Stops before the width reaches 230: a text 200 wide with blanks of 4 gets seven and ends
        // at 228.
        while (metrics.horizontalAdvance(text + QLatin1Char(' ')) < PopupEntryWidth)
            text += QLatin1Char(' ');
        // The index travels as data, since padding changes the text and entries may repeat.
        menu.addAction(text)->setData(i);
    }
    QPoint at = owner->mapToGlobal(place);
    if (const QScreen *screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->geometry();
        // QRect::right() is the last column inside: with right() at 1919, an x above 1650 is set
        // to 1650.
        if (at.x() + PopupWidth + 5 > area.right() + 1)
            at.setX(area.right() - PopupWidth - 4);
        const int height = menu.sizeHint().height();
        if (at.y() + height > area.bottom() + 1)
            at.setY(area.bottom() + 1 - height);
    }
    const QAction *chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : -1;
}
