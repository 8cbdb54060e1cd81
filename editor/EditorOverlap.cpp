/*
 * Gives overlays their shared behaviour as child frames of the main window, which is told when one
 * is created and destroyed. While an overlay is busy, it refuses to close and the main window's
 * close button is hidden. Shortcuts made through newShortcut are kept in a list, so they can be
 * switched on and off together.
 */
#include "editor/EditorOverlap.h"

#include "editor/EditorMainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>

const QPoint EditorOverlap::Place(14, 31);

EditorOverlap::EditorOverlap(EditorMainWindow *mainWindow)
    : CFrame(mainWindow), m_mainWindow(mainWindow), m_api(mainWindow->api())
{
    m_mainWindow->overlapOpened();
    setFocus(Qt::OtherFocusReason);
}

EditorOverlap::~EditorOverlap()
{
    // An overlay that goes while busy (with the main window, say) must not
    // leave the main window without its close button.
    showWindowClose();
    m_mainWindow->overlapClosed(this);
}

void EditorOverlap::closeEvent(QCloseEvent *event)
{
    if (m_busy)
        event->ignore();
    else
        event->accept();
}

// Busy is a flag, not a count: after two calls, a single showWindowClose ends it.
void EditorOverlap::hideWindowClose()
{
    if (m_busy)
        return;
    m_busy = true;
    m_mainWindow->btnWindowClose->hide();
}

void EditorOverlap::showWindowClose()
{
    if (!m_busy)
        return;
    m_busy = false;
    m_mainWindow->btnWindowClose->show();
}

QAction *EditorOverlap::newShortcut(const QString &keys)
{
    auto *action = new QAction(this);
    action->setShortcut(QKeySequence(keys));
    // A shortcut works only once its action belongs to a widget; being the parent isn't enough.
    addAction(action);
    m_shortcuts.append(action);
    return action;
}

void EditorOverlap::animateClickOf(QAbstractButton *button)
{
    if (button)
        button->animateClick();
}

void EditorOverlap::enableShortcut()
{
    for (QAction *action : m_shortcuts)
        action->setEnabled(true);
}

void EditorOverlap::disableShortcut()
{
    for (QAction *action : m_shortcuts)
        action->setEnabled(false);
}
