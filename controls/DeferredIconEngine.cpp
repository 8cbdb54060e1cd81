/*
 * Holds a function that makes an icon and runs it on the first query; drawing, size and null
 * queries go through made() and are then answered by the stored icon.
 */
#include "controls/DeferredIconEngine.h"

#include <QPainter>

QIcon DeferredIconEngine::icon(Make make)
{
    return QIcon(new DeferredIconEngine(std::move(make)));
}

const QIcon &DeferredIconEngine::made()
{
    // A flag and not m_icon.isNull(): a function that returns a null icon would otherwise run
    // again on every query.
    if (!m_made) {
        m_icon = m_make();
        m_made = true;
    }
    return m_icon;
}

void DeferredIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    made().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return made().pixmap(size, mode, state);
}

QPixmap DeferredIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    return made().pixmap(size, scale, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return made().actualSize(size, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return made().availableSizes(mode, state);
}

bool DeferredIconEngine::isNull()
{
    return made().isNull();
}

QIconEngine *DeferredIconEngine::clone() const
{
    // A finished icon is shared with the copy; a copy taken before that runs the function for
    // itself.
    auto *copy = new DeferredIconEngine(m_make);
    copy->m_icon = m_icon;
    copy->m_made = m_made;
    return copy;
}
