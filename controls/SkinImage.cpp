#include "controls/SkinImage.h"

#include <QFile>
#include <QImageReader>
#include <QPixmapCache>

void SkinImage::setFileName(const QString &fileName)
{
    m_fileName = fileName;
    m_pixmap = QPixmap();
    m_read = fileName.isEmpty();
}

void SkinImage::setPixmap(const QPixmap &pixmap)
{
    m_fileName.clear();
    m_pixmap = pixmap;
    m_read = true;
}

const QPixmap &SkinImage::pixmap() const
{
    if (!m_read) {
        m_pixmap = read(m_fileName);
        m_read = true;
    }
    return m_pixmap;
}

QPixmap SkinImage::read(const QString &fileName)
{
    const QString key = QStringLiteral("qz-skin:") + fileName;
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Opened here: a reader that is told the format does not look for the
    // file first, and would complain about a missing one.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return pixmap;
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    // Handed over whole, so that the pixmap takes the decoded memory and
    // converts it in place instead of copying it.
    pixmap = QPixmap::fromImage(reader.read());
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}
