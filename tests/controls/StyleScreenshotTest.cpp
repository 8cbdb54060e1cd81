// Renders the skinned menu bar and menu, a scroll bar, the two popups and a
// filled library list on the library page's background into the build folder
// (screenshots/controls/style_*.png) and compares them with the references.
#include "controls/CFrame.h"
#include "controls/CListView.h"
#include "controls/CPopupList.h"
#include "controls/CPopupListWidget.h"
#include "controls/CPopupTree.h"
#include "controls/CPopupTreeWidget.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "controls/ZAZStyle.h"
#include "tests/support/ScreenshotCheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Prepares the whole test program once, before its first test runs. The style is set for the
// application, so it also applies to other tests run in the same program.
class StyleEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        SkinResources::install();
        // The application takes ownership of the style, so it is not deleted here.
        QApplication::setStyle(new ZAZStyle);
        QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    }
};
// Registering has to happen before the tests are started, which the initialiser of this constant
// achieves at program start. googletest owns the environment and deletes it.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new StyleEnvironment);

// The reference is looked up by the name without its extension: "style_menu.png" is compared as
// "style_menu". A mismatch is recorded without ending the test, so the calls after save() that
// hide or close popups still run.
void save(const QImage &image, const QString &name)
{
    EXPECT_TRUE(ScreenshotCheck::matchesReference(image, QFileInfo(name).completeBaseName(),
                                                  QStringLiteral(QZ_SCREENSHOT_DIR), QStringLiteral(QZ_REFERENCE_DIR)));
}

// Sizes up to 8 points take the small family and larger ones the large family, so 8 and 10, the
// sizes used below, come out in different typefaces.
QFont skinFont(int points)
{
    return QFont(points <= 8 ? SkinFonts::smallFamily : SkinFonts::largeFamily, points);
}

} // namespace

TEST(StyleScreenshotTest, MenuBarAndOpenMenu)
{
    // Declared before the menu bar, which is its child on the stack: the bar is destroyed first
    // and takes itself off the window, so the window does not delete it a second time.
    CFrame window;
    window.setBackgroundPixmap(QPixmap(QStringLiteral(":/images/qz_bak.png")));
    window.resize(470, 200);
    QMenuBar bar(&window);
    bar.setFont(skinFont(8));
    bar.setGeometry(7, 6, 300, 18);
    QMenu *file = bar.addMenu(QStringLiteral("&File"));
    bar.addMenu(QStringLiteral("&Edit"));
    bar.addMenu(QStringLiteral("&Help"))->setEnabled(false);
    file->setFont(skinFont(8));
    // The part after the tab is drawn as the shortcut column of the menu.
    file->addAction(QStringLiteral("&Save Bank\tCtrl+S"));
    file->addAction(QStringLiteral("Save Bank &As..."));
    file->addSeparator();
    file->addAction(QStringLiteral("&New Bank"));
    file->addAction(QStringLiteral("&Delete Bank"))->setEnabled(false);
    QAction *top = file->addAction(QStringLiteral("Stay on top"));
    top->setCheckable(true);
    top->setChecked(true);
    QMenu *database = file->addMenu(QStringLiteral("&VSTi Database"));
    database->addAction(QStringLiteral("&Full Scan"));
    window.show();
    bar.setActiveAction(bar.actions().first());
    file->popup(QPoint(0, 0));
    // Separators count as actions, so index 3 is "New Bank" and not "Delete Bank".
    file->setActiveAction(file->actions().at(3));

    // The menu is a window of its own and missing from the grab of the main window, so both are
    // painted onto one sheet. The sheet needs no fill, because the window's 470 by 200 pixels
    // cover it completely.
    QImage sheet(470, 200, QImage::Format_RGB32);
    QPainter painter(&sheet);
    painter.drawPixmap(0, 0, window.grab());
    painter.drawPixmap(20, 26, file->grab());
    painter.end();
    save(sheet, QStringLiteral("style_menu.png"));
    file->hide();
}

TEST(StyleScreenshotTest, ScrollBars)
{
    QImage sheet(110, 220, QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 40));
    QPainter painter(&sheet);
    int x = 4;
    // The handle at the top, in the middle and at the bottom, in bars placed at x = 4, 26 and 48.
    for (int value : {0, 5, 10}) {
        QScrollBar bar(Qt::Vertical);
        bar.resize(16, 212);
        bar.setRange(0, 10);
        // A range of 10 with a page of 11 stands for a list of 21 rows of which 11 are visible.
        bar.setPageStep(11);
        bar.setValue(value);
        painter.drawPixmap(x, 4, bar.grab());
        x += 22;
    }
    // A fourth bar, at x = 70, with an empty range: how the style draws it when there is nothing
    // to scroll.
    QScrollBar still(Qt::Vertical);
    still.resize(16, 212);
    still.setRange(0, 0);
    painter.drawPixmap(x, 4, still.grab());
    painter.end();
    save(sheet, QStringLiteral("style_scrollbar.png"));
}

