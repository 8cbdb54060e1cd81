/*
 * Checks the list view's layout, selection, scrolling and painting, mostly through a fixture that
 * pairs a list with a scroll bar. The list is itself a slider whose value is the current row,
 * while the attached bar holds the first visible row, so the tests read two positions that can
 * move separately. The expected numbers rest on rows 15 pixels high with gaps of 2, which makes
 * each row start 17 pixels after the one before. Input tests send events straight to the widget,
 * and paint tests grab it into an image and compare pixels.
 */
#include "controls/CListView.h"
#include "tests/support/Watchdog.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A list as the library page sets it up: 11 visible rows of 15 pixels.
struct ListFixture {
    // The default height fits exactly 11 rows: 11 x 15 plus 10 gaps of 2 is 185.
    ListFixture(int rows = 0, int height = 185)
    {
        list.resize(120, height);
        list.setPageStep(11);
        list.setScrollBar(&bar);
        for (int i = 0; i < rows; ++i)
            list.addItem({QStringLiteral("Row %1").arg(i)});
    }
    // Declared before the list so that it outlives the list, which keeps a pointer to it.
    QScrollBar bar{Qt::Vertical};
    CListView list;
};

QImage grabbed(QWidget &widget)
{
    widget.ensurePolished();
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Sends the double click alone. A real one starts with a press, which would already select the
// row; held gives the buttons reported as still down.
void sendDoubleClick(CListView &list, QPoint pos, Qt::MouseButtons held = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseButtonDblClick, pos, list.mapToGlobal(pos), Qt::LeftButton, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&list, &event);
}

} // namespace

