/*
 * Draws a list of text rows by hand and turns mouse, wheel and keys into a current row and a
 * scroll position. Two numbers drive it: the slider's own value() is the current row, and the
 * attached scroll bar's value is the first row drawn, which painting and hit testing both get from
 * firstVisibleRow(). relayout() derives the visible row count and the column widths they work
 * with. Adding or clearing rows goes through setRange(), whose sliderChange() call passes the new
 * count on to the scroll bar.
 */
#include "controls/CListView.h"

#include "controls/SkinFonts.h"
#include "controls/TextElision.h"

#include <QCoreApplication>
#include <qdrawutil.h>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

CListView::CListView(QWidget *parent)
    : QAbstractSlider(parent)
    , DoubleBuffer(this)
{
    setOrientation(Qt::Vertical);
    // With inverted controls Up and PageUp lower the value, which moves the current row towards
    // the top of the list.
    setInvertedControls(true);
    setFocusPolicy(Qt::ClickFocus);
    setRange(0, 0);
    connect(this, &QAbstractSlider::valueChanged, this, &CListView::updateValue);
    relayout();
}

CListView::~CListView() = default;

// --- properties -------------------------------------------------------------

void CListView::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    invalidate();
}

void CListView::setForegroundColor(const QColor &color)
{
    m_foregroundColor = color;
    invalidate();
}

void CListView::setForegroundFocusColor(const QColor &color)
{
    m_foregroundFocusColor = color;
    invalidate();
}

void CListView::setBackgroundOddRowColor(const QColor &color)
{
    m_backgroundOddRowColor = color;
    invalidate();
}

void CListView::setBackgroundEvenRowColor(const QColor &color)
{
    m_backgroundEvenRowColor = color;
    invalidate();
}

void CListView::setBackgroundFocusColor(const QColor &color)
{
    m_backgroundFocusColor = color;
    invalidate();
}

void CListView::setMarkedFrameColor(const QColor &color)
{
    m_markedFrameColor = color;
    invalidate();
}

// Keeps the raw text for the getter even when parsing rejects it. With no usable hints relayout()
// divides the width itself; with "50,60" the first two of three columns get 50 and 60 and the last
// takes the rest.
void CListView::setColumnWidthHint(const QString &hint)
{
    m_columnWidthHint = hint;
    m_widthHints.clear();
    if (!hint.isEmpty()) {
        // One bad part (not a decimal number, negative, or empty) voids every
        // hint: a half-applied list would shift the remaining columns.
        const QStringList parts = hint.split(QLatin1Char(','));
        for (const QString &part : parts) {
            bool ok = false;
            const int width = part.toInt(&ok, 10);
            if (!ok || width < 0) {
                m_widthHints.clear();
                break;
            }
            m_widthHints.append(width);
        }
    }
    relayout();
}

// Negative input becomes 0, which keeps the row pitch, a divisor in relayout() and rowAt(),
// positive. Pass layout as true for members that relayout() reads; the others matter only to
// paint(), so invalidate() is enough.
void CListView::setNonNegative(int &member, int value, bool layout)
{
    member = std::max(value, 0);
    if (layout)
        relayout();
    else
        invalidate();
}

void CListView::setRowHeight(int height)
{
    m_rowHeight = std::max(height, 1);
    relayout();
}

void CListView::setMarginWidth(int width) { setNonNegative(m_marginWidth, width, true); }
void CListView::setMarginHeight(int height) { setNonNegative(m_marginHeight, height, true); }
void CListView::setSpacingWidth(int width) { setNonNegative(m_spacingWidth, width, true); }
void CListView::setSpacingHeight(int height) { setNonNegative(m_spacingHeight, height, true); }
void CListView::setItemMarginWidth(int width) { setNonNegative(m_itemMarginWidth, width, false); }
void CListView::setItemMarginHeight(int height) { setNonNegative(m_itemMarginHeight, height, false); }
void CListView::setIconMarginWidth(int width) { setNonNegative(m_iconMarginWidth, width, false); }

