/*
 * Checks popups that block in exec() beside an anchor rectangle and return the chosen item, or
 * null when they are dismissed. As exec() runs its own event loop, a test first queues its keys
 * and clicks with whileOpen(), and they run inside that loop. Closing deletes a popup only later,
 * so a returned item can still be read until flushDeletes() runs; the checks that a popup is gone
 * come after that call. The expected positions are worked out from the real screen area and
 * corrected by platformShift().
 */
#include "controls/CPopupList.h"
#include "controls/CPopupListWidget.h"
#include "controls/CPopupTree.h"
#include "controls/CPopupTreeWidget.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the given steps once the popup's own event loop is running.
void whileOpen(std::function<void()> steps)
{
    // The zero timer cannot fire before an event loop runs, so the steps start inside exec(). They
    // must end by closing the popup, or exec() would not return. As it blocks until then, the
    // steps may capture the caller's locals by reference.
    QTimer::singleShot(0, std::move(steps));
}

// The popup belongs to the parent but normally goes earlier, when it closes, so callers do not
// delete it.
CPopupList *filledList(QWidget *parent, int rows)
{
    auto *popup = new CPopupList(parent);
    for (int i = 0; i < rows; ++i)
        popup->listWidget()->addItem(QStringLiteral("Entry %1").arg(i));
    return popup;
}

// "Track" with the leaves "Volume" and "Pan", and a top-level leaf "Mute".
CPopupTree *filledTree(QWidget *parent)
{
    auto *popup = new CPopupTree(parent);
    auto *branch = new QTreeWidgetItem(popup->treeWidget(), {QStringLiteral("Track")});
    new QTreeWidgetItem(branch, {QStringLiteral("Volume")});
    new QTreeWidgetItem(branch, {QStringLiteral("Pan")});
    new QTreeWidgetItem(popup->treeWidget(), {QStringLiteral("Mute")});
    // Starts open, so the first click on "Track" closes it and moves "Mute" up.
    branch->setExpanded(true);
    return popup;
}

void flushDeletes()
{
    // Deferred deletes otherwise wait for the event loop, which a test is not in between its
    // steps. The null receiver means those of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QRect screenArea()
{
    // The available area leaves out panels and task bars and need not start at (0, 0), so the
    // cases count from its edges.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Where the platform puts a popup window moved to (100, 100), less that point
// (the offscreen platform adds a frame margin even to popups).
QPoint platformShift()
{
    QWidget probe(nullptr, Qt::Popup);
    probe.resize(10, 10);
    probe.move(100, 100);
    probe.show();
    const QPoint shift = probe.pos() - QPoint(100, 100);
    probe.hide();
    return shift;
}

} // namespace

TEST(PopupTest, OpensBesideTheAnchorAndStaysOnTheScreen)
{
    const QRect screen = screenArea();
    struct Case {
        const char *name;
        QRect anchor;
        QPoint expected;
    };
    // QRect::right() is the last column inside, so the 19 wide anchor at left + 10 ends at left +
    // 28 and the popup starts at left + 29. The popup is 150 by 250: to end on the last column it
    // starts at right - 149, and to end on the last row at bottom - 249.
    const Case cases[] = {
        {"room on the right and below", QRect(screen.left() + 10, screen.top() + 20, 19, 19),
         QPoint(screen.left() + 29, screen.top() + 20)},
        {"anchor at the right edge", QRect(screen.right() - 18, screen.top() + 20, 19, 19),
         QPoint(screen.right() - 149, screen.top() + 20)},
        {"anchor near the bottom", QRect(screen.left() + 10, screen.bottom() - 40, 19, 19),
         QPoint(screen.left() + 29, screen.bottom() - 249)},
        {"bottom right corner", QRect(screen.right() - 18, screen.bottom() - 18, 19, 19),
         QPoint(screen.right() - 149, screen.bottom() - 249)},
    };
    const QPoint shift = platformShift();
    QWidget page;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CPopupList *popup = filledList(&page, 3);
        QPoint shownAt;
        whileOpen([&] {
            // The position is noted while the popup is open and compared after exec() has
            // returned.
            shownAt = popup->pos();
            QTest::keyClick(popup->listWidget(), Qt::Key_Escape);
        });
        EXPECT_EQ(popup->exec(c.anchor), nullptr);
        EXPECT_EQ(shownAt, c.expected + shift);
        flushDeletes();
    }
}

TEST(PopupTest, DismissingReturnsNothingAndDeletesThePopup)
{
    QWidget page;
    struct Case {
        const char *name;
        std::function<void(QWidget *popup, QWidget *inner)> dismiss;
    };
    // The click point is relative to the popup, so (-30, -30) lies above and to the left of it.
    // The last case deletes the popup while its exec() is still on the stack; exec() must notice
    // that and return null without touching the object.
    const Case cases[] = {
        {"Escape", [](QWidget *, QWidget *inner) { QTest::keyClick(inner, Qt::Key_Escape); }},
        {"click outside",
         [](QWidget *popup, QWidget *) { QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-30, -30)); }},
        {"closed by its page", [](QWidget *popup, QWidget *) { popup->close(); }},
        {"deleted with its page", [](QWidget *popup, QWidget *) { delete popup; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A guarded pointer turns null when the popup is deleted, whether that happens during
        // exec() or in the flush after it.
        QPointer<CPopupList> list = filledList(&page, 3);
        // With a current row set, a dismissal that returned the current item would be caught.
        list->listWidget()->setCurrentRow(1);
        whileOpen([&] { c.dismiss(list, list->listWidget()); });
        EXPECT_EQ(list->exec(QRect(100, 100, 19, 19)), nullptr);
        flushDeletes();
        EXPECT_TRUE(list.isNull());

        QPointer<CPopupTree> tree = filledTree(&page);
        whileOpen([&] { c.dismiss(tree, tree->treeWidget()); });
        EXPECT_EQ(tree->exec(QRect(100, 100, 19, 19)), nullptr);
        flushDeletes();
        EXPECT_TRUE(tree.isNull());
    }
}

