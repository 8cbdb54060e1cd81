// The keys a person presses while an overlay is open, on each page of the
// real main window, and the menu state right after start-up.
#include "OverlayFixture.h"

#include "editor/overlays/About.h"
#include "editor/overlays/AutoSync.h"
#include "editor/overlays/CloseConfirm.h"
#include "editor/overlays/DeleteBank.h"
#include "editor/pages/EditorLibrary.h"
#include "editor/pages/EditorTemplate.h"
#include "editor/overlays/PortNotFound.h"
#include "editor/overlays/PortOpenError.h"
#include "editor/overlays/RenameCaution.h"
#include "editor/overlays/SaveAs.h"
#include "editor/overlays/Setup.h"

#include <QAbstractButton>
#include <QHash>
#include <QMenu>
#include <QMenuBar>

namespace {

// Every toolkit warning (an ambiguous shortcut among them) is a failure.
QStringList &toolkitWarnings()
{
    // A Qt message handler is a plain function and cannot carry an object along, so the list it
    // fills has to be reachable from a static place.
    static QStringList warnings;
    return warnings;
}

void recordWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Warnings, critical and fatal messages are kept; debug and info messages are dropped.
    if (type != QtDebugMsg && type != QtInfoMsg)
        toolkitWarnings().append(message);
}

class WarningsFail
{
public:
    // Recording lasts as long as the object lives, and the destructor puts the earlier handler
    // back. The list is emptied here so that messages from a previous object are not counted.
    WarningsFail() { m_previous = qInstallMessageHandler(recordWarnings); toolkitWarnings().clear(); }
    ~WarningsFail() { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous = nullptr;
};

enum class Page { Template, Library };

struct KeyCase
{
    int key;
    const char *name;
};

// The order is shared with the expected arrays of the big test below, which are read with the same
// index. A key added or moved here needs the same change in each row.
const KeyCase Keys[] = {
    {Qt::Key_Return, "Return"}, {Qt::Key_Enter, "Enter"}, {Qt::Key_Escape, "Escape"}, {Qt::Key_Y, "Y"}, {Qt::Key_N, "N"},
};

} // namespace

class OverlayKeysTest : public OverlayFixture
{
protected:
    // The buttons that report a click, named "overlay.btnX" or "page.btnX".
    QStringList clickedButtons;
    // Kept because the page's buttons outlive the overlay: their connections have to be cut by
    // hand between two keys.
    QList<QMetaObject::Connection> watching;

    void watchButtons(QWidget *owner, const QString &prefix)
    {
        for (QAbstractButton *button : owner->findChildren<QAbstractButton *>()) {
            // The button is also the context object, so Qt drops the connection when the button is
            // destroyed with its overlay. The text reported is prefix plus object name, such as
            // "page.btnOK", which ties the expected strings to the object names.
            watching.append(QObject::connect(button, &QAbstractButton::clicked, button, [this, button, prefix] {
                clickedButtons.append(prefix + button->objectName());
            }));
        }
    }

    void stopWatching()
    {
        // Some connections are already gone with their overlay; disconnecting those just returns
        // false.
        for (const QMetaObject::Connection &connection : std::as_const(watching))
            QObject::disconnect(connection);
        watching.clear();
    }

    QWidget *pageWidget(Page page) const
    {
        // Both branches are cast to QWidget because the conditional operator needs one common type
        // for the two page classes.
        return page == Page::Library ? static_cast<QWidget *>(window->libraryPage())
                                     : static_cast<QWidget *>(window->templatePage());
    }

