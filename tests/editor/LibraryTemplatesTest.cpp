// Templates between banks on the library page: the clipboard document,
// paste, and dropping dragged rows.
#include "LibraryFixture.h"

#include "controls/EditorConstants.h"
#include "device/protocol/KeyboardProtocol.h"
#include "tests/support/HostileXml.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QTest>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>

namespace {

// The data carries nothing but the template format, so a test can offer the page documents that it
// would not write itself. The caller owns the result: either a unique_ptr holds it or the
// clipboard takes it over through setMimeData.
QMimeData *documentData(const QByteArray &document)
{
    auto *data = new QMimeData;
    data->setData(EditorConstants::templateMimeType, document);
    return data;
}

// Tells a template sent value by value apart from one sent whole as bulk blocks.
struct SentKinds
{
    int parameterChanges = 0;
    int templateBlocks = 0;
};

// Walks everything the keyboard has received since its record was last cleared. Messages of other
// kinds, and the blocks that mark start and end, are counted in neither field.
SentKinds sentKinds(const SimulatedKeyboard &keyboard)
{
    SentKinds kinds;
    for (const auto &message : keyboard.received()) {
        // The kind sits in the high four bits of the third byte and n in the low four, so the
        // shift drops n: 0x1n gives 1 whatever n is.
        const int kind = message[2] >> 4;
        if (kind == KeyboardProtocol::ParameterChangeKind)
            ++kinds.parameterChanges;
        // F0 43 0n 7F 09, two count bytes, then the address: 0E / 0F mark
        // a block's start and end, 10 and up carry a template's block.
        else if (kind == KeyboardProtocol::BulkDumpKind && message.size() > 7
                 && message[7] >= KeyboardProtocol::TemplateBlockAddress)
            ++kinds.templateBlocks;
    }
    return kinds;
}

} // namespace

