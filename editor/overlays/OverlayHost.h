#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class EditorOverlap;
class QWidget;

// The kinds of overlay the main window opens. The order is the order in
// which waiting requests run once the last open overlay has gone, and the
// order of the rows of the overlay table (checked when it is compiled).
enum class OverlayKind {
    AnalyzeVSTi,
    AutoSync,
    PortOpenError,
    PortNotFound,
    RenameCaution,
    SaveAs,
    DeleteBank,
    Setup,
    About,
    CloseConfirm,
    // An overlay made outside the table (a page's own panel, a test's).
    Unlisted,
};

// The page keys an overlay can take over: while the overlay is open the
// page's own actions for these keys are off, else the toolkit would see two
// actions for one key and fire neither.
enum PageKey { NoPageKey = 0, ReturnKey = 1, EnterKey = 2, EscapeKey = 4, AllPageKeys = 7 };
Q_DECLARE_FLAGS(PageKeys, PageKey)
Q_DECLARE_OPERATORS_FOR_FLAGS(PageKeys)

// One row of the overlay table: how an overlay kind is opened and what it
// does to the window while it is open.
struct OverlayRule
{
    enum class WhileAnotherIsOpen {
        Waits,      // asked for by the program: a pending request, run in turn
        NotOpened,  // asked for by a command: ignored
        OpensOver,  // opens all the same (the close confirmation)
    };
    enum class OnWindowClose {
        MayRefuse,  // asked to close; a busy one refuses, and the window stays
        Closes,     // closed without an answer
        Stays,      // left open (the close confirmation itself)
    };

    OverlayKind kind;
    WhileAnotherIsOpen whileAnotherIsOpen;
    OnWindowClose onWindowClose;
    PageKeys pageKeysOff;
    bool windowPalette;  // given the main window's palette
};

// The main window's overlays as data: the table of kinds, the overlays open
// now, the requests that wait for them, and what the window does while any
// is open (menu bar off, close button hidden while one is busy, page keys
// off). An overlay is counted from the moment open() has made it (the one
// way in) and forgotten through its destroyed signal.
class OverlayHost : public QObject
{
    Q_OBJECT

public:
    using Make = std::function<EditorOverlap *()>;

    explicit OverlayHost(QWidget *frame);

    static const OverlayRule &rule(OverlayKind kind);

    // Opens an overlay of this kind by its rule, made by make when none is
    // open already. Returns it, or nullptr when it is not opened now; a kind
    // that waits then runs whenItsTurn (by default this same call) once the
    // overlays before it have gone.
    EditorOverlap *open(OverlayKind kind, const Make &make, std::function<void()> whenItsTurn = {});
    EditorOverlap *overlay(OverlayKind kind) const;
    template <typename T>
    T *find(OverlayKind kind) const { return static_cast<T *>(overlay(kind)); }
    int openCount() const { return int(m_open.size()); }
    bool isPending(OverlayKind kind) const;
    bool isAnyBusy() const;
    PageKeys pageKeysOff() const;

    // The main window is asked to close: false when an overlay refuses.
    bool closeForWindowClose();
    // The window goes: the overlays go with it and start nothing waiting.
    void shutDown();

signals:
    // The first overlay opened, or the last one went.
    void anyOpenChanged(bool anyOpen);
    // An overlay started or ended an operation that must not be cut short.
    void busyChanged(bool anyBusy);
    void pageKeysOffChanged(PageKeys keys);

private:
    void adopt(EditorOverlap *overlay, OverlayKind kind);

    struct Open
    {
        QObject *object;  // compared only: by destroyed() it is no overlay any more
        QPointer<EditorOverlap> overlay;
        OverlayKind kind;
        bool busy;
    };
    struct Request
    {
        OverlayKind kind;
        std::function<void()> run;
    };

    void forget(QObject *object);
    void setBusy(EditorOverlap *overlay, bool busy);
    void updateBusy();
    void runNextRequest();
    int indexOf(const QObject *object) const;

    QWidget *m_frame;
    QList<Open> m_open;
    // Ordered by kind, one per kind.
    QList<Request> m_requests;
    bool m_shutDown = false;
    bool m_wasBusy = false;
    PageKeys m_keysOff;
};
