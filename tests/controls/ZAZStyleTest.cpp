/*
 * Builds real widgets under ZAZStyle, grabs them into images and compares single pixels or whole
 * areas with the expected colours, next to direct questions about rectangles, metrics and hints. A
 * global environment installs the skin before the first test runs, so widgets made in a test pick
 * it up from the application. The scroll bar helpers ask the style where the parts lie, while the
 * image helpers look at what was really painted. Expected positions are widget coordinates used as
 * image coordinates, which holds at a device pixel ratio of 1.
 */
#include "controls/CPopupList.h"
#include "controls/CPopupListWidget.h"
#include "controls/CPopupTree.h"
#include "controls/CPopupTreeWidget.h"
#include "controls/ZAZStyle.h"
#include "tests/support/UserPointer.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The style is made once, as the editor does at start-up, over the
// platform's own style.
class StyleEnvironment : public ::testing::Environment
{
public:
    // Google Test calls this once main has started running the tests, so a QApplication must exist
    // by then.
    void SetUp() override
    {
        // Read before the skin goes in: afterwards the application's style is the ZAZStyle, and
        // the message box test could not create the platform's style from this name.
        platformStyleName = QApplication::style()->name();
        // The application takes ownership of the style.
        QApplication::setStyle(new ZAZStyle);
    }
    static QString platformStyleName;
};
QString StyleEnvironment::platformStyleName;
// The variable matters only for its initialiser, which registers the environment before main runs.
// Google Test owns the environment and deletes it.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new StyleEnvironment);

// Of the area's pixels: those in the text colour and those in neither colour.
struct ColourCount
{
    int text = 0;
    int other = 0;
};
// Background pixels are not counted. An area with other at 0 therefore holds just the two colours,
// since even a slightly blended edge pixel would land in other. Text is compared first, so equal
// colours would count as text.
ColourCount countColours(const QImage &image, const QRect &area, const QColor &text, const QColor &background)
{
    ColourCount count;
    // bottom() and right() are the last row and column inside a QRect, hence the <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel(image.pixel(x, y));
            if (pixel == text)
                ++count.text;
            else if (pixel != background)
                ++count.other;
        }
    return count;
}

// Renders the widget without needing it on the screen. The fixed format drops transparency, so
// pixels compare as plain opaque colours and two grabs can be compared as whole images.
QImage grabbed(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Fills the option by hand from the bar's public getters, because QScrollBar's own initStyleOption
// is protected. No part is marked as active; a test that wants a pressed arrow changes the
// returned copy.
QStyleOptionSlider sliderOption(const QScrollBar &bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = false;
    return option;
}

// Since initFrom takes the widget's own rectangle, the result is in the bar's coordinates, the
// same ones the grabbed image uses.
QRect subRect(const QScrollBar &bar, QStyle::SubControl control)
{
    const QStyleOptionSlider option = sliderOption(bar);
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, control, &bar);
}

// Compares a region of an image with a picture drawn in characters:
// '#' the arrow's colour, '.' the button's background.
void expectPicture(const QImage &image, QPoint origin, const std::vector<const char *> &rows, QColor ink)
{
    const QColor background(138, 137, 137);
    // A row ends at its terminating zero, so the picture's strings alone set the compared size. A
    // wrong pixel makes ASSERT_EQ leave this helper only; the calling test goes on.
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; rows[y][x]; ++x) {
            const QColor expected = rows[y][x] == '#' ? ink : background;
            ASSERT_EQ(QColor(image.pixel(origin + QPoint(x, y))), expected) << "at " << x << "," << y;
        }
}

} // namespace

