#pragma once

#include "controls/CFrame.h"

#include <QList>

class EditorMainWindow;
class QAbstractButton;
class QAction;
class memAPI;

// Base of the editor's dialogs. An overlay is a child frame painted over the
// main window's page area, not a window of its own; it tells the main window
// when it appears and when it goes, so that the main window can count the
// open ones, keep its menu bar off meanwhile and run what waited for them.
// Overlays are made delete-on-close by the main window that shows them.
class EditorOverlap : public CFrame
{
    Q_OBJECT

public:
    // Where every overlay stands in the main window.
    static const QPoint Place;
    // How long a key press shows as a click of its button.
    static constexpr int ClickAnimationMs = 100;

    explicit EditorOverlap(EditorMainWindow *mainWindow);
    ~EditorOverlap() override;

    EditorMainWindow *mainWindow() const { return m_mainWindow; }
    memAPI *api() const { return m_api; }
    // True while an operation runs; the overlay then refuses to close and
    // the main window's close button is hidden.
    bool isBusy() const { return m_busy; }

protected:
    void closeEvent(QCloseEvent *event) override;

    void hideWindowClose();
    void showWindowClose();
    // An action of this overlay whose key (a key-sequence text such as
    // "Return" or "Escape") works while the overlay shows in the active main window.
    template <typename Receiver, typename Result>
    QAction *addShortcut(const QString &keys, Result (Receiver::*slot)());
    // Shows a key press as a short click of the button (none: nothing).
    static void animateClickOf(QAbstractButton *button);

protected slots:
    void enableShortcut();
    void disableShortcut();

private:
    QAction *newShortcut(const QString &keys);

    EditorMainWindow *m_mainWindow;
    memAPI *m_api;
    bool m_busy = false;
    QList<QAction *> m_shortcuts;
};

template <typename Receiver, typename Result>
QAction *EditorOverlap::addShortcut(const QString &keys, Result (Receiver::*slot)())
{
    QAction *action = newShortcut(keys);
    connect(action, &QAction::triggered, static_cast<Receiver *>(this), slot);
    return action;
}