TEST_F(LibraryFixture, TemplateDocumentCarriesTheTemplateAndItsNumber)
{
    EditorLibrary &page = openLibrary();
    const int bank = addUserBank("Source");
    setTemplateName(bank, 5, "Lead & <Pad>");
    // The page writes the document from the bank selected here; templateMimeData is only told the
    // row.
    selectBank(bank);

    // The page hands the data over, so the test has to delete it.
    std::unique_ptr<QMimeData> data(page.templateMimeData(5));
    EXPECT_EQ(data->formats(), QStringList{EditorConstants::templateMimeType});
    const QString text = QString::fromUtf8(data->data(EditorConstants::templateMimeType));
    // The name Lead & <Pad> pins the escaping: & and < become entities while > stays as it is.
    EXPECT_TRUE(text.startsWith("<!DOCTYPE QZEditorTemplate>\n<template number=\"5\">\n"
                                " <name>Lead &amp; &lt;Pad></name>\n <vstiname>"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\n <cutoff>\n  <displayname>")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(" </assign4>\n</template>\n")) << text.toStdString();
    EXPECT_EQ(EditorLibrary::droppedTemplateNumber(data.get()), 5);

    struct Case
    {
        const char *what;
        QByteArray document;
        // The number expected back. -1 means the data names no template at all, while a number
        // attribute that does not parse still counts as 0.
        int number;
    } cases[] = {
        {"a number", "<template number=\"12\"/>", 12},
        {"not a number", "<template number=\"x\"/>", 0},
        {"no number", "<template/>", -1},
        {"not XML", "<template number=", -1},
        {"refused by the XML guard", "<!DOCTYPE t [<!ENTITY a \"aaaa\">]><template number=\"3\">&a;</template>", -1},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QMimeData> other(documentData(c.document));
        EXPECT_EQ(EditorLibrary::droppedTemplateNumber(other.get()), c.number) << c.what;
    }
}

TEST_F(LibraryFixture, PasteIntoBankZeroOnlineSendsOneBulkTemplate)
{
    addKeyboard();
    EditorLibrary &page = openLibrary();
    keyboard->pulseWatchPort();
    // The start-up synchronisation has to be over and the connection up before the paste, or the
    // paste would not take the online path this test is about.
    ASSERT_TRUE(waitFor([&] { return !window->overlays().find<AutoSync>(OverlayKind::AutoSync) && api->isOnline(); }));
    const int bank = addUserBank("Source");
    setTemplateName(bank, 2, "Pasted");
    // A knob value besides the name, so that the last check shows the template's contents reached
    // the keyboard too.
    api->setValue(MemAddress(bank, 2, 3, MemAddress::CcNumberItem), 99);
    selectBank(bank);
    page.listTemplate->setValue(2);
    page.copyTemplate();

    // The clipboard already holds the document, so changing bank and row now only moves the
    // paste's target: template 2 of the source lands in row 6 of bank 0.
    selectBank(0);
    page.listTemplate->setValue(6);
    ASSERT_TRUE(page.canPaste());
    // Drops the synchronisation's messages, so the counts below come from the paste alone.
    keyboard->clearReceived();
    page.pasteTemplate();

    EXPECT_EQ(templateName(0, 6), "Pasted");
    EXPECT_TRUE(editFlag());
    // The messages arrive while the event loop runs, so they are awaited before being counted.
    ASSERT_TRUE(keyboard->waitForReceived(6));
    const SentKinds kinds = sentKinds(*keyboard);
    EXPECT_EQ(kinds.parameterChanges, 0);
    EXPECT_EQ(kinds.templateBlocks, KeyboardProtocol::BlockCount);
    EXPECT_EQ(keyboard->templateName(6), "Pasted");
    EXPECT_EQ(keyboard->ccNumber(6, 3), 99);
}

TEST_F(LibraryFixture, PasteIntoAUserBankRewritesItsFile)
{
    EditorLibrary &page = openLibrary();
    const int source = addUserBank("Source");
    const int target = addUserBank("Target");
    setTemplateName(source, 0, "Copied");
    selectBank(source);
    page.listTemplate->setValue(0);
    page.copyTemplate();

    selectBank(target);
    page.listTemplate->setValue(9);
    page.pasteTemplate();

    EXPECT_EQ(templateName(target, 9), "Copied");
    // Loading the file into a fresh bank reads back what is on disk; the check above only saw the
    // bank in memory.
    const int probe = api->newBank();
    ASSERT_TRUE(api->loadBankFile(probe, fileName(target)));
    EXPECT_EQ(templateName(probe, 9), "Copied");
    EXPECT_FALSE(editFlag()) << "bank 0 is not touched";
}

TEST_F(LibraryFixture, PasteOnlyWhereTheBankMayChange)
{
    EditorLibrary &page = openLibrary();
    const int user = addUserBank("Free");
    const int open = addUserBank("Open");
    // Marks this user bank as the source of bank 0, which is what makes it refuse a paste below.
    window->context().setSourceBank(open);
    page.updateBankList();
    selectBank(user);
    // canPaste also looks at the clipboard, so a template must be on it before the banks are
    // compared; otherwise every case would be false.
    page.copyTemplate();

    struct Case
    {
        int bank;
        bool may;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {user, true}, {open, false}};
    for (const Case &c : cases) {
        selectBank(c.bank);
        EXPECT_EQ(page.canPaste(), c.may) << "bank " << c.bank;
    }

    // The reverse case: a bank that may change, but a clipboard without the template format.
    QApplication::clipboard()->setText("just text");
    selectBank(user);
    EXPECT_FALSE(page.canPaste());

    // A template document that does not parse pastes nothing.
    setTemplateName(user, 0, "Kept");
    // The format is right, but the template element is never closed, so the parser fails after it
    // has already seen a name.
    QApplication::clipboard()->setMimeData(documentData("<template number=\"0\"><name>Broken</name>"));
    page.listTemplate->setValue(0);
    page.pasteTemplate();
    EXPECT_EQ(templateName(user, 0), "Kept");
    // Nor does one the XML input guard refuses, whatever it carries.
    for (const HostileXml &c : hostile::documents({}, "template", "<name>Evil</name>", "number=\"0\"")) {
        std::unique_ptr<QMimeData> dropped(documentData(c.content));
        EXPECT_EQ(EditorLibrary::droppedTemplateNumber(dropped.get()), -1) << c.what;
        // The clipboard takes ownership of its data, so it gets an object of its own instead of
        // the one the unique_ptr holds.
        QApplication::clipboard()->setMimeData(documentData(c.content));
        page.pasteTemplate();
        EXPECT_EQ(templateName(user, 0), "Kept") << c.what;
    }
}

TEST_F(LibraryFixture, DroppingARowSwapsOrCopies)
{
    EditorLibrary &page = openLibrary();
    const int bank = addUserBank("Drop");
    // Names the rows T0 to T29 afresh, because each case that drops something leaves changed names
    // and a changed file behind.
    auto reset = [&] {
        for (int t = 0; t < 30; ++t)
            setTemplateName(bank, t, QString("T%1").arg(t));
    };
    selectBank(bank);

    struct Case
    {
        const char *what;
        // Whether the drag counts as begun on this page. Only such a drag can swap; one from
        // elsewhere copies even without Ctrl.
        bool own;
        Qt::KeyboardModifiers modifiers;
        int dragged;
        int target;
        QString atDragged;
        QString atTarget;
        bool dropped;
    } cases[] = {
        {"onto itself: nothing", true, Qt::NoModifier, 4, 4, "T4", "T4", false},
        {"a move swaps the two", true, Qt::NoModifier, 4, 6, "T6", "T4", true},
        {"with Ctrl a copy", true, Qt::ControlModifier, 4, 6, "T4", "T4", true},
        {"from elsewhere always a copy", false, Qt::NoModifier, 4, 6, "T4", "T4", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        page.listTemplate->setValue(0);
        // Made after the reset, so the document carries the name T4 and the number 4.
        std::unique_ptr<QMimeData> data(page.templateMimeData(c.dragged));
        page.setDropsAreOwnForTest(c.own);
        const QPoint point = page.listTemplate->rowRect(c.target).center();

        // The toolkit hands moves and the drop to the widget that took the drag's entry.
        QDragEnterEvent move(point, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, c.modifiers);
        QCoreApplication::sendEvent(page.listTemplate, &move);
        EXPECT_EQ(move.isAccepted(), c.dropped);
        if (c.dropped) {
            // Both actions are offered, so the one set here is the page's own choice: a move for
            // its own drag without modifiers, otherwise a copy.
            EXPECT_EQ(move.dropAction(), c.own && !c.modifiers ? Qt::MoveAction : Qt::CopyAction);
        }

        QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, c.modifiers);
        QCoreApplication::sendEvent(page.listTemplate, &drop);
        // For 4 dropped on 6, a swap leaves T6 in row 4 and T4 in row 6, while a copy leaves T4 in
        // both.
        EXPECT_EQ(templateName(bank, c.dragged), c.atDragged);
        EXPECT_EQ(templateName(bank, c.target), c.atTarget);
        // A drop makes its target the current row; a refused one leaves row 0, set at the start of
        // the case.
        EXPECT_EQ(page.listTemplate->value(), c.dropped ? c.target : 0);
        if (c.dropped) {
            const int probe = api->newBank();
            ASSERT_TRUE(api->loadBankFile(probe, fileName(bank)));
            EXPECT_EQ(templateName(probe, c.target), c.atTarget) << "the bank's file follows";
            api->setBankAvailable(0, probe);
        }
    }
    page.setDropsAreOwnForTest(false);

    // Nothing lands in the preset bank, not even from elsewhere.
    selectBank(3);
    const QString preset = templateName(3, 6);
    // Taking a template out of the preset bank works; it is only the drop into it that is refused.
    std::unique_ptr<QMimeData> data(page.templateMimeData(0));
    const QPoint point = page.listTemplate->rowRect(6).center();
    QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page.listTemplate, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page.listTemplate, &drop);
    EXPECT_EQ(templateName(3, 6), preset);
}

TEST_F(LibraryFixture, HoldingADragInAMarginScrollsTheList)
{
    EditorLibrary &page = openLibrary();
    selectBank(0);
    std::unique_ptr<QMimeData> data(page.templateMimeData(0));
    QScrollBar *scroll = page.scrollTemplate;
    // Starts away from the top, so the list has room to scroll up first and down later.
    scroll->setValue(10);

    // Two pixels below the top edge is inside the upper margin.
    QDragEnterEvent enter(QPoint(20, 2), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page.listTemplate, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "move events must keep coming";
    // The entry is accepted because Qt sends no further moves to a widget that refuses it, but the
    // ignore action says that a drop here would do nothing.
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);
    EXPECT_TRUE(page.isScrolling());
    // From 10 down to 8 takes at least two steps, so the scrolling repeats without any new drag
    // event.
    ASSERT_TRUE(waitFor([&] { return scroll->value() <= 8; }, 2000));

    // Back over the rows: the scrolling stops.
    const QPoint middle(20, page.listTemplate->height() / 2);
    QDragMoveEvent over(middle, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page.listTemplate, &over);
    EXPECT_FALSE(page.isScrolling());

    const QPoint bottom(20, page.listTemplate->height() - 2);
    QDragMoveEvent down(bottom, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page.listTemplate, &down);
    // How far the list scrolled up depends on timing, so the way down is measured from wherever it
    // stopped.
    const int from = scroll->value();
    ASSERT_TRUE(waitFor([&] { return scroll->value() >= from + 2; }, 2000));
    // Leaving the list must end the scrolling as well, since no later move would come to stop it.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(page.listTemplate, &leave);
    EXPECT_FALSE(page.isScrolling());

    // Data of another kind is not taken anywhere on the list.
    QMimeData text;
    text.setText("T");
    QDragEnterEvent other(middle, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page.listTemplate, &other);
    EXPECT_FALSE(other.isAccepted());
}

TEST_F(LibraryFixture, ADragStartsOnlyFromBanksThatMayChange)
{
    EditorLibrary &page = openLibrary();
    const int user = addUserBank("Drag");
    const int open = addUserBank("Open");
    window->context().setSourceBank(open);
    setTemplateName(user, 2, "Dragged");

    // The page's drag (a child of the page until the toolkit lets it go).
    auto dragFrom = [&](int bank, int row) -> QDrag * {
        selectBank(bank);
        // Clears drags left by an earlier call, so that one found below belongs to this call. It
        // also means a returned pointer is valid only until dragFrom is called again.
        qDeleteAll(page.findChildren<QDrag *>());
        const QPoint press = page.listTemplate->rowRect(row).center();
        QTest::mousePress(page.listTemplate, Qt::LeftButton, {}, press);
        // The move goes just past the toolkit's start distance with the left button still held,
        // the least that counts as a drag and not a click.
        QMouseEvent move(QEvent::MouseMove, press + QPoint(0, QApplication::startDragDistance() + 2),
                         page.listTemplate->mapToGlobal(press), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(page.listTemplate, &move);
        // Ends the press, so the next call starts from a released button.
        QTest::mouseRelease(page.listTemplate, Qt::LeftButton, {}, press);
        const QList<QDrag *> drags = page.findChildren<QDrag *>();
        return drags.isEmpty() ? nullptr : drags.first();
    };

    for (int bank : {1, 2, 3, open})
        EXPECT_EQ(dragFrom(bank, 2), nullptr) << "bank " << bank;

    QDrag *drag = dragFrom(user, 2);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(EditorLibrary::droppedTemplateNumber(drag->mimeData()), 2);
    const QRect row = page.listTemplate->rowRect(2);
    // The press was at the row's centre, so the hot spot is that same point measured from the
    // row's top left corner, which keeps the picture lying under the pointer as the row did.
    EXPECT_EQ(drag->hotSpot(), row.center() - row.topLeft());
    const QImage picture = drag->pixmap().toImage();
    EXPECT_EQ(picture.size(), QSize(page.listTemplate->width(), page.listTemplate->rowHeight()));
    // 192 of 255 leaves the picture about three quarters opaque, so the rows beneath show through.
    EXPECT_EQ(picture.pixelColor(1, 1).alpha(), 192);
    // The mask removes the alpha byte and compares red, green and blue only. The pixel at (1, 1)
    // is in the corner, on the row's background.
    EXPECT_EQ(picture.pixelColor(1, 1).rgb() & 0xFFFFFF,
              page.listTemplate->backgroundFocusColor().rgb() & 0xFFFFFF);
    // This call deletes the drag examined above, so it has to come last.
    EXPECT_NE(dragFrom(0, 2), nullptr) << "bank 0 may be dragged from";
}
