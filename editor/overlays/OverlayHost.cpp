/*
 * Opens overlays by the rule in their kind's row and keeps two lists: the overlays open now and
 * the requests that wait for them. open() raises, queues, ignores or makes an overlay, and adopt()
 * enters a new one in the list. The overlay's destroyed signal leads to forget(), which recomputes
 * the busy state and the page keys and, once the list is empty, starts the next request. The
 * signals go out only when the combined state changes, not for each overlay.
 */
#include "editor/overlays/OverlayHost.h"

#include "editor/overlays/EditorOverlap.h"

#include <QWidget>

#include <algorithm>
#include <iterator>

namespace {

using Waits = OverlayRule::WhileAnotherIsOpen;
using OnClose = OverlayRule::OnWindowClose;

// Every overlay that takes Return, Enter or Escape takes the page's action
// for the same key off while it is open.
constexpr OverlayRule Rules[] = {
    {OverlayKind::AnalyzeVSTi, Waits::Waits, OnClose::MayRefuse, NoPageKey, false},
    {OverlayKind::AutoSync, Waits::Waits, OnClose::MayRefuse, AllPageKeys, false},
    {OverlayKind::PortOpenError, Waits::Waits, OnClose::Closes, EscapeKey, false},
    {OverlayKind::PortNotFound, Waits::Waits, OnClose::Closes, AllPageKeys, false},
    {OverlayKind::RenameCaution, Waits::NotOpened, OnClose::Closes, AllPageKeys, false},
    {OverlayKind::SaveAs, Waits::NotOpened, OnClose::Closes, AllPageKeys, true},
    {OverlayKind::DeleteBank, Waits::NotOpened, OnClose::Closes, AllPageKeys, false},
    {OverlayKind::Setup, Waits::NotOpened, OnClose::Closes, AllPageKeys, false},
    {OverlayKind::About, Waits::NotOpened, OnClose::Closes, AllPageKeys, false},
    {OverlayKind::CloseConfirm, Waits::OpensOver, OnClose::Stays, AllPageKeys, true},
    {OverlayKind::Unlisted, Waits::OpensOver, OnClose::Stays, NoPageKey, false},
};

// A row is found by its kind's number, and the kinds' order is the waiting
// order: a row out of place would give a kind another kind's rule.
constexpr bool rowsFollowTheKinds()
{
    for (std::size_t row = 0; row < std::size(Rules); ++row) {
        if (Rules[row].kind != OverlayKind(row))
            return false;
    }
    return true;
}
// Unlisted is the last kind, number 10, so the table needs 11 rows. The order check alone would
// accept a table cut short at its end.
static_assert(std::size(Rules) == std::size_t(OverlayKind::Unlisted) + 1, "one overlay rule per kind");
static_assert(rowsFollowTheKinds(), "the overlay table lists the kinds in their order");

} // namespace

OverlayHost::OverlayHost(QWidget *frame) : QObject(frame), m_frame(frame)
{
    setObjectName(QStringLiteral("overlayHost"));
}

const OverlayRule &OverlayHost::rule(OverlayKind kind)
{
    return Rules[int(kind)];
}

EditorOverlap *OverlayHost::open(OverlayKind kind, const Make &make, std::function<void()> whenItsTurn)
{
    // The rule decides before make is called, so a request that waits or is ignored builds no
    // overlay.
    const OverlayRule &row = rule(kind);
    // Any open overlay, one of the same kind too, makes a request wait its turn.
    if (!m_open.isEmpty() && row.whileAnotherIsOpen != Waits::OpensOver) {
        if (row.whileAnotherIsOpen == Waits::Waits) {
            // The default retry holds copies of the kind and of make, so whatever make refers to
            // must outlive the wait.
            if (!whenItsTurn)
                whenItsTurn = [this, kind, make] { open(kind, make); };
            // Finds the first request of this kind or a later one, which keeps the list sorted
            // with one entry per kind. With AutoSync (1) and PortNotFound (3) waiting,
            // PortOpenError (2) goes between them; a second PortOpenError only replaces the action
            // of the first.
            auto at = std::find_if(m_requests.begin(), m_requests.end(),
                                   [kind](const Request &request) { return request.kind >= kind; });
            if (at != m_requests.end() && at->kind == kind)
                at->run = std::move(whenItsTurn);
            else
                m_requests.insert(at, Request{kind, std::move(whenItsTurn)});
        }
        return nullptr;
    }
    if (EditorOverlap *existing = overlay(kind)) {
        existing->raise();
        return existing;
    }
    // Opening the kind now also answers its waiting request; left in the list, that would open the
    // overlay again later.
    m_requests.erase(std::remove_if(m_requests.begin(), m_requests.end(),
                                    [kind](const Request &request) { return request.kind == kind; }),
                     m_requests.end());
    EditorOverlap *made = make();
    if (!made)
        return nullptr;
    // Counted before it is shown, so anyOpenChanged and busyChanged reach the window ahead of the
    // overlay.
    adopt(made, kind);
    if (row.windowPalette)
        made->setPalette(m_frame->palette());
    made->setAttribute(Qt::WA_DeleteOnClose);
    made->move(EditorOverlap::Place);
    made->raise();
    const PageKeys keys = pageKeysOff();
    if (keys != m_keysOff) {
        m_keysOff = keys;
        emit pageKeysOffChanged(keys);
    }
    made->show();
    return made;
}

