#pragma once

#include <QIcon>
#include <QIconEngine>

#include <functional>

// An icon made when it is first drawn or measured. The style's standard
// icons are read from image files, and the first such read loads every image
// plug-in on the system to ask what the file is: a menu bar asks for the
// icon of its overflow button when it is made, a button that shows only
// when the menus do not fit. Asking whether the icon is null makes it.
class DeferredIconEngine : public QIconEngine
{
public:
    using Make = std::function<QIcon()>;

    static QIcon icon(Make make);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QIconEngine *clone() const override;

private:
    explicit DeferredIconEngine(Make make) : m_make(std::move(make)) {}
    const QIcon &made();

    Make m_make;
    QIcon m_icon;
    bool m_made = false;
};
