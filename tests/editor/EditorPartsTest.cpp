// The editor's parts on their own, without the main window: the keyboard
// synchronisation on the virtual MIDI driver with the simulated keyboard,
// and the two pages on an EditorContext.
#include "controls/CListView.h"
#include "controls/EditorConstants.h"
#include "controls/FormHelpers.h"
#include "device/api/memAPI.h"
#include "editor/files/BankFacts.h"
#include "editor/context/EditorContext.h"
#include "editor/pages/EditorLibrary.h"
#include "editor/pages/EditorTemplate.h"
#include "editor/sync/KeyboardSync.h"
#include "editor/overlays/OverlayHost.h"
#include "platform/midi/VirtualMidiDriver.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/keyboard/SimulatedKeyboard.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The item takes the second position, where a template address such as MemAddress(0, 4,
// MemAddress::TemplateNameItem, -1) carries the template number, so bankItem(2, x) becomes (2, x,
// -1, -1).
MemAddress bankItem(int bank, int item)
{
    return MemAddress(bank, item, -1, -1);
}

} // namespace

class KeyboardSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture only borrows the driver and never deletes it; the reset gives each test a
        // driver without earlier ports or traffic.
        driver = &platform::VirtualMidiDriver::install();
        driver->reset();
        keyboard = std::make_unique<SimulatedKeyboard>(*driver);
        api = std::make_unique<memAPI>();
        // The keyboard has to exist first, since it supplies the ports opened here. If this fails,
        // the test body is skipped but TearDown still runs.
        ASSERT_TRUE(api->reopenPorts(keyboard->watchInputPort(), keyboard->dataInputPort(), keyboard->outputPort()));
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the memory image goes before the keyboard whose ports it opened,
        // and both before the driver is reset under them.
        api.reset();
        keyboard.reset();
        driver->reset();
    }

    // The states a synchronisation passes through until it comes to rest.
    QList<KeyboardSync::State> run(KeyboardSync &sync)
    {
        QList<KeyboardSync::State> states;
        // Connected before start(), so that a state entered inside that call is recorded too.
        const QMetaObject::Connection listening = QObject::connect(
            &sync, &KeyboardSync::stateChanged, [&states](KeyboardSync::State s) { states.append(s); });
        sync.start();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; after a timeout the states seen so far are still returned.
        EXPECT_TRUE(waitFor([&] { return !sync.isRunning(); }, 20000));
        // The lambda refers to the local list, while sync outlives this call and may be run again.
        QObject::disconnect(listening);
        return states;
    }

    platform::VirtualMidiDriver *driver = nullptr;
    std::unique_ptr<SimulatedKeyboard> keyboard;
    std::unique_ptr<memAPI> api;
};

TEST_F(KeyboardSyncTest, ReceivesTheKeyboardsMemoryIntoBankZeroAndConfirms)
{
    keyboard->setTemplateName(4, "From the keys");
    KeyboardSync sync(*api, false, {2000, 2000});
    using S = KeyboardSync::State;
    EXPECT_EQ(run(sync), (QList<S>{S::Receiving, S::Confirming, S::Done}));
    EXPECT_EQ(api->stringValue(MemAddress(0, 4, MemAddress::TemplateNameItem, -1)), "From the keys");
    // Besides filling bank 0, the synchronisation leaves bank 2 under the backup name.
    EXPECT_EQ(api->stringValue(bankItem(2, MemAddress::BankNameItem)), EditorConstants::qzBackupBankName);
    EXPECT_TRUE(api->isOnline());
    sync.start();
    EXPECT_EQ(sync.state(), S::Done) << "a finished synchronisation does not start again";
}

TEST_F(KeyboardSyncTest, ASendRequestSendsTheEditorsBankAfterReceiving)
{
    // The edit lies in bank 0, which receiving fills in the test above. Finding it on the keyboard
    // afterwards shows that the received dump did not replace what is sent.
    ASSERT_TRUE(api->setStringValue(MemAddress(0, 4, MemAddress::TemplateNameItem, -1), "By the editor"));
    KeyboardSync sync(*api, true, {2000, 2000});
    using S = KeyboardSync::State;
    EXPECT_EQ(run(sync), (QList<S>{S::Receiving, S::Sending, S::Done}));
    EXPECT_EQ(keyboard->templateName(4), "By the editor");
    EXPECT_TRUE(api->isOnline());
}

TEST_F(KeyboardSyncTest, ASilentKeyboardFailsAfterTheTimeoutAndARetryCanSucceed)
{
    keyboard->setSilent(true);
    // Short limits keep the wait for the failure brief.
    KeyboardSync sync(*api, false, {300, 300});
    using S = KeyboardSync::State;
    EXPECT_EQ(run(sync), (QList<S>{S::Receiving, S::Failed}));
    EXPECT_FALSE(api->isBulkReceiveEnabled()) << "the dump is no longer awaited";
    EXPECT_FALSE(api->isOnline());

    keyboard->setSilent(false);
    // The same object is started again: Failed allows a new start, whereas Done does not.
    const QList<S> retry = run(sync);
    EXPECT_EQ(retry.value(retry.size() - 1), S::Done);
    EXPECT_TRUE(api->isOnline());
}

