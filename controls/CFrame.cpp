/*
 * Keeps one background image and offers it for display through readyFace() or paint(); both
 * setters store the new image before they call invalidate().
 */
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
    m_background.setPixmap(pixmap);
    invalidate();
}

void CFrame::setBackgroundImageFile(const QString &fileName)
{
    m_background.setFileName(fileName);
    invalidate();
}

QSize CFrame::sizeHint() const
{
    return QSize(100, 100);
}

QSize CFrame::minimumSizeHint() const
{
    // Layouts may shrink the frame below its image, which is then cut off, not scaled.
    return QSize(0, 0);
}

bool CFrame::event(QEvent *event)
{
    // QWidget::event() sees only the events for which handleEvent() returned false.
    return handleEvent(event) || QWidget::event(event);
}

void CFrame::paint(QPainter *painter)
{
    const QPixmap &background = m_background.pixmap();
    if (!background.isNull())
        painter->drawPixmap(0, 0, background);
}

QPixmap CFrame::readyFace() const
{
    return m_background.pixmap();
}
