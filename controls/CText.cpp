/*
 * Draws one string through the paint cache: the setters store their value and invalidate, and
 * paint() uses whatever text and alignment are set by then.
 */
#include "controls/CText.h"

#include <QPainter>

CText::CText(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , DoubleBuffer(this)
{
    setFocusPolicy(Qt::ClickFocus);
}

CText::~CText() = default;

void CText::setText(const QString &text)
{
    m_text = text;
    invalidate();
}

void CText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    invalidate();
}

QSize CText::sizeHint() const
{
    return QSize(100, 20);
}

QSize CText::minimumSizeHint() const
{
    return QSize(0, 0);
}

bool CText::event(QEvent *event)
{
    // An event that handleEvent() takes does not go on to QWidget.
    return handleEvent(event) || QWidget::event(event);
}

void CText::paint(QPainter *painter)
{
    painter->setPen(palette().color(QPalette::Text));
    painter->drawText(rect(), int(m_alignment), m_text);
}