void CListView::setTextDrawXPointOffset(int offset)
{
    m_textDrawXPointOffset = offset;
    invalidate();
}

void CListView::setTextDrawYPointOffset(int offset)
{
    m_textDrawYPointOffset = offset;
    invalidate();
}

void CListView::setColumnCount(int count)
{
    m_columnCount = std::max(count, 1);
    relayout();
}

void CListView::setColumnIcon(int column)
{
    // Clamped against the present column count, so set the count first: with the default single
    // column, asking for icon column 2 stores 0.
    m_columnIcon = std::clamp(column, 0, m_columnCount - 1);
    invalidate();
}

void CListView::setTrim(bool trim)
{
    m_trim = trim;
    invalidate();
}

void CListView::setTrimLabel(const QString &label)
{
    m_trimLabel = label;
    invalidate();
}

// --- rows -------------------------------------------------------------------

int CListView::addItem(const QStringList &texts)
{
    // The row goes in before setRange(), because sliderChange() runs inside that call and takes
    // count() for the scroll bar's range.
    m_rows.append(texts);
    setRange(0, count() - 1);
    invalidate();
    return count() - 1;
}

bool CListView::setItem(int row, const QStringList &texts)
{
    if (row < 0 || row >= count())
        return false;
    m_rows[row] = texts;
    invalidate();
    return true;
}

QString CListView::itemText(int row, int column) const
{
    if (row < 0 || row >= count())
        return QString();
    return m_rows.at(row).value(column);
}

bool CListView::setItemIcon(int row, const QPixmap &icon)
{
    if (row < 0 || row >= count())
        return false;
    if (icon.isNull())
        m_icons.remove(row);
    else
        m_icons.insert(row, icon);
    invalidate();
    return true;
}

void CListView::setMarked(int row)
{
    if (row < 0 || row >= count())
        return;
    m_marks.insert(row, true);
    invalidate();
}

void CListView::clearMarks()
{
    if (m_marks.isEmpty())
        return;
    m_marks.clear();
    invalidate();
}

void CListView::clear()
{
    // Icons and marks are keyed by row index, so they go with the rows; left behind, they would
    // show up on rows added later.
    m_rows.clear();
    m_icons.clear();
    m_marks.clear();
    setRange(0, 0);
    invalidate();
}

// --- scroll bar ---------------------------------------------------------------

void CListView::setScrollBar(QAbstractSlider *scrollBar)
{
    // Without this the former bar would go on triggering redraws, and setting the same bar twice
    // would connect it twice. A null argument detaches, after which the view starts at row 0.
    if (m_scrollBar)
        disconnect(m_scrollBar, &QAbstractSlider::valueChanged, this, &CListView::updateValue);
    m_scrollBar = scrollBar;
    relayout();
    if (m_scrollBar)
        connect(m_scrollBar, &QAbstractSlider::valueChanged, this, &CListView::updateValue);
}

void CListView::updateScrollBarRange()
{
    // The last position shows a full page: 10 rows with 6 visible give 0 to 4, and at 4 the rows 4
    // to 9 are drawn.
    if (m_scrollBar)
        m_scrollBar->setRange(0, std::max(count() - m_visibleCount, 0));
}

int CListView::firstVisibleRow() const
{
    return m_scrollBar ? m_scrollBar->value() : 0;
}

// Scrolls by the least amount that shows the current row. With 6 visible rows from row 3, moving
// to row 9 sets the bar to 4, so rows 4 to 9 show; moving to row 2 sets it to 2.
void CListView::adjustScroll()
{
    if (!m_scrollBar)
        return;
    const int first = m_scrollBar->value();
    const int current = value();
    if (current < first)
        m_scrollBar->setValue(current);
    else if (current >= first + m_visibleCount)
        m_scrollBar->setValue(current - m_visibleCount + 1);
}

void CListView::updateValue()
{
    invalidate();
}

