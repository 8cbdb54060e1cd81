/*
 * Holds the rows, the skin settings and the derived geometry of a list widget that paints itself.
 * QAbstractSlider supplies the current row, its range and the keys that move it; DoubleBuffer
 * supplies the paint() hook. The property setters write their member and then ask for a new layout
 * or a redraw. Rows are addressed by index, and m_rows, m_icons and m_marks share one numbering.
 * An owner fills the list with addItem(), attaches a scroll bar if it should scroll, and listens
 * to itemDoubleClick().
 */
#pragma once

#include "controls/DoubleBuffer.h"

#include <QAbstractSlider>
#include <QColor>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

// Hand-drawn list of rows of texts in columns. The slider's value is the
// current row and its range the row range, so the slider keys move the current
// row; an outside scroll bar attached with setScrollBar() chooses the first
// visible row. Rows may carry an icon (two pictures stacked: ordinary row and
// current row) and a mark (a frame around the row).
class CListView : public QAbstractSlider, public DoubleBuffer
{
    Q_OBJECT
    Q_INTERFACES(DoubleBuffer)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor)
    Q_PROPERTY(QColor foregroundFocusColor READ foregroundFocusColor WRITE setForegroundFocusColor)
    Q_PROPERTY(QColor backgroundOddRowColor READ backgroundOddRowColor WRITE setBackgroundOddRowColor)
    Q_PROPERTY(QColor backgroundEvenRowColor READ backgroundEvenRowColor WRITE setBackgroundEvenRowColor)
    Q_PROPERTY(QColor backgroundFocusColor READ backgroundFocusColor WRITE setBackgroundFocusColor)
    Q_PROPERTY(QColor markedFrameColor READ markedFrameColor WRITE setMarkedFrameColor)
    Q_PROPERTY(QString columnWidthHint READ columnWidthHint WRITE setColumnWidthHint)
    Q_PROPERTY(int rowHeight READ rowHeight WRITE setRowHeight)
    Q_PROPERTY(int marginWidth READ marginWidth WRITE setMarginWidth)
    Q_PROPERTY(int marginHeight READ marginHeight WRITE setMarginHeight)
    Q_PROPERTY(int spacingWidth READ spacingWidth WRITE setSpacingWidth)
    Q_PROPERTY(int spacingHeight READ spacingHeight WRITE setSpacingHeight)
    Q_PROPERTY(int textDrawXPointOffset READ textDrawXPointOffset WRITE setTextDrawXPointOffset)
    Q_PROPERTY(int textDrawYPointOffset READ textDrawYPointOffset WRITE setTextDrawYPointOffset)
    Q_PROPERTY(int itemMarginWidth READ itemMarginWidth WRITE setItemMarginWidth)
    Q_PROPERTY(int itemMarginHeight READ itemMarginHeight WRITE setItemMarginHeight)
    Q_PROPERTY(int iconMarginWidth READ iconMarginWidth WRITE setIconMarginWidth)
    Q_PROPERTY(int columnCount READ columnCount WRITE setColumnCount)
    Q_PROPERTY(int columnIcon READ columnIcon WRITE setColumnIcon)
    Q_PROPERTY(bool trim READ trim WRITE setTrim)
    Q_PROPERTY(QString trimLabel READ trimLabel WRITE setTrimLabel)