void OverlayHost::adopt(EditorOverlap *overlay, OverlayKind kind)
{
    // The pointer is stored twice because the QPointer is already null when destroyed arrives; the
    // plain address still finds the entry.
    m_open.append(Open{overlay, overlay, kind, overlay->isBusy()});
    connect(overlay, &QObject::destroyed, this, &OverlayHost::forget);
    connect(overlay, &EditorOverlap::busyChanged, this, [this, overlay](bool busy) { setBusy(overlay, busy); });
    if (m_open.size() == 1)
        emit anyOpenChanged(true);
    // One that was made busy (the close confirmation is) counts at once.
    updateBusy();
}

void OverlayHost::forget(QObject *object)
{
    const int index = indexOf(object);
    if (index < 0)
        return;
    // The entry goes first, so that the busy state and the keys below are worked out without it.
    // After shutDown() the list is still kept right, but nothing is announced or started.
    m_open.removeAt(index);
    if (m_shutDown)
        return;
    updateBusy();
    const PageKeys keys = pageKeysOff();
    if (keys != m_keysOff) {
        m_keysOff = keys;
        emit pageKeysOffChanged(keys);
    }
    if (!m_open.isEmpty())
        return;
    // Announced before the next request runs, so listeners get false before the true of the
    // overlay that follows.
    emit anyOpenChanged(false);
    runNextRequest();
}

void OverlayHost::runNextRequest()
{
    // Each request that opens its overlay makes the later ones wait for it.
    while (m_open.isEmpty() && !m_requests.isEmpty() && !m_shutDown) {
        // Taken off the list before it runs, since the action may call open(), which changes the
        // list itself.
        const Request request = m_requests.takeFirst();
        request.run();
    }
}

void OverlayHost::setBusy(EditorOverlap *overlay, bool busy)
{
    const int index = indexOf(overlay);
    if (index < 0)
        return;
    m_open[index].busy = busy;
    updateBusy();
}

void OverlayHost::updateBusy()
{
    const bool busy = isAnyBusy();
    if (busy != m_wasBusy) {
        m_wasBusy = busy;
        emit busyChanged(busy);
    }
}

EditorOverlap *OverlayHost::overlay(OverlayKind kind) const
{
    for (const Open &open : m_open) {
        if (open.kind == kind && open.overlay)
            return open.overlay;
    }
    return nullptr;
}

bool OverlayHost::isPending(OverlayKind kind) const
{
    return std::any_of(m_requests.begin(), m_requests.end(),
                       [kind](const Request &request) { return request.kind == kind; });
}

bool OverlayHost::isAnyBusy() const
{
    return std::any_of(m_open.begin(), m_open.end(), [](const Open &open) { return open.busy; });
}

PageKeys OverlayHost::pageKeysOff() const
{
    // The flags of all open overlays are joined: PortOpenError alone gives Escape (4), a
    // CloseConfirm over it makes 4 | 7 = 7, and 4 returns when that one goes.
    PageKeys keys;
    for (const Open &open : m_open)
        keys |= rule(open.kind).pageKeysOff;
    return keys;
}

bool OverlayHost::closeForWindowClose()
{
    // Works on a copy, as closing can change m_open; the QPointers show which overlays still
    // exist.
    const QList<Open> open = m_open;
    for (const Open &entry : open) {
        // Those that may refuse are asked first, so a refusal leaves every overlay of the Closes
        // kind open.
        if (entry.overlay && rule(entry.kind).onWindowClose == OnClose::MayRefuse && !entry.overlay->close())
            return false;
    }
    for (const Open &entry : open) {
        if (entry.overlay && rule(entry.kind).onWindowClose == OnClose::Closes)
            entry.overlay->close();
    }
    return true;
}

void OverlayHost::shutDown()
{
    m_shutDown = true;
    m_requests.clear();
}

int OverlayHost::indexOf(const QObject *object) const
{
    for (int i = 0; i < m_open.size(); ++i) {
        if (m_open.at(i).object == object)
            return i;
    }
    return -1;
}