// --- layout and geometry --------------------------------------------------------

void CListView::relayout()
{
    // One spacing is added because the last row needs none after it: height 100, row height 15,
    // spacing 2 and no margin give 102 / 17 = 6 rows. A very small height can give 0 or less, for
    // which paint() draws nothing.
    m_visibleCount = (height() + m_spacingHeight - 2 * m_marginHeight) / (m_rowHeight + m_spacingHeight);

    const int available = width() - 2 * m_marginWidth;
    m_columnWidths.clear();
    int used = 0;
    int hinted = 0;
    // Stops before the last column, which keeps the divisor below at 1 or more and leaves a column
    // to take the remainder.
    while (hinted < m_widthHints.size() && hinted < m_columnCount - 1) {
        const int w = std::max(std::min(m_widthHints.at(hinted), available - used), 0);
        m_columnWidths.append(w);
        used += w + m_spacingWidth;
        ++hinted;
    }
    const int share = std::max((m_spacingWidth + available - used) / (m_columnCount - hinted), 0);
    for (int column = hinted; column < m_columnCount - 1; ++column) {
        m_columnWidths.append(share);
        used += share + m_spacingWidth;
    }
    // Width 200, spacing 2 and hints 50 and 60 for three columns: used reaches 52, then 114, and
    // the last column gets 86, so 50 + 2 + 60 + 2 + 86 fills the width.
    m_columnWidths.append(std::max(available - used, 0));

    if (m_scrollBar) {
        m_scrollBar->setPageStep(m_visibleCount);
        updateScrollBarRange();
    }
    invalidate();
}

// Gives -1 outside the visible rows or the range. An empty list still has the range 0 to 0, so 0
// can come back with no rows; callers that read row data must compare with count().
int CListView::rowAt(int y) const
{
    const int pitch = m_spacingHeight + m_rowHeight;
    if (y < m_marginHeight || y >= pitch * m_visibleCount + m_marginHeight - m_spacingHeight)
        return -1;
    // Half the spacing is added so that a gap is shared by its two neighbours: with pitch 17,
    // spacing 2 and no margin, y 15 gives 16 / 17 = row 0 and y 16 gives 17 / 17 = row 1.
    const int row = (y + m_spacingHeight / 2 - m_marginHeight) / pitch + firstVisibleRow();
    return (row >= minimum() && row <= maximum()) ? row : -1;
}

QRect CListView::rowRect(int row) const
{
    const int shown = row - firstVisibleRow();
    if (shown < 0 || shown >= m_visibleCount)
        return QRect();
    return QRect(m_marginWidth, shown * (m_rowHeight + m_spacingHeight) + m_marginHeight,
                 width() - 2 * m_marginWidth, m_rowHeight);
}

int CListView::columnAt(int x) const
{
    if (x < m_marginWidth || x >= width() - m_marginWidth || m_columnWidths.isEmpty())
        return -1;
    int left = m_marginWidth;
    for (int column = 0; column < m_columnWidths.size(); ++column) {
        const int w = m_columnWidths.at(column);
        if (x < left + w + m_spacingWidth / 2)
            return column;
        left += w + m_spacingWidth;
    }
    return -1;
}

QSize CListView::sizeHint() const
{
    return QSize(100, 200);
}

QSize CListView::minimumSizeHint() const
{
    return QSize(0, 0);
}

// --- painting -----------------------------------------------------------------