    void showPage(Page page)
    {
        if (!window->isVisible()) {
            window->show();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
        if (page == Page::Library) {
            window->viewLibrary();
            // A bank other than Current, so that the page's Return and Enter are on.
            EditorLibrary *library = window->libraryPage();
            // The list works with rows, not bank numbers, so the bank is translated to its row
            // first.
            library->listBank->setValue(library->rowToBank().indexOf(PresetBank));
            ASSERT_TRUE(library->btnOK->isVisible());
        } else {
            window->viewTemplate();
        }
    }

    static constexpr int PresetBank = 3;

    // Lets whatever a key started finish, then closes what is still open
    // (the close confirmation waits for its answer: Cancel).
    void settle()
    {
        // Waiting comes before closing, because a busy synchronisation refuses to close. The
        // condition also holds when there is no such overlay at all.
        EXPECT_TRUE(waitFor([this] { return !window->overlays().find<AutoSync>(OverlayKind::AutoSync) || !window->overlays().find<AutoSync>(OverlayKind::AutoSync)->isBusy(); }, 10000));
        EXPECT_TRUE(waitFor([this] { return !window->overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi); }, 10000));
        // Answered through its own button before the loop below closes the remaining overlays with
        // close().
        if (CloseConfirm *confirm = window->overlays().find<CloseConfirm>(OverlayKind::CloseConfirm))
            confirm->btnCancel->click();
        for (EditorOverlap *overlay : window->findChildren<EditorOverlap *>(QString(), Qt::FindDirectChildrenOnly))
            overlay->close();
        EXPECT_TRUE(waitForNoOverlay());
    }
};