TEST(StyleScreenshotTest, Popups)
{
    // Parent of both popups, which it deletes at the end of the test; their items belong to the
    // tree and the list in turn.
    QWidget page;
    auto *tree = new CPopupTree(&page);
    tree->resize(200, 277);
    CPopupTreeWidget *treeWidget = tree->treeWidget();
    treeWidget->setFont(skinFont(8));
    auto *track = new QTreeWidgetItem(treeWidget, {QStringLiteral("Track Control")});
    for (const char *name : {"Volume", "Pan", "Mute", "Solo"})
        new QTreeWidgetItem(track, {QString::fromLatin1(name)});
    auto *synth = new QTreeWidgetItem(treeWidget, {QStringLiteral("Tolvex Analog Synthesizer")});
    auto *filter = new QTreeWidgetItem(synth, {QStringLiteral("Filter")});
    for (const char *name : {"Cutoff", "Resonance", "Envelope Amount"})
        new QTreeWidgetItem(filter, {QString::fromLatin1(name)});
    new QTreeWidgetItem(synth, {QStringLiteral("Amplifier")});
    new QTreeWidgetItem(synth, {QStringLiteral("Master Volume")});
    track->setExpanded(true);
    // Both this branch and the "Filter" branch inside it have to be open, or the current item,
    // "Resonance", would not be visible.
    synth->setExpanded(true);
    filter->setExpanded(true);
    treeWidget->setCurrentItem(filter->child(1));

    auto *list = new CPopupList(&page);
    list->resize(140, 200);
    CPopupListWidget *listWidget = list->listWidget();
    listWidget->setFont(skinFont(8));
    // At 11 pixels a row, the 30 entries need 330 pixels and the list is 200 high, so it is drawn
    // with more entries than fit.
    listWidget->setGridSize(QSize(138, 11));
    // Numbers of one digit get two spaces in front so that the colons roughly line up: i = 8 gives
    // "  9 : Template 9" and i = 9 gives "10 : Template 10".
    for (int i = 0; i < 30; ++i)
        listWidget->addItem(QStringLiteral("%1%2 : Template %3").arg(i < 9 ? QStringLiteral("  ") : QString()).arg(i + 1).arg(i + 1));
    listWidget->setCurrentRow(4);

    tree->show();
    list->show();
    // The tree takes x from 4 to 204 and the list from 212 to 352, so the two do not overlap and
    // both fit into the 360 pixels.
    QImage sheet(360, 285, QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 40));
    QPainter painter(&sheet);
    painter.drawPixmap(4, 4, tree->grab());
    painter.drawPixmap(212, 4, list->grab());
    painter.end();
    save(sheet, QStringLiteral("style_popups.png"));
    tree->close();
    list->close();
}

TEST(StyleScreenshotTest, FilledLibraryList)
{
    // The library page's bank list and its scroll bar, set as its form does.
    CFrame page;
    page.setBackgroundPixmap(QPixmap(QStringLiteral(":/images/qz_bak_library.png")));
    page.resize(442, 378);
    CListView banks(&page);
    banks.setGeometry(7, 25, 198, 185);
    banks.setFont(skinFont(10));
    banks.setPageStep(11);
    banks.setItemMarginWidth(5);
    banks.setTextDrawYPointOffset(-1);
    // The sixth name is much longer than the others, so that the picture includes a long text in a
    // list set to trim.
    banks.setTrim(true);
    QScrollBar scroll(Qt::Vertical, &page);
    scroll.setGeometry(206, 25, 16, 185);
    // The list uses a bar that is a separate widget beside it: the list ends at x = 205 and the
    // bar starts at 206.
    banks.setScrollBar(&scroll);
    const QPixmap home(QStringLiteral(":/images/qz_icon_home.png"));
    const QPixmap lock(QStringLiteral(":/images/qz_icon_lock.png"));
    const QStringList names = {QStringLiteral("Current"), QStringLiteral("Editor Backup"),
                               QStringLiteral("QZ Backup"), QStringLiteral("Preset 1"),
                               QStringLiteral("Preset 2"), QStringLiteral("Strings and pads for the long winter evenings"),
                               QStringLiteral("Drums"), QStringLiteral("Live set"),
                               QStringLiteral("Studio"), QStringLiteral("Keys"),
                               QStringLiteral("Bass"), QStringLiteral("Leads"),
                               QStringLiteral("Brass"), QStringLiteral("Organs")};
    // The first entry gets the home icon, the next two the lock and the rest none, so rows with
    // and without an icon appear in one picture.
    for (int i = 0; i < names.size(); ++i) {
        banks.addItem({names.at(i)});
        if (i < 3)
            banks.setItemIcon(i, i == 0 ? home : lock);
    }
    // The mark and the value are given different numbers, 3 and 2, so that the picture shows the
    // two looks apart.
    banks.setMarked(3);
    banks.setValue(2);
    // Called once the entries and the value are in place, as the position of the bar depends on
    // both.
    banks.adjustScroll();
    page.show();
    save(page.grab().toImage(), QStringLiteral("style_library_list.png"));
}
