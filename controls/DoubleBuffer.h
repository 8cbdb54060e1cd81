#pragma once

#include <QPixmap>
#include <QtPlugin>

class QEvent;
class QPainter;
class QWidget;

// The paint cache of a skinned widget: the widget draws its whole face once
// into an off-screen pixmap, and each paint event only copies that pixmap.
// A widget class inherits it as a second base beside its toolkit base and
// routes its event() through handleEvent():
//
//     bool event(QEvent *e) override { return handleEvent(e) || QWidget::event(e); }
//
// The generic QWidget::event, not the direct toolkit base's: the cache owns
// painting and polishing, while the mouse, key and wheel handlers of the
// toolkit base are still reached through QWidget's dispatch.
class DoubleBuffer
{
public:
    explicit DoubleBuffer(QWidget *owner);
    virtual ~DoubleBuffer();

    DoubleBuffer(const DoubleBuffer &) = delete;
    DoubleBuffer &operator=(const DoubleBuffer &) = delete;

    // Marks the face for redrawing and schedules a repaint. Before the first
    // Polish the widget is still being set up by its form: nothing happens,
    // and the cache, dirty from the start, is drawn when first shown.
    void invalidate();
    // Draws the face again when it is dirty.
    void render();
    // True when the event is consumed.
    bool handleEvent(QEvent *event);

    bool isDirty() const { return m_dirty; }
    bool isPolished() const { return m_polished; }
    const QPixmap &cache() const { return m_cache; }

protected:
    // Draws the widget's whole face; the painter is initialised from the
    // widget (pen, background, font) and draws text without antialiasing.
    virtual void paint(QPainter *painter) = 0;
    // A face that needs no drawing: an image that is the widget's whole
    // face when it has exactly the widget's size. The cache then shares it
    // instead of drawing a copy of it into memory of its own.
    virtual QPixmap readyFace() const { return QPixmap(); }

private:
    QWidget *m_owner;
    bool m_dirty = true;
    bool m_polished = false;
    QPixmap m_cache;
};

// Lets the meta-object system cast a widget to its cache by the name "DoubleBuffer".
Q_DECLARE_INTERFACE(DoubleBuffer, "DoubleBuffer")