// Asks the style for each part of a 16 by 212 vertical bar and then checks that hit testing agrees
// with those rectangles.
TEST(ZAZStyleTest, ScrollBarGeometry)
{
    struct Case {
        int maximum, pageStep, value;
        QRect groove, handle, subLine, addLine;
    };
    // Both arrows sit at the top, one below the other, and the groove takes the rest. Each button
    // is 10 pixels wide and 7 high: 3 to 12 across, 3 to 9 down for the upper one.
    const QRect up(QPoint(3, 3), QPoint(12, 9));
    const QRect down(QPoint(3, 11), QPoint(12, 17));
    // The groove runs from 21 to 207, 187 pixels. The handle's share is the page step over range
    // plus page step. With a 97 pixel handle there are 90 pixels of travel, so the last value
    // starts it at 21 + 90 = 111. In the final case 187 x 1 / 10001 comes to 0 and the minimum of
    // 10 pixels, 21 to 30, takes over.
    const Case cases[] = {
        // 187 x 11 / 21 = 97 pixels of handle.
        {10, 11, 0, QRect(QPoint(4, 21), QPoint(11, 207)), QRect(QPoint(4, 21), QPoint(11, 117)), up, down},
        {10, 11, 10, QRect(QPoint(4, 21), QPoint(11, 207)), QRect(QPoint(4, 111), QPoint(11, 207)), up, down},
        // Nothing to scroll: the handle fills the groove.
        {0, 11, 0, QRect(QPoint(4, 21), QPoint(11, 207)), QRect(QPoint(4, 21), QPoint(11, 207)), up, down},
        // A tiny proportion keeps the minimum handle length.
        {10000, 1, 0, QRect(QPoint(4, 21), QPoint(11, 207)), QRect(QPoint(4, 21), QPoint(11, 30)), up, down},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.maximum);
        QScrollBar bar(Qt::Vertical);
        bar.resize(16, 212);
        bar.setRange(0, c.maximum);
        bar.setPageStep(c.pageStep);
        bar.setValue(c.value);
        EXPECT_EQ(subRect(bar, QStyle::SC_ScrollBarGroove), c.groove);
        EXPECT_EQ(subRect(bar, QStyle::SC_ScrollBarSlider), c.handle);
        EXPECT_EQ(subRect(bar, QStyle::SC_ScrollBarSubLine), c.subLine);
        EXPECT_EQ(subRect(bar, QStyle::SC_ScrollBarAddLine), c.addLine);
        // There is no button that jumps to the start, so its rectangle must be empty.
        EXPECT_TRUE(subRect(bar, QStyle::SC_ScrollBarFirst).isEmpty());

        const QStyleOptionSlider option = sliderOption(bar);
        EXPECT_EQ(bar.style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, c.handle.center(), &bar),
                  QStyle::SC_ScrollBarSlider);
        // The point lies inside the lower button, 3 to 12 across and 11 to 17 down, although that
        // button is near the top of the bar.
        EXPECT_EQ(bar.style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, QPoint(7, 14), &bar),
                  QStyle::SC_ScrollBarAddLine);
    }
    QScrollBar bar(Qt::Vertical);
    EXPECT_EQ(bar.sizeHint().width(), 16);
}

// Compares the painted arrows, groove outline and handle with fixed pixels, first for bars that
// can scroll, then for a pressed arrow and for a bar with nothing to scroll.
TEST(ZAZStyleTest, ScrollBarDrawsArrowsAndHandleOnlyWhenItCanMove)
{
    const QColor background(55, 55, 55);
    const QColor handle(138, 137, 137);
    // The same grey as the bar's background: an idle arrow looks cut out of its lighter button.
    const QColor ink(55, 55, 55);

    QScrollBar vertical(Qt::Vertical);
    vertical.resize(16, 212);
    vertical.setRange(0, 10);
    vertical.setPageStep(11);
    // The middle value keeps the handle off both ends of the groove. The outline pixels checked
    // below, at 20 and 207, can then not come from the handle.
    vertical.setValue(5);
    QImage image = grabbed(vertical);
    expectPicture(image, QPoint(3, 3),
                  {"..........", "....##....", "...####...", "..######..", ".########.", "..........",
                   ".........."},
                  ink);
    expectPicture(image, QPoint(3, 11),
                  {"..........", "..........", ".########.", "..######..", "...####...", "....##....",
                   ".........."},
                  ink);
    EXPECT_EQ(QColor(image.pixel(0, 0)), background);
    EXPECT_EQ(QColor(image.pixel(3, 20)), handle); // groove outline
    EXPECT_EQ(QColor(image.pixel(11, 207)), handle);
    const QRect handleRect = subRect(vertical, QStyle::SC_ScrollBarSlider);
    EXPECT_EQ(QColor(image.pixel(handleRect.center())), handle);
    EXPECT_EQ(QColor(image.pixel(handleRect.topLeft())), background); // inset by one pixel

    QScrollBar horizontal(Qt::Horizontal);
    horizontal.resize(212, 16);
    horizontal.setRange(0, 10);
    horizontal.setValue(5);
    // The horizontal buttons are the vertical ones turned on their side, 7 wide and 10 high, and
    // both stand at the left end.
    image = grabbed(horizontal);
    expectPicture(image, QPoint(3, 3),
                  {".......", "....#..", "...##..", "..###..", ".####..", ".####..", "..###..", "...##..",
                   "....#..", "......."},
                  ink);
    expectPicture(image, QPoint(11, 3),
                  {".......", "..#....", "..##...", "..###..", "..####.", "..####.", "..###..", "..##...",
                   "..#....", "......."},
                  ink);

    // A pressed arrow turns green while the bar can still move that way.
    QStyleOptionSlider pressed = sliderOption(vertical);
    pressed.state |= QStyle::State_Sunken;
    pressed.activeSubControls = QStyle::SC_ScrollBarSubLine;
    // A fresh image starts with undefined content, so only pixels the style is known to paint may
    // be read from it.
    QImage pressedImage(16, 212, QImage::Format_RGB32);
    {
        // The inner scope ends the painter, and with it the painting on the image, before the
        // pixels are read.
        QPainter painter(&pressedImage);
        vertical.style()->drawComplexControl(QStyle::CC_ScrollBar, &pressed, &painter, &vertical);
    }
    // Both samples lie on a '#' of the pictures above: row 1, column 4 of the upper arrow and row
    // 5, column 4 of the lower one.
    EXPECT_EQ(QColor(pressedImage.pixel(3 + 4, 3 + 1)), QColor(0, 204, 0));
    EXPECT_EQ(QColor(pressedImage.pixel(3 + 4, 11 + 5)), ink); // the other arrow is not pressed

    // Range 0 ... 0: only the background and the groove outline.
    QScrollBar still(Qt::Vertical);
    still.resize(16, 212);
    still.setRange(0, 0);
    image = grabbed(still);
    EXPECT_EQ(QColor(image.pixel(7, 6)), background);
    EXPECT_EQ(QColor(image.pixel(7, 14)), background);
    // With an empty range the style still reports a handle that fills the groove, so this pixel
    // would have the handle's colour if the handle were painted.
    EXPECT_EQ(QColor(image.pixel(7, 100)), background);
    EXPECT_EQ(QColor(image.pixel(3, 20)), handle);
}