public:
    explicit CListView(QWidget *parent = nullptr);
    ~CListView() override;

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    QColor foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(const QColor &color);
    QColor foregroundFocusColor() const { return m_foregroundFocusColor; }
    void setForegroundFocusColor(const QColor &color);
    QColor backgroundOddRowColor() const { return m_backgroundOddRowColor; }
    void setBackgroundOddRowColor(const QColor &color);
    QColor backgroundEvenRowColor() const { return m_backgroundEvenRowColor; }
    void setBackgroundEvenRowColor(const QColor &color);
    QColor backgroundFocusColor() const { return m_backgroundFocusColor; }
    void setBackgroundFocusColor(const QColor &color);
    QColor markedFrameColor() const { return m_markedFrameColor; }
    void setMarkedFrameColor(const QColor &color);
    QString columnWidthHint() const { return m_columnWidthHint; }
    void setColumnWidthHint(const QString &hint);
    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height);
    int marginWidth() const { return m_marginWidth; }
    void setMarginWidth(int width);
    int marginHeight() const { return m_marginHeight; }
    void setMarginHeight(int height);
    int spacingWidth() const { return m_spacingWidth; }
    void setSpacingWidth(int width);
    int spacingHeight() const { return m_spacingHeight; }
    void setSpacingHeight(int height);
    int textDrawXPointOffset() const { return m_textDrawXPointOffset; }
    void setTextDrawXPointOffset(int offset);
    int textDrawYPointOffset() const { return m_textDrawYPointOffset; }
    void setTextDrawYPointOffset(int offset);
    int itemMarginWidth() const { return m_itemMarginWidth; }
    void setItemMarginWidth(int width);
    int itemMarginHeight() const { return m_itemMarginHeight; }
    void setItemMarginHeight(int height);
    int iconMarginWidth() const { return m_iconMarginWidth; }
    void setIconMarginWidth(int width);
    int columnCount() const { return m_columnCount; }
    void setColumnCount(int count);
    int columnIcon() const { return m_columnIcon; }
    void setColumnIcon(int column);
    bool trim() const { return m_trim; }
    void setTrim(bool trim);
    QString trimLabel() const { return m_trimLabel; }
    void setTrimLabel(const QString &label);

    // Rows.
    int addItem(const QStringList &texts);
    // False, with nothing changed, for a row that does not exist; the row's icon and mark stay as
    // they are.
    bool setItem(int row, const QStringList &texts);
    // Empty for a row or column out of range, so a missing cell and an empty one look the same.
    QString itemText(int row, int column) const;
    int count() const { return int(m_rows.size()); }
    bool setItemIcon(int row, const QPixmap &icon);
    // Ignores a row that does not exist. Marks are independent of the current row, and several
    // rows can carry one; clearMarks() removes them all together.
    void setMarked(int row);
    bool isMarked(int row) const { return m_marks.value(row, false); }
    void clearMarks();
    void clear();

    // The outside scroll bar whose value is the first visible row.
    void setScrollBar(QAbstractSlider *scrollBar);
    QAbstractSlider *scrollBar() const { return m_scrollBar; }

    // Geometry: the row under a vertical position, a row's rectangle (null when
    // the row is not visible), the column under a horizontal position (-1 for none).
    int rowAt(int y) const;
    QRect rowRect(int row) const;
    int columnAt(int x) const;
    int visibleRowCount() const { return m_visibleCount; }
    QList<int> columnWidths() const { return m_columnWidths; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Moves the attached scroll bar so that the current row is visible.
    void adjustScroll();

signals:
    // Sent only for a double click on the row that is already current; column is -1 in a side
    // margin.
    void itemDoubleClick(int index, int column);

protected:
    bool event(QEvent *event) override;
    void paint(QPainter *painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Replaces the base version without calling it; value changes reach the view through
    // valueChanged() and updateValue().
    void sliderChange(SliderChange change) override;

private slots:
    // Receives valueChanged() from both the list itself and the attached scroll bar, since a move
    // of either alters the picture.
    void updateValue();

private:
    // Must run after a change to any value it reads: size, row height, spacing, outer margins,
    // column count or hints. It ends in invalidate(), so its callers need no redraw of their own.
    void relayout();
    void updateScrollBarRange();
    int firstVisibleRow() const;
    void setNonNegative(int &member, int value, bool layout);

    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor m_foregroundColor{171, 168, 168};
    QColor m_foregroundFocusColor{255, 255, 255};
    // Painted on the indexes 0, 2, 4 and so on, which are the odd rows when counting from one.
    QColor m_backgroundOddRowColor{89, 89, 89};
    QColor m_backgroundEvenRowColor{72, 71, 71};
    QColor m_backgroundFocusColor{0, 162, 0};
    QColor m_markedFrameColor{0, 255, 0};
    // The text as it was set; m_widthHints holds its parsed numbers and is empty if one part was
    // invalid.
    QString m_columnWidthHint;
    int m_rowHeight = 15;
    int m_marginWidth = 0;
    int m_marginHeight = 0;
    int m_spacingWidth = 2;
    // Lies between rows, not after the last one; with m_rowHeight it makes the distance from one
    // row top to the next, 17 by default.
    int m_spacingHeight = 2;
    // Moves the text rectangle without shrinking it, and unlike the margins may be negative.
    int m_textDrawXPointOffset = 0;
    int m_textDrawYPointOffset = 0;
    int m_itemMarginWidth = 0;
    int m_itemMarginHeight = 0;
    int m_iconMarginWidth = 5;
    int m_columnCount = 1;
    int m_columnIcon = 0;
    bool m_trim = false;
    QString m_trimLabel = QStringLiteral("...");

    QList<QStringList> m_rows;
    // An entry exists only for a row with an icon, as a null pixmap is removed rather than stored.
    QMap<int, QPixmap> m_icons;
    QMap<int, bool> m_marks;
    // Derived by relayout(), like m_columnWidths; a value written elsewhere would be lost at the
    // next resize.
    int m_visibleCount = 0;
    QList<int> m_widthHints;
    QList<int> m_columnWidths;
    // The list does not own the bar. QPointer turns null when the bar is deleted, and the view
    // then starts at row 0 again.
    QPointer<QAbstractSlider> m_scrollBar;
};