// The pages on a context of their own, with temporary folders and settings.
class PagesAloneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        // Both settings calls are process-wide and must precede the context, because a new path
        // does not reach QSettings objects that already exist.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.filePath("settings"));
        EditorServices services;
        // Stands in for the modal box, which would block the test: the text is kept and Ok is
        // returned at once.
        services.messageBox = [this](QMessageBox::Icon, const QString &text, const QString &,
                                     QMessageBox::StandardButtons, QMessageBox::StandardButton) {
            messages.append(text);
            return QMessageBox::Ok;
        };
        api = std::make_unique<memAPI>();
        api->newBank();  // bank 3, where the preset bank would be loaded
        context = std::make_unique<EditorContext>(api.get(), home.path(), home.path(), services);
        context->chooseStoredHost();
        frame = std::make_unique<QWidget>();
        overlays = new OverlayHost(frame.get());
    }

    // As the window does with its whole tree: the page's controls and
    // notifiers bound to the memory image, the page shown.
    void bind(QWidget &page)
    {
        attachControllerFactory(context->controllerFactory(), &page);
        frame->show();
        // The frame may already be visible from an earlier bind, and a child added to a visible
        // parent stays hidden until it is shown itself.
        page.show();
    }

    int addUserBank(const QString &name)
    {
        const int bank = api->newBank();
        api->setStringValue(bankItem(bank, MemAddress::BankNameItem), name);
        return bank;
    }

    // Members are destroyed in reverse order: the frame goes first, then the context, then the
    // memory image it points to, and the temporary folder last.
    QTemporaryDir home;
    QStringList messages;
    std::unique_ptr<memAPI> api;
    std::unique_ptr<EditorContext> context;
    std::unique_ptr<QWidget> frame;
    OverlayHost *overlays = nullptr;
};

TEST_F(PagesAloneTest, OnlyTheHostOtherTurnsBothPagesToCCTerms)
{
    EditorTemplate templatePage(*context, *overlays, frame.get());
    EditorLibrary libraryPage(*context, frame.get());
    bind(templatePage);
    bind(libraryPage);
    // The order matters: the empty host comes second, so it also proves that the pages turn back
    // from CC terms.
    const struct
    {
        QString host;
        bool ccOnly;
    } cases[] = {{EditorConstants::dawNameOther, true}, {QString(), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        context->setDawName(c.host);
        templatePage.updateDAW();
        libraryPage.updateDAW();
        // isVisibleTo looks only at hiding between the control and its page, not at what is on
        // screen. With ccOnly true, btnRemote must be hidden and lblCC shown.
        EXPECT_EQ(templatePage.btnRemote->isVisibleTo(&templatePage), !c.ccOnly);
        EXPECT_EQ(templatePage.lblCC->isVisibleTo(&templatePage), c.ccOnly);
        EXPECT_EQ(libraryPage.txtVSTi->isVisibleTo(&libraryPage), !c.ccOnly);
        EXPECT_EQ(libraryPage.lblCC->isVisibleTo(&libraryPage), c.ccOnly);
    }
}

TEST_F(PagesAloneTest, PagesAskForWhatTheyCannotDoBySignals)
{
    EditorTemplate templatePage(*context, *overlays, frame.get());
    bind(templatePage);
    QSignalSpy library(&templatePage, &EditorTemplate::libraryRequested);
    QSignalSpy templateCommands(&templatePage, &EditorTemplate::commandsChanged);
    templatePage.btnLibrary->click();
    EXPECT_EQ(library.size(), 1);
    api->setValue(bankItem(0, MemAddress::EditFlagItem), 1);
    // At least one, since a single edit may be announced more than once.
    EXPECT_GE(templateCommands.size(), 1) << "an edit changes what Save Bank can do";

    EditorLibrary libraryPage(*context, frame.get());
    bind(libraryPage);
    const int mine = addUserBank(QStringLiteral("Mine"));
    addUserBank(QStringLiteral("Taken"));
    // The banks were added after the page was built, so its list is refreshed before rows are
    // looked up.
    libraryPage.refresh();
    QSignalSpy templatePageAsked(&libraryPage, &EditorLibrary::templatePageRequested);
    QSignalSpy refused(&libraryPage, &EditorLibrary::renameRefused);
    libraryPage.btnCancel->click();
    EXPECT_EQ(templatePageAsked.size(), 1);

    // A rename to a name another user bank has is refused by a signal. The
    // name field edits while it has the focus, in the active window.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    // List rows are not bank numbers; indexOf gives -1 when the bank has no row, which the next
    // check catches.
    const int row = libraryPage.rowToBank().indexOf(mine);
    ASSERT_GE(row, 0);
    libraryPage.listBank->setValue(row);
    emit libraryPage.listBank->itemDoubleClick(row, 0);
    ASSERT_NE(libraryPage.renameEditor(), nullptr);
    // The typed text must replace the old name: the refusal below carries "Taken", not
    // "MineTaken".
    QTest::keyClicks(libraryPage.renameEditor(), "Taken");
    QTest::keyClick(libraryPage.renameEditor(), Qt::Key_Return);
    // Fatal on failure, because the next line reads the first recorded signal.
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), "Taken");
    EXPECT_EQ(BankFacts::bankName(*api, mine), "Mine");
}
