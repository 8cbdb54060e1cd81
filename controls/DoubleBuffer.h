#pragma once

#include <QPixmap>

class QEvent;
class QPainter;
class QWidget;

// Paint cache of a skinned widget: the widget draws its whole face once into
// an off-screen pixmap, and each paint event only copies that pixmap. A widget
// class inherits it as a second base beside its toolkit base and routes its
// events through handleEvent() first.
class DoubleBuffer
{
public:
    explicit DoubleBuffer(QWidget *owner);
    virtual ~DoubleBuffer();

    DoubleBuffer(const DoubleBuffer &) = delete;
    DoubleBuffer &operator=(const DoubleBuffer &) = delete;

    // Marks the cache dirty and schedules a repaint; does nothing before the
    // owner's first Polish event (forms set properties before the widget is shown).
    void invalidate();
    // Draws the cache again when it is dirty.
    void render();
    // Paint, Show and Polish handling; true when the event is consumed.
    bool handleEvent(QEvent *event);

protected:
    // Draws the widget's whole face.
    virtual void paint(QPainter *painter) = 0;

private:
    QWidget *m_owner;
    bool m_dirty = true;
    bool m_polished = false;
    QPixmap m_cache;
};