TEST_F(OverlayKeysTest, EveryOverlayOnEveryPageTakesItsKeysAndOnlyThose)
{
    using Open = std::function<QWidget *(EditorMainWindow &)>;
    // Per overlay: how a person opens it, and the button each key clicks
    // ("" for none). A key the overlay leaves to the page reaches the page.
    struct Row
    {
        // The pages field says how many entries of onlyOn count. It is needed because an entry
        // left out becomes Page::Template, which would otherwise look like a real second page.
        const char *overlay;
        Open open;
        bool needsKeyboard;
        Page onlyOn[2];
        int pages;
        const char *expected[5];  // Return, Enter, Escape, Y, N
        // Used when the library page answers differently. A row that gives {} leaves null pointers
        // here, and a null first entry means that the expected array holds for both pages; an
        // empty string instead means that no button is clicked.
        const char *libraryExpected[5];
    };
    const QString doomed = QStringLiteral("Doomed");
    const Row rows[] = {
        {"AutoSync", [](EditorMainWindow &w) { w.showAutoSync(false); return static_cast<QWidget *>(w.overlays().find<AutoSync>(OverlayKind::AutoSync)); },
         true, {Page::Template, Page::Library}, 2,
         {"overlay.btnStart", "overlay.btnStart", "overlay.btnClose", "", ""}, {}},
        {"PortOpenError",
         [](EditorMainWindow &w) { w.showPortOpenError("Tolvex QZ"); return static_cast<QWidget *>(w.overlays().find<PortOpenError>(OverlayKind::PortOpenError)); },
         false, {Page::Template, Page::Library}, 2,
         {"", "", "", "", ""}, {"page.btnOK", "page.btnOK", "", "", ""}},
        {"PortNotFound",
         [](EditorMainWindow &w) { w.showPortNotFound(); return static_cast<QWidget *>(w.overlays().find<PortNotFound>(OverlayKind::PortNotFound)); },
         false, {Page::Template, Page::Library}, 2,
         {"overlay.btnOK", "overlay.btnOK", "overlay.btnOK", "", ""}, {}},
        {"RenameCaution",
         [](EditorMainWindow &w) { w.showRenameCaution("My Bank"); return static_cast<QWidget *>(w.overlays().find<RenameCaution>(OverlayKind::RenameCaution)); },
         false, {Page::Template, Page::Library}, 2,
         {"overlay.btnOK", "overlay.btnOK", "overlay.btnOK", "", ""}, {}},
        // The name field has the focus: it takes every key for itself.
        {"SaveAs", [](EditorMainWindow &w) { w.fileSaveBankAs(); return static_cast<QWidget *>(w.overlays().find<SaveAs>(OverlayKind::SaveAs)); },
         false, {Page::Template}, 1,
         {"", "", "", "", ""}, {}},
        {"DeleteBank",
         [this, doomed](EditorMainWindow &w) {
             // A bank is made at each opening, because Return, Enter and Y confirm the deletion
             // and take the bank away.
             const int bank = addUserBank(doomed);
             EditorLibrary *page = w.libraryPage();
             // The list must learn of the new bank before its row is looked up, and the row must
             // be selected before the delete command runs.
             page->updateBankList();
             page->listBank->setValue(page->rowToBank().indexOf(bank));
             w.fileDeleteBank();
             return static_cast<QWidget *>(w.overlays().find<DeleteBank>(OverlayKind::DeleteBank));
         },
         false, {Page::Library}, 1,
         {"overlay.btnYes", "overlay.btnYes", "overlay.btnClose", "overlay.btnYes", "overlay.btnNo"}, {}},
        {"Setup", [](EditorMainWindow &w) { w.fileSetup(); return static_cast<QWidget *>(w.overlays().find<::Setup>(OverlayKind::Setup)); },
         false, {Page::Template, Page::Library}, 2,
         {"overlay.btnOK", "overlay.btnOK", "overlay.btnClose", "", ""}, {}},
        {"About", [](EditorMainWindow &w) { w.helpAbout(); return static_cast<QWidget *>(w.overlays().find<About>(OverlayKind::About)); },
         false, {Page::Template, Page::Library}, 2,
         {"", "", "overlay.btnClose", "", ""}, {}},
        {"CloseConfirm",
         [this](EditorMainWindow &w) {
             // The unsaved edit is what makes close() ask. The helper switches a value between 21
             // and 22, so a repeated call is a real change too.
             editCurrentBank();
             w.close();
             return static_cast<QWidget *>(w.overlays().find<CloseConfirm>(OverlayKind::CloseConfirm));
         },
         false, {Page::Template, Page::Library}, 2,
         {"", "", "", "", ""}, {}},
    };

    for (const Row &row : rows) {
        for (int p = 0; p < row.pages; ++p) {
            const Page page = row.onlyOn[p];
            SCOPED_TRACE(std::string(row.overlay) + (page == Page::Library ? " on the library page" : " on the template page"));
            if (row.needsKeyboard) {
                // Repeated for each page, since the keyboard is taken away at the end of the loop
                // body, and done before the window opens so that the port is found at the start.
                addKeyboard();
                settings().setValue("PortName", "Tolvex QZ");
            }
            EditorMainWindow &w = openActive();
            // Clears what the start itself opened, so that the row's overlay does not have to wait
            // in the queue and come back as null.
            settle();
            // Created after the start has settled, so the warnings counted are those from opening
            // the overlay and pressing its keys.
            const WarningsFail failOnWarnings;
            for (int k = 0; k < 5; ++k) {
                SCOPED_TRACE(Keys[k].name);
                showPage(page);
                QWidget *overlay = row.open(w);
                ASSERT_NE(overlay, nullptr);
                // Cleared and watched after the overlay has opened and before the key is pressed,
                // so the list holds what the key caused.
                clickedButtons.clear();
                watchButtons(overlay, QStringLiteral("overlay."));
                watchButtons(pageWidget(page), QStringLiteral("page."));
                // The key goes to the widget that has the focus, as a real one would. That is how
                // the name field of SaveAs comes to take its keys; without a focus widget the
                // window receives them.
                QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
                // press() waits 100 + 50 ms, which gives a click that should not happen the time
                // to show itself where no button is expected.
                press(focus, Keys[k].key);
                // For PortOpenError, Return gives "page.btnOK" on the library page and "" on the
                // template page. AutoSync has no library list, so "overlay.btnStart" holds on
                // both.
                const char *expected = page == Page::Library && row.libraryExpected[0] ? row.libraryExpected[k]
                                                                                       : row.expected[k];
                // A click animates for 100 ms; a busy machine may take longer.
                if (*expected)
                    waitFor([this] { return !clickedButtons.isEmpty(); }, 3000);
                // The whole list is compared, so a second click, or one on the page behind the
                // overlay, fails as well as a missing one.
                EXPECT_EQ(clickedButtons, *expected ? QStringList{QString::fromLatin1(expected)} : QStringList());
                EXPECT_EQ(toolkitWarnings(), QStringList());
                toolkitWarnings().clear();
                // Without this the page's buttons would gain another connection with each key, and
                // one click would be reported several times.
                stopWatching();
                settle();
            }
            // The window goes before the memory image and the keyboard it works with. The stored
            // port is then reset, so that a row without a keyboard opens no notice at start.
            window.reset();
            api.reset();
            keyboard.reset();
            settings().setValue("PortName", "Not Assigned");
        }
    }
}

