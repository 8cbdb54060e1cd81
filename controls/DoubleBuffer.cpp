#include "controls/DoubleBuffer.h"

#include "controls/SkinFonts.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

DoubleBuffer::DoubleBuffer(QWidget *owner)
    : m_owner(owner)
{
}

DoubleBuffer::~DoubleBuffer() = default;

void DoubleBuffer::invalidate()
{
    if (!m_polished)
        return;
    m_dirty = true;
    m_owner->update();
}

void DoubleBuffer::render()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    const QPixmap ready = readyFace();
    if (!ready.isNull() && ready.size() == m_owner->size() && ready.devicePixelRatio() == 1) {
        m_cache = ready;
        return;
    }
    m_cache = QPixmap(m_owner->width(), m_owner->height());
    // A widget not yet laid out has no area: nothing to draw until it has.
    if (!m_cache.isNull()) {
        m_cache.fill(Qt::transparent);
        QPainter painter(&m_cache);
        painter.setPen(m_owner->palette().color(m_owner->foregroundRole()));
        painter.setBackground(m_owner->palette().brush(m_owner->backgroundRole()));
        // Skin text is drawn aliased whatever the font asks for.
        painter.setFont(SkinFonts::drawn(m_owner->font()));
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        paint(&painter);
    }
}

bool DoubleBuffer::handleEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        render();
        QPainter painter(m_owner);
        painter.drawPixmap(0, 0, m_cache);
        return true;
    }
    case QEvent::Show:
        render();
        return false;
    case QEvent::Polish:
        // The application style never polishes these widgets: their look is
        // entirely their own images. The face is drawn when the widget is
        // first shown or painted, not here: a window polishes every widget
        // it holds, hidden pages and panels too, and drawing theirs would
        // only fill memory at start.
        m_polished = true;
        return true;
    default:
        return false;
    }
}
