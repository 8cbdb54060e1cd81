#pragma once

#include "controls/CFrame.h"

#include <QList>
#include <QPoint>

class EditorContext;
class QAbstractButton;
class QAction;
class memAPI;

// Base of the editor's dialogs. An overlay is a child frame painted over the
// main window's page area, not a window of its own. It knows nothing of the
// window's OverlayHost: the host makes it (OverlayHost::open), counts the
// open ones through their destroyed signal, keeps the menu bar off
// meanwhile and runs what waited for them. Overlays are made delete-on-close
// by the host.
class EditorOverlap : public CFrame
{
    Q_OBJECT

public:
    // Where every overlay stands in the main window.
    static constexpr QPoint Place{14, 31};

    // frame: the main window, the overlay's parent.
    EditorOverlap(EditorContext &context, QWidget *frame);
    ~EditorOverlap() override;

    EditorContext &context() const { return m_context; }
    QWidget *frame() const { return m_frame; }
    memAPI *api() const { return m_api; }
    // True while an operation runs; the overlay then refuses to close and
    // the main window hides its close button (told by busyChanged).
    bool isBusy() const { return m_busy; }

signals:
    void busyChanged(bool busy);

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

    EditorContext &m_context;
    QWidget *m_frame;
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