// What the menus offer once the window has started, whether a host was
// chosen before and whether a keyboard is there.
TEST_F(OverlayKeysTest, MenuStateAfterStartUpFollowsTheRules)
{
    // The cases without a host come first, because installHost() leaves its files and environment
    // variable in place for the rest of the test.
    const struct
    {
        const char *situation;
        bool hostChosen;
        bool keyboardPresent;
    } cases[] = {
        {"no host, no keyboard", false, false},
        {"no host, a keyboard", false, true},
        {"a host, no keyboard", true, false},
        {"a host, a keyboard", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.situation);
        if (c.hostChosen)
            installHost(true);
        else
            settings().setValue("DAWName", QString());
        if (c.keyboardPresent) {
            addKeyboard();
            settings().setValue("PortName", "Tolvex QZ");
        }
        EditorMainWindow &w = open();
        // The start-up scan and synchronisation come and go; the entries'
        // own states are what is checked.
        ASSERT_TRUE(waitFor([&] { return w.overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi) == nullptr && !w.overlays().isPending(OverlayKind::AnalyzeVSTi); }, 20000));

        // Keyed by the full menu text, ampersands included. A text that is not in a menu yields a
        // null action, which the checks below would dereference.
        QHash<QString, QAction *> entries;
        for (QAction *menu : w.menuBar()->actions()) {
            for (QAction *entry : menu->menu()->actions()) {
                entries.insert(entry->text(), entry);
                // The submenu is stored under a fixed key as well, so it can be found whatever its
                // text; this relies on the menus holding a single one.
                if (entry->menu())
                    entries.insert(QStringLiteral("submenu"), entry);
            }
        }
        EditorTemplate *page = w.templatePage();
        // The entry's own state: the menu bar is off while an overlay is open.
        EXPECT_EQ(entries.value("submenu")->menu()->isEnabledTo(w.menuBar()), c.hostChosen);
        // Compared with the page's own answer and not with a fixed value, so the check is that the
        // menu and the page agree.
        EXPECT_EQ(entries.value("&Save Bank")->isEnabled(), page->canSaveBank());
        EXPECT_TRUE(entries.value("Save Bank &As...")->isEnabled());
        for (const char *libraryOnly : {"&New Bank", "&Import...", "&Export...", "Duplicate Bank", "&Delete Bank"})
            EXPECT_FALSE(entries.value(libraryOnly)->isEnabled()) << libraryOnly;
        EXPECT_TRUE(entries.value("&Copy")->isEnabled());
        EXPECT_EQ(entries.value("&Paste")->isEnabled(), page->canPaste());
        EXPECT_TRUE(entries.value("Initialize Template")->isEnabled());
        for (const char *always : {"Set&up", "&Manual", "&About"})
            EXPECT_TRUE(entries.value(always)->isEnabled()) << always;

        // Same order as in the key test: the window first, then what it uses. The next case has to
        // start with no keyboard and no stored port.
        window.reset();
        api.reset();
        keyboard.reset();
        settings().setValue("PortName", "Not Assigned");
    }
}
