/*
 * Lets the user pick a MIDI port and a DAW from popup menus. The constructor copies both lists and
 * the current choices from the main window; choosePort and chooseDAW change only the overlay's
 * copies and texts, and decideClose hands the result back to the main window.
 */
#include "editor/Setup.h"

#include "controls/FormHelpers.h"
#include "editor/EditorMainWindow.h"

#include <QFontMetrics>
#include <QMenu>
#include <QScreen>

namespace {

// The popups: their width, and how wide an entry is padded with blanks.
constexpr int PopupWidth = 265;
constexpr int PopupEntryWidth = 230;
const QPoint PortPopupPlace(89, 155);
const QPoint DAWPopupPlace(89, 203);

} // namespace

Setup::Setup(EditorMainWindow *mainWindow) : EditorOverlap(mainWindow)
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(mainWindow, this);

    mainWindow->buildPortLists();
    m_portNames = mainWindow->portNameList();
    // A negative current index becomes 0. With no ports at all, value() below gives an empty text
    // where at() would be out of range.
    m_portIndex = std::max(mainWindow->currentPortIndex(), 0);
    txtMidiPort->setText(m_portNames.value(m_portIndex));

    m_dawNames = mainWindow->hostList();
    m_dawName = mainWindow->chosenHostName();
    txtDAWName->setText(m_dawName);
    if (m_dawNames.isEmpty())
        btnDAWName->hide();

    connect(btnMidiPort, &QAbstractButton::clicked, this, &Setup::popupMidiPort);
    connect(btnDAWName, &QAbstractButton::clicked, this, &Setup::popupDAWName);
    connect(btnOK, &QAbstractButton::clicked, this, &Setup::decideClose);
    addShortcut(QStringLiteral("Escape"), &Setup::emulateClosePressing);
    addShortcut(QStringLiteral("Return"), &Setup::emulateOKPressing);
    addShortcut(QStringLiteral("Enter"), &Setup::emulateOKPressing);
}

void Setup::choosePort(int index)
{
    if (index < 0 || index >= m_portNames.size())
        return;
    m_portIndex = index;
    txtMidiPort->setText(m_portNames.at(index));
}

void Setup::chooseDAW(const QString &name)
{
    if (!m_dawNames.contains(name))
        return;
    m_dawName = name;
    txtDAWName->setText(name);
}

void Setup::decideClose()
{
    // The overlay goes first: what the choices start (a scan, a notice) waits for it.
    EditorMainWindow *window = mainWindow();
    // Copied before close(), because the overlay is made delete-on-close and its members are not
    // to be relied on afterwards.
    const int port = m_portIndex;
    const QString daw = m_dawName;
    close();
    window->selectPort(port);
    window->applySetup(daw);
}

void Setup::popupMidiPort()
{
    // A dismissed menu gives -1, which choosePort ignores, so the earlier port stays.
    choosePort(runPopup(m_portNames, PortPopupPlace));
}

void Setup::popupDAWName()
{
    const int index = runPopup(m_dawNames, DAWPopupPlace);
    if (index >= 0)
        chooseDAW(m_dawNames.at(index));
}

int Setup::runPopup(const QStringList &entries, const QPoint &place)
{
    QMenu menu(this);
    menu.setFont(mainWindow()->font());
    menu.setFixedWidth(PopupWidth);
    const QFontMetrics metrics(menu.font());
    for (int i = 0; i < entries.size(); ++i) {
        QString text = entries.at(i);
        // Adds a blank only while the result stays under 230 pixels: a 200-pixel text with 4-pixel
        // blanks grows to 228 and stops. A wider entry is left as it is.
        while (metrics.horizontalAdvance(text + QLatin1Char(' ')) < PopupEntryWidth)
            text += QLatin1Char(' ');
        // The index travels as data, since the padded text no longer equals the list entry.
        menu.addAction(text)->setData(i);
    }
    QPoint at = mapToGlobal(place);
    if (const QScreen *screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->geometry();
        // QRect::right() is the last pixel inside, hence the + 1. On a screen 1920 wide starting
        // at 0, right() is 1919, so an x above 1650 is set to 1650 and 5 pixels stay free beside
        // the menu.
        if (at.x() + PopupWidth + 5 > area.right() + 1)
            at.setX(area.right() - PopupWidth - 4);
        const int height = menu.sizeHint().height();
        if (at.y() + height > area.bottom() + 1)
            at.setY(area.bottom() + 1 - height);
    }
    const QAction *chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : -1;
}

void Setup::emulateOKPressing()
{
    animateClickOf(btnOK);
}

void Setup::emulateClosePressing()
{
    animateClickOf(btnClose);
}
