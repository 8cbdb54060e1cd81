#include "controls/CFrame.h"

#include <QPainter>

CFrame::CFrame(QWidget *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , DoubleBuffer(this)
{
    setFocusPolicy(Qt::ClickFocus);
}

CFrame::~CFrame() = default;

void CFrame::setBackgroundPixmap(const QPixmap &pixmap)
{
    m_backgroundPixmap = pixmap;
    invalidate();
}

QSize CFrame::sizeHint() const
{
    return QSize(100, 100);
}

QSize CFrame::minimumSizeHint() const
{
    return QSize(0, 0);
}

bool CFrame::event(QEvent *event)
{
    return handleEvent(event) || QWidget::event(event);
}

void CFrame::paint(QPainter *painter)
{
    if (!m_backgroundPixmap.isNull())
        painter->drawPixmap(0, 0, m_backgroundPixmap);
}