// Each entry state has its own pair of text and background colours, checked over the entry's whole
// rectangle.
TEST(ZAZStyleTest, MenuItemsUseTheSkinColoursWithoutAntialiasing)
{
    QMenu menu;
    QAction *normal = menu.addAction(QStringLiteral("Normal"));
    QAction *disabled = menu.addAction(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    menu.addSeparator();
    QAction *selected = menu.addAction(QStringLiteral("Selected"));
    menu.popup(QPoint(10, 10));
    // Must come before the grab: the active action is the one drawn as selected.
    menu.setActiveAction(selected);
    const QImage image = grabbed(menu);

    struct Case {
        QAction *action;
        QColor background, text;
    };
    const Case cases[] = {
        {normal, QColor(204, 204, 204), QColor(55, 55, 55)},
        {disabled, QColor(204, 204, 204), QColor(153, 153, 153)},
        {selected, QColor(55, 55, 55), QColor(255, 255, 255)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action->text().toStdString());
        const ColourCount count = countColours(image, menu.actionGeometry(c.action), c.text, c.background);
        // Without a minimum of text pixels, an entry painted as an empty background would pass the
        // next check too.
        EXPECT_GT(count.text, 10);
        EXPECT_EQ(count.other, 0); // two colours only: no antialiased edges
    }
    EXPECT_EQ(menu.palette().color(QPalette::Window), QColor(204, 204, 204));
}

// Moves the pointer over an enabled entry first and a disabled submenu entry second, so that the
// highlight has somewhere to leave from.
TEST(ZAZStyleTest, AGreyedEntryDoesNotLightUpUnderThePointer)
{
    QMenu menu;
    QAction *setup = menu.addAction(QStringLiteral("Setup"));
    QMenu *database = menu.addMenu(QStringLiteral("VSTi Database"));
    database->addAction(QStringLiteral("Full Scan"));
    database->menuAction()->setEnabled(false);
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));

    // Moves over an entry as a hand does, a few steps into it; returns the
    // colour the entry's background is drawn in then.
    const auto hover = [&](QAction *entry) {
        const QRect box = menu.actionGeometry(entry);
        for (int dx : {4, 12, 20, 28})
            UserPointer::moveTo(&menu, QPoint(box.left() + dx, box.center().y()));
        // Two pixels in from the left edge at mid height, which samples the entry's background
        // instead of its text.
        return QColor(grabbed(menu).pixel(box.left() + 2, box.center().y()));
    };
    EXPECT_EQ(hover(setup), QColor(55, 55, 55)) << "an enabled entry lights up";
    EXPECT_EQ(menu.activeAction(), setup);
    EXPECT_EQ(hover(database->menuAction()), QColor(204, 204, 204)) << "the greyed one keeps the menu's colour";
    EXPECT_NE(menu.activeAction(), database->menuAction());
    // Hovering over the disabled entry must not open its submenu either.
    EXPECT_FALSE(database->isVisible());
}

