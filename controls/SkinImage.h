#pragma once

#include <QPixmap>
#include <QString>

// A skin image named by its file, read when it is first drawn. A form names
// the images of every widget it holds, and a page or panel that is not shown
// yet needs none of them: reading them all at once made the start wait for
// pictures nobody saw. Widgets also take ready pixmaps, built in code.
class SkinImage
{
public:
    QString fileName() const { return m_fileName; }
    // Names the image; it is read when pixmap() is first asked for.
    void setFileName(const QString &fileName);
    // A ready image, which takes the place of a named one.
    void setPixmap(const QPixmap &pixmap);
    // The image, read now if it has not been yet; null when the file
    // cannot be read as PNG.
    const QPixmap &pixmap() const;

    // Reads a PNG file (or resource) once and shares it between everyone who
    // names it, through the toolkit's pixmap cache. The reader is told the
    // format, so that it does not load every image plug-in on the system to
    // ask each whether it reads PNG as well.
    static QPixmap read(const QString &fileName);

private:
    QString m_fileName;
    mutable QPixmap m_pixmap;
    mutable bool m_read = true;
};