TEST(PopupTest, ReturnChoosesTheSelectedEntryAndTheFirstIsCurrentByDefault)
{
    QWidget page;
    QPointer<CPopupList> popup = filledList(&page, 4);
    QString chosenText;
    whileOpen([&] {
        EXPECT_EQ(popup->listWidget()->currentRow(), 0); // opened without a current item
        // Down moves from row 0 to row 1, so Return chooses "Entry 1".
        QTest::keyClick(popup->listWidget(), Qt::Key_Down);
        QTest::keyClick(popup->listWidget(), Qt::Key_Return);
    });
    QListWidgetItem *chosen = popup->exec(QRect(100, 100, 19, 19));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->text(), QStringLiteral("Entry 1")); // still valid while the caller uses it
    flushDeletes();
    EXPECT_TRUE(popup.isNull()); // a choice closes the popup as well
}

TEST(PopupTest, TreeChoosesLeavesOnly)
{
    QWidget page;
    CPopupTree *popup = filledTree(&page);
    QTreeWidget *tree = popup->treeWidget();
    bool openAfterBranch = false;
    whileOpen([&] {
        tree->setCurrentItem(tree->topLevelItem(0)); // the branch "Track"
        QTest::keyClick(tree, Qt::Key_Return);
        // Noted while the loop runs, because by the time exec() returns the popup has closed in
        // either case.
        openAfterBranch = popup->isVisible();
        // Child 1 is "Pan", the second leaf under the branch.
        tree->setCurrentItem(tree->topLevelItem(0)->child(1));
        QTest::keyClick(tree, Qt::Key_Return);
    });
    QTreeWidgetItem *chosen = popup->exec(QRect(100, 100, 19, 19));
    EXPECT_TRUE(openAfterBranch);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->text(0), QStringLiteral("Pan"));
    flushDeletes();
}

TEST(PopupTest, ReleaseChoosesOnlyAfterAPressInside)
{
    QWidget page;
    CPopupList *popup = filledList(&page, 4);
    QListWidget *list = popup->listWidget();
    bool openAfterLoneRelease = false;
    whileOpen([&] {
        // Item rectangles are in viewport coordinates, so the mouse events go to the viewport and
        // not to the list.
        const QPoint entry2 = list->visualItemRect(list->item(2)).center();
        // The release of the press that opened the popup.
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, entry2);
        // If the lone release had chosen the entry, the popup would already be closed here,
        // although exec() would return the same item.
        openAfterLoneRelease = popup->isVisible();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry2);
    });
    QListWidgetItem *chosen = popup->exec(QRect(100, 100, 19, 19));
    EXPECT_TRUE(openAfterLoneRelease);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->text(), QStringLiteral("Entry 2"));
    flushDeletes();

    // In the tree, a click on a branch only opens or closes it.
    CPopupTree *treePopup = filledTree(&page);
    QTreeWidget *tree = treePopup->treeWidget();
    bool openAfterBranchClick = false;
    whileOpen([&] {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(tree->topLevelItem(0)).center());
        openAfterBranchClick = treePopup->isVisible();
        // The rectangle is asked for after the first click, since opening or closing the branch
        // moves this row.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(tree->topLevelItem(1)).center());
    });
    QTreeWidgetItem *leaf = treePopup->exec(QRect(100, 100, 19, 19));
    EXPECT_TRUE(openAfterBranchClick);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->text(0), QStringLiteral("Mute"));
    flushDeletes();
}

TEST(PopupTest, InnerWidgetsCarryTheirNamesAndFillThePopup)
{
    QWidget page;
    // A font unlike the application's, so that one inherited from the page would show.
    page.setFont(QFont(QStringLiteral("DejaVu Serif"), 21));
    // These two are never opened, so no close deletes them; the page does, as their parent.
    auto *list = new CPopupList(&page);
    auto *tree = new CPopupTree(&page);
    EXPECT_EQ(list->listWidget()->objectName(), QStringLiteral("CPopupListWidget"));
    EXPECT_EQ(tree->treeWidget()->objectName(), QStringLiteral("CPopupTreeWidget"));
    EXPECT_EQ(list->size(), QSize(150, 250));
    EXPECT_EQ(list->sizeHint(), QSize(150, 250));
    EXPECT_EQ(tree->minimumSizeHint(), QSize(0, 0));
    EXPECT_TRUE(tree->treeWidget()->isHeaderHidden());
    EXPECT_EQ(tree->treeWidget()->columnCount(), 1);
    // The inner widgets keep the application's font, not the page's.
    EXPECT_EQ(list->listWidget()->font(), QApplication::font());
    EXPECT_EQ(tree->treeWidget()->font(), QApplication::font());
    // This attribute is what makes a popup delete itself after a choice or a dismissal.
    EXPECT_TRUE(list->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(list->windowType(), Qt::Popup);
}
