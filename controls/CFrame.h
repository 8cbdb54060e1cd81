#pragma once

#include "controls/DoubleBuffer.h"
#include "controls/SkinImage.h"

#include <QFrame>
#include <QPixmap>

// A frame that shows one background image, unscaled from its top-left
// corner. Every window, page and overlay is one; forms also use bare ones as
// image panels. Where the image is transparent (or absent) the parent shows.
class CFrame : public QFrame, public DoubleBuffer
{
    Q_OBJECT
    Q_INTERFACES(DoubleBuffer)
    Q_PROPERTY(QPixmap backgroundPixmap READ backgroundPixmap WRITE setBackgroundPixmap)
    // Forms name the image by its file: it is read when the frame is first drawn.
    Q_PROPERTY(QString backgroundImageFile READ backgroundImageFile WRITE setBackgroundImageFile)

public:
    explicit CFrame(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CFrame() override;

    QPixmap backgroundPixmap() const { return m_background.pixmap(); }
    void setBackgroundPixmap(const QPixmap &pixmap);
    QString backgroundImageFile() const { return m_background.fileName(); }
    void setBackgroundImageFile(const QString &fileName);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paint(QPainter *painter) override;
    // The background itself, when it fits the frame: then paint() is not
    // called. A subclass that draws more in paint() returns a null pixmap.
    QPixmap readyFace() const override;

private:
    SkinImage m_background;
};