// The items paint their own black cells, while the rest of the bar lets the window show through.
TEST(ZAZStyleTest, MenuBarItemsOnATransparentBar)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(10, 20, 200)); // stands for the window's picture
    window.setPalette(palette);
    window.resize(300, 40);
    // The bar is declared after its parent, so it is destroyed first and takes itself off the
    // window's list of children. The other order would delete a stack object.
    QMenuBar bar(&window);
    bar.setGeometry(0, 0, 300, 20);
    QMenu *file = bar.addMenu(QStringLiteral("File"));
    QMenu *help = bar.addMenu(QStringLiteral("Help"));
    // Disabling a QMenu also disables its menuAction, and that action decides how the bar draws
    // the item.
    help->setEnabled(false);
    window.show();
    const QImage image = grabbed(window);

    struct Case {
        QAction *action;
        QColor text;
    };
    for (const Case &c : {Case{file->menuAction(), QColor(220, 220, 220)}, Case{help->menuAction(), QColor(102, 102, 102)}}) {
        SCOPED_TRACE(c.action->text().toStdString());
        // The bar sits at the window's origin, so its action rectangles can be used on the
        // window's image unchanged.
        const ColourCount count = countColours(image, bar.actionGeometry(c.action), c.text, QColor(0, 0, 0));
        EXPECT_GT(count.text, 5);
        EXPECT_EQ(count.other, 0);
    }
    // Past the last item the window shows through.
    EXPECT_EQ(QColor(image.pixel(290, 10)), QColor(10, 20, 200));
}

// The skin is installed for the whole application, yet in a message box only scroll bars and line
// edits may differ from the platform. The test compares the button with an unskinned twin and the
// other parts with the skin's numbers.
TEST(ZAZStyleTest, MessageBoxKeepsThePlatformLookButItsScrollBarsAndEditorsAreSkinned)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("QZ Editor"), QStringLiteral("Something happened."),
                    QMessageBox::Ok);
    // The detailed text brings a text edit with scroll bars into the box.
    box.setDetailedText(QString(QStringLiteral("line\n")).repeated(200));
    box.show();
    auto *ok = qobject_cast<QPushButton *>(box.button(QMessageBox::Ok));
    ASSERT_NE(ok, nullptr);

    // The OK button looks exactly as the platform style draws it.
    std::unique_ptr<QStyle> platform(QStyleFactory::create(StyleEnvironment::platformStyleName));
    ASSERT_TRUE(platform);
    // Declared after the platform style, so it is destroyed before it: QWidget::setStyle does not
    // take ownership. Text, font, size and default state are copied because a difference in one of
    // them could change the picture.
    QPushButton reference(ok->text());
    reference.setStyle(platform.get());
    reference.setFont(ok->font());
    reference.resize(ok->size());
    reference.setDefault(ok->isDefault());
    EXPECT_EQ(grabbed(*ok), grabbed(reference));

    const QList<QScrollBar *> bars = box.findChildren<QScrollBar *>();
    ASSERT_FALSE(bars.isEmpty());
    for (QScrollBar *bar : bars)
        EXPECT_EQ(bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar), 16);

    // The skinned line edit loses its frame: the text area is the whole widget and starts one
    // pixel above it.
    QLineEdit edit(&box);
    QStyleOption option;
    option.initFrom(&edit);
    EXPECT_EQ(edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit),
              edit.rect().adjusted(0, -1, 0, 0));
    // Frames of other widgets come from the platform.
    EXPECT_EQ(ok->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, ok),
              platform->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &reference));
}

// Checks what the popups' inner widgets get from the style: hints that differ between list and
// tree, and a palette set on them.
TEST(ZAZStyleTest, PopupWidgetsGetThePopupLook)
{
    QWidget page;
    auto *list = new CPopupList(&page);
    auto *tree = new CPopupTree(&page);
    // A widget is normally polished when it is first shown. These stay hidden, so polishing is
    // forced before their palettes are read.
    list->listWidget()->ensurePolished();
    tree->treeWidget()->ensurePolished();
    QStyle *style = QApplication::style();
    EXPECT_TRUE(style->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, list->listWidget()));
    EXPECT_FALSE(style->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, tree->treeWidget()));
    EXPECT_EQ(list->listWidget()->palette().color(QPalette::Base), QColor(204, 204, 204));
    EXPECT_EQ(tree->treeWidget()->palette().color(QPalette::Highlight), QColor(55, 55, 55));

    // Only the popups' own widgets are recognised by name.
    QListView plain;
    EXPECT_FALSE(ZAZStyle::isSkinned(&plain));
    // The object name alone decides: the same plain QListView is refused before this line and
    // accepted after it.
    plain.setObjectName(QStringLiteral("CPopupListWidget"));
    EXPECT_TRUE(ZAZStyle::isSkinned(&plain));
    EXPECT_FALSE(ZAZStyle::isSkinned(nullptr));
}