void CListView::paint(QPainter *painter)
{
    if (m_visibleCount <= 0)
        return;
    const QFont drawn = SkinFonts::drawn(font());
    painter->setFont(drawn);

    int top = m_marginHeight;
    const int current = value();
    for (int row = firstVisibleRow(), shown = 0; shown < m_visibleCount && row < count(); ++row, ++shown) {
        const bool isCurrent = row == current;
        const QColor text = isCurrent ? m_foregroundFocusColor : m_foregroundColor;
        // Stripes follow the row index, not the screen position, so a row keeps its colour while
        // scrolling.
        const QColor background = isCurrent ? m_backgroundFocusColor
                                  : (row % 2 == 0) ? m_backgroundOddRowColor
                                                   : m_backgroundEvenRowColor;
        const QStringList &texts = m_rows.at(row);
        int left = m_marginWidth;
        for (int column = 0; column < m_columnWidths.size(); ++column) {
            const int columnWidth = m_columnWidths.at(column);
            painter->fillRect(left, top, columnWidth, m_rowHeight, background);

            int iconSpace = 0;
            if (column == m_columnIcon) {
                const auto icon = m_icons.constFind(row);
                if (icon != m_icons.constEnd()) {
                    // Upper picture for an ordinary row, lower one for the current row.
                    const int h = icon->height();
                    const int w = icon->width();
                    const QRect source = isCurrent ? QRect(0, h / 2, w, h - h / 2) : QRect(0, 0, w, h / 2);
                    painter->drawPixmap(QPoint(left + m_itemMarginWidth, top + (m_rowHeight - h / 2) / 2),
                                        *icon, source);
                    iconSpace = w + m_iconMarginWidth;
                }
            }

            if (column < texts.size()) {
                // Only a cell that shows an icon loses space to it: column width 100, item margin
                // 3, icon width 16 and icon margin 5 leave 100 - 6 - 21 = 73.
                const int textWidth = columnWidth - 2 * m_itemMarginWidth - iconSpace;
                const QString shown = m_trim ? rememberedElision(texts.at(column), drawn, textWidth, m_trimLabel)
                                             : texts.at(column);
                painter->setPen(text);
                painter->drawText(QRect(left + m_textDrawXPointOffset + m_itemMarginWidth + iconSpace,
                                        top + m_textDrawYPointOffset + m_itemMarginHeight, textWidth,
                                        m_rowHeight - 2 * m_itemMarginHeight),
                                  int(m_alignment), shown);
            }
            left += columnWidth + m_spacingWidth;
        }
        // Drawn after the cells, whose fillRect() would otherwise cover the frame.
        if (m_marks.value(row, false))
            qDrawPlainRect(painter, m_marginWidth, top, width() - 2 * m_marginWidth, m_rowHeight,
                           m_markedFrameColor, 1);
        top += m_rowHeight + m_spacingHeight;
    }
}

// --- events -------------------------------------------------------------------

bool CListView::event(QEvent *event)
{
    // Straight to the generic handling: the slider's own event function
    // has nothing to add for a list.
    return handleEvent(event) || QWidget::event(event);
}

void CListView::mousePressEvent(QMouseEvent *event)
{
    const int x = event->position().toPoint().x();
    if (x < m_marginWidth || x >= width() - m_marginWidth)
        return;
    const int row = rowAt(event->position().toPoint().y());
    if (row >= 0)
        setValue(row);
}

void CListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos.y());
    if (row < 0 || row >= count())
        return;
    // A double click on a row that is not current only selects it, as a single press would.
    if (row == value())
        emit itemDoubleClick(row, columnAt(pos.x()));
    else
        mousePressEvent(event);
}

void CListView::wheelEvent(QWheelEvent *event)
{
    // The wheel takes the focus like a click, then scrolls the view through the bar; the current
    // row stays where it is, even if it leaves the view.
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::OtherFocusReason);
    if (m_scrollBar)
        QCoreApplication::sendEvent(m_scrollBar, event);
}

void CListView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // QAbstractSlider would step the value on these keys, so they are accepted and dropped
        // here.
        event->accept();
        return;
    default:
        break;
    }
    // The base class has to move the value first, because adjustScroll() below reads the new one.
    QAbstractSlider::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        adjustScroll();
        break;
    default:
        break;
    }
}

void CListView::resizeEvent(QResizeEvent *)
{
    relayout();
}

void CListView::sliderChange(SliderChange change)
{
    if (change != SliderRangeChange)
        return;
    updateScrollBarRange();
    invalidate();
}