TEST(CListViewTest, LayoutCountsVisibleRowsAndSharesTheWidth)
{
    struct Case {
        int width, height, marginWidth, marginHeight, columns;
        QString hints;
        int visible;
        QList<int> widths;
    };
    // Visible rows are (height less margins + 2) / 17, so 185 gives 11 and 184 only 10. Each gap
    // between columns takes 2 pixels and the last column takes the rest: 200 - 50 - 30 - 4 = 116.
    // Columns without a hint share the space before the gaps are taken off, 150 / 2 = 75, which
    // leaves 200 - 50 - 75 - 4 = 71 for the last.
    const Case cases[] = {
        {120, 185, 0, 0, 1, {}, 11, {120}},
        {120, 201, 0, 8, 1, {}, 11, {120}},       // the template list
        {120, 201, 6, 8, 1, {}, 11, {108}},       // one column: the width less the margins
        {120, 184, 0, 0, 1, {}, 10, {120}},
        {120, 0, 0, 0, 1, {}, 0, {120}},
        {200, 185, 0, 0, 3, QStringLiteral("50,30"), 11, {50, 30, 116}},
        {200, 185, 0, 0, 3, QStringLiteral("50,30,99"), 11, {50, 30, 116}}, // no hint for the last column
        {200, 185, 0, 0, 3, QStringLiteral("250"), 11, {200, 0, 0}},        // a hint is cut to the space left
        {200, 185, 0, 0, 3, QStringLiteral("50"), 11, {50, 75, 71}},
        // A bad part voids every hint: the columns share the width.
        {200, 185, 0, 0, 3, QStringLiteral("50,x"), 11, {67, 67, 62}},
        {200, 185, 0, 0, 3, QStringLiteral("50,,30"), 11, {67, 67, 62}},
        {200, 185, 0, 0, 3, QStringLiteral("50,-3"), 11, {67, 67, 62}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 hints '%3'").arg(c.width).arg(c.height).arg(c.hints).toStdString());
        CListView list;
        list.resize(c.width, c.height);
        list.setColumnCount(c.columns);
        list.setMarginWidth(c.marginWidth);
        list.setMarginHeight(c.marginHeight);
        list.setColumnWidthHint(c.hints);
        EXPECT_EQ(list.visibleRowCount(), c.visible);
        EXPECT_EQ(list.columnWidths(), c.widths);
    }

    // A shown list lays out again when it is resized, and so does its scroll bar.
    ListFixture f(20);
    // A hidden widget gets its resize event only when shown, so the list must be visible first.
    f.list.show();
    f.list.resize(120, 100);
    QCoreApplication::processEvents();
    // (100 + 2) / 17 = 6 rows fit, which leaves the bar 20 - 6 = 14 as its last position.
    EXPECT_EQ(f.list.visibleRowCount(), 6);
    EXPECT_EQ(f.bar.pageStep(), 6);
    EXPECT_EQ(f.bar.maximum(), 14);
}

TEST(CListViewTest, SettersClampOutOfRangeValues)
{
    CListView list;
    list.setRowHeight(0);
    list.setMarginWidth(-3);
    list.setMarginHeight(-1);
    list.setSpacingWidth(-2);
    list.setSpacingHeight(-2);
    list.setItemMarginWidth(-1);
    list.setItemMarginHeight(-1);
    list.setIconMarginWidth(-5);
    list.setTextDrawXPointOffset(-4);
    list.setTextDrawYPointOffset(-1);
    list.setColumnCount(0);
    EXPECT_EQ(list.rowHeight(), 1);
    EXPECT_EQ(list.marginWidth(), 0);
    EXPECT_EQ(list.marginHeight(), 0);
    EXPECT_EQ(list.spacingWidth(), 0);
    EXPECT_EQ(list.spacingHeight(), 0);
    EXPECT_EQ(list.itemMarginWidth(), 0);
    EXPECT_EQ(list.itemMarginHeight(), 0);
    EXPECT_EQ(list.iconMarginWidth(), 0);
    EXPECT_EQ(list.textDrawXPointOffset(), -4); // offsets may be negative
    EXPECT_EQ(list.textDrawYPointOffset(), -1);
    EXPECT_EQ(list.columnCount(), 1);

    list.setColumnCount(3);
    list.setColumnIcon(7);
    EXPECT_EQ(list.columnIcon(), 2);
    list.setColumnIcon(-1);
    EXPECT_EQ(list.columnIcon(), 0);

    // Designer forms reach every setting as a property.
    EXPECT_TRUE(list.setProperty("alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignBottom))));
    EXPECT_EQ(list.alignment(), Qt::AlignLeft | Qt::AlignBottom);
    EXPECT_TRUE(list.setProperty("trimLabel", QStringLiteral("~")));
    EXPECT_EQ(list.trimLabel(), QStringLiteral("~"));
    // Counts the properties added on top of QAbstractSlider, so adding or removing one means
    // changing this number.
    EXPECT_EQ(list.metaObject()->propertyCount() - QAbstractSlider::staticMetaObject.propertyCount(), 22);
    EXPECT_NE(qobject_cast<CListView *>(&list), nullptr);
    EXPECT_NE(list.qt_metacast("DoubleBuffer"), nullptr);
}

TEST(CListViewTest, RowsFollowTheSliderRangeAndClearEmptiesEverything)
{
    ListFixture f;
    EXPECT_EQ(f.list.minimum(), 0);
    // An empty list keeps the range 0 to 0, the same as a list of one row, so only count() tells
    // them apart.
    EXPECT_EQ(f.list.maximum(), 0);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(f.list.addItem({QString::number(i), QStringLiteral("b")}), i);
    // The list counts rows, up to index 19, and the bar counts scroll positions, 20 - 11 = 9.
    EXPECT_EQ(f.list.maximum(), 19);
    EXPECT_EQ(f.bar.maximum(), 9);
    EXPECT_EQ(f.bar.pageStep(), 11);

    EXPECT_EQ(f.list.itemText(3, 1), QStringLiteral("b"));
    EXPECT_EQ(f.list.itemText(3, 2), QString());
    EXPECT_EQ(f.list.itemText(20, 0), QString());
    EXPECT_TRUE(f.list.setItem(3, {QStringLiteral("x")}));
    EXPECT_FALSE(f.list.setItem(20, {QStringLiteral("x")}));
    EXPECT_EQ(f.list.itemText(3, 0), QStringLiteral("x"));
    EXPECT_FALSE(f.list.setItemIcon(-1, QPixmap(4, 4)));
    EXPECT_TRUE(f.list.setItemIcon(2, QPixmap(4, 4)));

    f.list.setMarked(4);
    f.list.setMarked(40);
    EXPECT_TRUE(f.list.isMarked(4));
    EXPECT_FALSE(f.list.isMarked(40));
    f.list.clearMarks();
    EXPECT_FALSE(f.list.isMarked(4));

    f.list.setMarked(1);
    f.list.clear();
    EXPECT_EQ(f.list.count(), 0);
    EXPECT_EQ(f.list.maximum(), 0);
    EXPECT_FALSE(f.list.isMarked(1));
    EXPECT_EQ(f.bar.maximum(), 0);
    EXPECT_EQ(f.list.scrollBar(), &f.bar); // the scroll bar stays attached
}

TEST(CListViewTest, AdjustScrollBringsTheCurrentRowIntoView)
{
    ListFixture f(20);
    ASSERT_EQ(f.list.visibleRowCount(), 11);
    f.list.setValue(19);
    f.list.adjustScroll();
    // The view moves just far enough to make row 19 the last visible one: 19 - 11 + 1 = 9.
    EXPECT_EQ(f.bar.value(), 9);
    f.list.setValue(12); // already visible: stays
    f.list.adjustScroll();
    EXPECT_EQ(f.bar.value(), 9);
    f.list.setValue(2);
    f.list.adjustScroll();
    EXPECT_EQ(f.bar.value(), 2);
}

TEST(CListViewTest, GeometryFollowsTheScrollPosition)
{
    ListFixture f(20);
    f.list.setMarginWidth(5);
    EXPECT_EQ(f.list.rowAt(0), 0);
    EXPECT_EQ(f.list.rowAt(16), 1); // the spacing belongs half to each neighbour
    EXPECT_EQ(f.list.rowAt(185), -1);
    // Row 1 starts at 15 + 2 = 17 and loses the margin of 5 on both sides, 120 - 10 = 110.
    EXPECT_EQ(f.list.rowRect(1), QRect(5, 17, 110, 15));
    f.bar.setValue(5);
    EXPECT_EQ(f.list.rowAt(0), 5);
    // Rows 5 to 15 are now in view, so a row on either side of them has an empty rectangle.
    EXPECT_TRUE(f.list.rowRect(1).isNull());
    EXPECT_EQ(f.list.rowRect(5), QRect(5, 0, 110, 15));
    EXPECT_TRUE(f.list.rowRect(16).isNull());

    EXPECT_EQ(f.list.columnAt(4), -1);
    EXPECT_EQ(f.list.columnAt(5), 0);
    EXPECT_EQ(f.list.columnAt(114), 0);
    EXPECT_EQ(f.list.columnAt(115), -1);

    // An empty list still answers row 0 for the first row (its range is 0 ... 0).
    ListFixture empty;
    EXPECT_EQ(empty.list.rowAt(5), 0);
}

TEST(CListViewTest, DoubleClickOnTheCurrentRowEmitsOtherwiseSelects)
{
    ListFixture f(5);
    f.list.setColumnCount(2);
    f.list.setColumnWidthHint(QStringLiteral("60"));
    QSignalSpy spy(&f.list, &CListView::itemDoubleClick);

    // The first column takes 60 pixels and the gap 2, so x 70 is in column 1; y 20 is in row 1,
    // which covers 17 to 31.
    sendDoubleClick(f.list, QPoint(70, 20)); // row 1, not current
    EXPECT_EQ(f.list.value(), 1);
    EXPECT_EQ(spy.count(), 0);

    sendDoubleClick(f.list, QPoint(70, 20), Qt::NoButton); // the left button no longer held
    EXPECT_EQ(spy.count(), 0);

    sendDoubleClick(f.list, QPoint(70, 20));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 1);

    ListFixture empty;
    QSignalSpy emptySpy(&empty.list, &CListView::itemDoubleClick);
    // Row 0 answers here and equals the current value 0, so the position alone would pass as a
    // double click on the current row.
    sendDoubleClick(empty.list, QPoint(10, 5));
    EXPECT_EQ(emptySpy.count(), 0);
}

TEST(CListViewTest, PressSelectsOnlyInsideTheMargins)
{
    ListFixture f(5);
    f.list.setMarginWidth(10);
    QTest::mousePress(&f.list, Qt::LeftButton, {}, QPoint(5, 40));
    EXPECT_EQ(f.list.value(), 0);
    QTest::mousePress(&f.list, Qt::RightButton, {}, QPoint(20, 40));
    // y 40 is in row 2, which covers 34 to 48; the right button selects just as the left one does.
    EXPECT_EQ(f.list.value(), 2);
    QTest::mousePress(&f.list, Qt::LeftButton, {}, QPoint(20, 180)); // below the last row
    EXPECT_EQ(f.list.value(), 2);
}

TEST(CListViewTest, WheelScrollsTheViewNotTheCurrentRow)
{
    ListFixture f(20);
    f.list.setValue(4);
    const QPointF pos(20, 20);
    QWheelEvent wheel(pos, f.list.mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&f.list, &wheel);
    // Only the direction is checked, as the number of lines a notch scrolls is a setting.
    EXPECT_GT(f.bar.value(), 0);
    EXPECT_EQ(f.list.value(), 4);
}

TEST(CListViewTest, KeysMoveTheCurrentRowAndTheViewFollows)
{
    ListFixture f(20);
    f.list.setValue(10);
    QTest::keyClick(&f.list, Qt::Key_Down);
    EXPECT_EQ(f.list.value(), 11);
    // Rows 0 to 10 were in view, so row 11 pulls the view down by one.
    EXPECT_EQ(f.bar.value(), 1);
    QTest::keyClick(&f.list, Qt::Key_Right);
    QTest::keyClick(&f.list, Qt::Key_Left);
    EXPECT_EQ(f.list.value(), 11);
    QTest::keyClick(&f.list, Qt::Key_End);
    EXPECT_EQ(f.list.value(), 19);
    EXPECT_EQ(f.bar.value(), 9);
    QTest::keyClick(&f.list, Qt::Key_Up);
    EXPECT_EQ(f.list.value(), 18);
    QTest::keyClick(&f.list, Qt::Key_Home);
    EXPECT_EQ(f.list.value(), 0);
    EXPECT_EQ(f.bar.value(), 0);
    QTest::keyClick(&f.list, Qt::Key_PageDown);
    EXPECT_EQ(f.list.value(), 11);
    EXPECT_EQ(f.bar.value(), 1);
    QTest::keyClick(&f.list, Qt::Key_PageUp);
    EXPECT_EQ(f.list.value(), 0);
    EXPECT_EQ(f.bar.value(), 0);
}

TEST(CListViewTest, PaintUsesRowColoursIconsAndMarks)
{
    ListFixture f(4);
    f.list.setMarginWidth(2);
    // Two stacked 4 x 4 pictures: red for ordinary rows, blue for the current one.
    QPixmap icon(4, 8);
    {
        // The block ends the painter before the pixmap is used as an icon.
        icon.fill(Qt::red);
        QPainter painter(&icon);
        painter.fillRect(0, 4, 4, 4, Qt::blue);
    }
    f.list.setItemIcon(0, icon);
    f.list.setItemIcon(2, icon);
    // Row 2 is even as well as current, which shows that the current colour wins; row 3 is marked
    // without being current.
    f.list.setValue(2);
    f.list.setMarked(3);

    const QImage image = grabbed(f.list);
    EXPECT_EQ(QColor(image.pixel(100, 7)), QColor(89, 89, 89));    // row 0: even index
    EXPECT_EQ(QColor(image.pixel(100, 24)), QColor(72, 71, 71));   // row 1: odd index
    EXPECT_EQ(QColor(image.pixel(100, 41)), QColor(0, 162, 0));    // row 2: current
    // Row 3 starts at 3 x 17 = 51, so this is its top left corner, and 4 pixels lower the inside
    // keeps the row colour.
    EXPECT_EQ(QColor(image.pixel(2, 51)), QColor(0, 255, 0));      // row 3: marked frame
    EXPECT_EQ(QColor(image.pixel(100, 51)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(image.pixel(100, 55)), QColor(72, 71, 71));   // not filled
    // The icon sits at the cell's left, vertically centred: (15 - 4) / 2 = 5.
    EXPECT_EQ(QColor(image.pixel(3, 6)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(3, 34 + 6)), QColor(Qt::blue));
}

TEST(CListViewTest, TrimmingEndsLongTextsInTheLabel)
{
    // A trimmed list must look exactly like an untrimmed one showing the
    // expected text.
    struct Case {
        int width;
        QString text;
        QString expected;
    };
    // The widths are measured, as they depend on the font in use. One spare pixel fits no further
    // letter, so the first text ends after Abc and the second shrinks to the label alone.
    QFontMetrics metrics(QApplication::font());
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("..."));
    const int abcWidth = metrics.horizontalAdvance(QStringLiteral("Abc..."));
    const Case cases[] = {
        {abcWidth + 1, QStringLiteral("Abcdefghijklmnopqrstuvwxyz"), QStringLiteral("Abc...")},
        {labelWidth + 1, QStringLiteral("Wide text here"), QStringLiteral("...")},
        {200, QStringLiteral("Short"), QStringLiteral("Short")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        CListView trimmed;
        trimmed.resize(c.width, 40);
        trimmed.setTrim(true);
        trimmed.addItem({c.text});
        CListView reference;
        reference.resize(c.width, 40);
        reference.addItem({c.expected});
        EXPECT_EQ(grabbed(trimmed), grabbed(reference));
    }
}

TEST(CListViewTest, RowsOfCharactersWithoutWidthPaintAtOnce)
{
    // A bank named with tens of thousands of combining accents or
    // zero-width spaces: each paint measured the whole name, row by row.
    const Watchdog watchdog("painting rows of 20,000 characters without width", std::chrono::seconds(2));
    // Neither character adds width, so a measurement that stops at the cell's edge never gets
    // there and would read all 20,000.
    const QString accent(QChar(0x0301));
    const QString zeroWidthSpace(QChar(0x200B));
    ListFixture fixture;
    fixture.list.setTrim(true);
    fixture.list.addItem({QStringLiteral("Za") + accent.repeated(20000)});
    fixture.list.addItem({QStringLiteral("Za") + zeroWidthSpace.repeated(20000)});
    fixture.list.addItem({QStringLiteral("Plain")});
    for (int paint = 0; paint < 20; ++paint) {
        // Makes each of the three rows current in turn, so the long names are painted in both row
        // states.
        fixture.list.setValue(paint % 3);
        const QImage image = grabbed(fixture.list);
        ASSERT_FALSE(image.isNull());
    }
}
