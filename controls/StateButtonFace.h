#pragma once

#include "controls/SkinImage.h"

#include <QAbstractButton>
#include <QPixmap>

class DoubleBuffer;
class QPainter;

// The look and state tracking the kit's two-state buttons share: one combined
// image whose rows are the states (normal, on, and pressed when
// hasDownImage) and whose columns are image categories, and the state drawn
// last, so that a button writes and redraws only when pressed or checked has
// really changed. Each setter redraws the button's paint cache.
class StateButtonFace
{
public:
    explicit StateButtonFace(DoubleBuffer *cache)
        : m_cache(cache)
    {
    }

    // Calls the button's checkUpdate() on every press, release and toggle,
    // before anything else hears of it.
    template <class Button>
    void track(Button *button)
    {
        takeState(button->isDown(), button->isChecked());
        QObject::connect(button, &QAbstractButton::pressed, button, &Button::checkUpdate, Qt::DirectConnection);
        QObject::connect(button, &QAbstractButton::released, button, &Button::checkUpdate, Qt::DirectConnection);
        QObject::connect(button, &QAbstractButton::toggled, button, &Button::checkUpdate, Qt::DirectConnection);
    }

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    QPixmap combinedImage() const { return m_combinedImage.pixmap(); }
    void setCombinedImage(const QPixmap &image);
    QString combinedImageFile() const { return m_combinedImage.fileName(); }
    void setCombinedImageFile(const QString &fileName);
    bool hasDownImage() const { return m_hasDownImage; }
    void setHasDownImage(bool has);
    int imageCategories() const { return m_imageCategories; }
    // At least one category.
    void setImageCategories(int categories);

    // Remembers the state; false when it is the one remembered already.
    bool takeState(bool down, bool checked);
    void draw(QPainter *painter, bool down, bool checked, const QSize &size) const;

private:
    DoubleBuffer *m_cache;
    Qt::Alignment m_alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    SkinImage m_combinedImage;
    bool m_hasDownImage = true;
    int m_imageCategories = 1;
    bool m_lastDown = false;
    bool m_lastChecked = false;
};
