/*
 * Holds the picked port and host in members until OK, when decideClose() passes them on. The
 * popups feed choosePort() and chooseDAW(), which take only entries of the lists that the
 * constructor loaded.
 */
#include "editor/overlays/Setup.h"

#include "controls/FormHelpers.h"
#include "editor/context/EditorContext.h"
#include "editor/overlays/EntryPopup.h"


namespace {

const QPoint PortPopupPlace(89, 155);
const QPoint DAWPopupPlace(89, 203);

} // namespace

Setup::Setup(EditorContext &context, QWidget *frame) : EditorOverlap(context, frame)
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(frame, this);

    // Has to come before the names are read, so that they are those of the lists just built.
    context.buildPortLists();
    m_portNames = context.portNameList();
    // A negative index becomes 0, and value() yields an empty text should there be no port at all.
    m_portIndex = std::max(context.currentPortIndex(), 0);
    txtMidiPort->setText(m_portNames.value(m_portIndex));

    m_dawNames = context.hostList();
    m_dawName = context.dawName();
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
    // Also covers the -1 of a popup left without a pick, which keeps the earlier choice.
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
    const int port = m_portIndex;
    const QString daw = m_dawName;
    close();
    // The object outlives close(), since delete-on-close waits for the event loop, so context()
    // and the signal below still work.
    context().selectPort(port);
    emit hostChosen(daw);
}

void Setup::popupMidiPort()
{
    choosePort(runEntryPopup(this, m_portNames, PortPopupPlace));
}

void Setup::popupDAWName()
{
    const int index = runEntryPopup(this, m_dawNames, DAWPopupPlace);
    // Checked here because at() needs a valid index.
    if (index >= 0)
        chooseDAW(m_dawNames.at(index));
}

void Setup::emulateOKPressing()
{
    animateClickOf(btnOK);
}

void Setup::emulateClosePressing()
{
    animateClickOf(btnClose);
}
