/*
 * Chooses which row of a button's combined image to paint and invalidates the button's paint cache
 * whenever a setter changes the look.
 */
#include "controls/StateButtonFace.h"

#include "controls/DoubleBuffer.h"
#include "controls/SpriteCell.h"

void StateButtonFace::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    m_cache->invalidate();
}

void StateButtonFace::setCombinedImage(const QPixmap &image)
{
    m_combinedImage.setPixmap(image);
    m_cache->invalidate();
}

void StateButtonFace::setCombinedImageFile(const QString &fileName)
{
    m_combinedImage.setFileName(fileName);
    m_cache->invalidate();
}

void StateButtonFace::setHasDownImage(bool has)
{
    m_hasDownImage = has;
    m_cache->invalidate();
}

void StateButtonFace::setImageCategories(int categories)
{
    m_imageCategories = qMax(1, categories);
    m_cache->invalidate();
}

// The first state differs from the remembered one only if pressed or checked, since both start
// false.
bool StateButtonFace::takeState(bool down, bool checked)
{
    if (down == m_lastDown && checked == m_lastChecked)
        return false;
    m_lastDown = down;
    m_lastChecked = checked;
    return true;
}

void StateButtonFace::draw(QPainter *painter, bool down, bool checked, const QSize &size) const
{
    // Pressed outranks checked when a pressed row exists; without one it borrows the on row, so
    // down gives 2 of three rows or 1 of two.
    const int row = (m_hasDownImage && down) ? 2 : (checked || down) ? 1 : 0;
    SpriteCell::draw(painter, m_combinedImage.pixmap(), m_imageCategories, m_hasDownImage ? 3 : 2, row, m_alignment,
                     size);
}
