/*
 * Holds what overlays share: a busy flag that makes closeEvent() refuse, and the list of shortcut
 * actions that are switched together.
 */
#include "editor/overlays/EditorOverlap.h"

#include "editor/context/EditorContext.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>

EditorOverlap::EditorOverlap(EditorContext &context, QWidget *frame)
    : CFrame(frame), m_context(context), m_frame(frame), m_api(context.api())
{
    setFocus(Qt::OtherFocusReason);
}

EditorOverlap::~EditorOverlap() = default;

void EditorOverlap::closeEvent(QCloseEvent *event)
{
    if (m_busy)
        event->ignore();
    else
        event->accept();
}

void EditorOverlap::hideWindowClose()
{
    // Calls do not nest: after two hides a single showWindowClose() ends the busy state, and
    // busyChanged is emitted only on a real change.
    if (m_busy)
        return;
    m_busy = true;
    emit busyChanged(true);
}

void EditorOverlap::showWindowClose()
{
    if (!m_busy)
        return;
    m_busy = false;
    emit busyChanged(false);
}

QAction *EditorOverlap::newShortcut(const QString &keys)
{
    auto *action = new QAction(this);
    action->setShortcut(QKeySequence(keys));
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
    // Enables every action, even one switched off singly, which is why
    // BankNameOverlap::panelClosed() sets its edit keys again afterwards.
    for (QAction *action : m_shortcuts)
        action->setEnabled(true);
}

void EditorOverlap::disableShortcut()
{
    for (QAction *action : m_shortcuts)
        action->setEnabled(false);
}
