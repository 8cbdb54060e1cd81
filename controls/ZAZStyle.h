/*
 * Gives the application one style object that serves skinned and native-looking widgets side by
 * side. Qt calls the overrides when a widget is prepared, measured, painted or hit-tested, and
 * isSkinned tells the two groups apart from the widget pointer alone. Painting runs through const
 * methods, so what differs between widgets arrives in the style option, while the members hold
 * what they share. The unpolish overloads are where Qt lets a style take back what polish set,
 * before another style takes over.
 */
#pragma once

#include <QPalette>
#include <QProxyStyle>

// The editor's application style. Menu bars, menus, scroll bars, line editors
// and the two popup widgets (by their object names "CPopupListWidget" and
// "CPopupTreeWidget") get the skin's dark-grey, white and green look; every
// other widget is handed to the platform style the application had when this
// style was made, so that dialogs and message boxes keep their native look.
// Skinned widgets build on the toolkit's plain "Windows" style.
class ZAZStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ZAZStyle();
    ~ZAZStyle() override;

    // True for the widgets this style draws with the skin.
    static bool isSkinned(const QWidget *widget);

    // Changes the palette in place and receives no widget, so an edit here affects the
    // application's palette, native-looking dialogs included.
    void polish(QPalette &palette) override;
    void polish(QApplication *application) override;
    // Qt calls this before a widget is first shown; an object name given after that comes too late
    // for what is done here.
    void polish(QWidget *widget) override;
    void unpolish(QApplication *application) override;
    void unpolish(QWidget *widget) override;

    // No widget comes with this call, so isSkinned cannot be asked, nor in the four overrides that
    // follow.
    QRect itemTextRect(const QFontMetrics &metrics, const QRect &rect, int flags, bool enabled,
                       const QString &text) const override;
    QRect itemPixmapRect(const QRect &rect, int flags, const QPixmap &pixmap) const override;
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
                      const QString &text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    void drawItemPixmap(QPainter *painter, const QRect &rect, int alignment, const QPixmap &pixmap) const override;
    QPalette standardPalette() const override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    // Must agree with subControlRect and the painted parts, or a press on the visible slider could
    // count as a page step.
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                     const QPoint &position, const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    // Option and widget may both be null, so test each before reading it.
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap pixmap, const QStyleOption *option = nullptr,
                           const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap, const QStyleOption *option) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption *option = nullptr,
                      const QWidget *widget = nullptr) const override;

private:
    // Menu fields need a qstyleoption_cast to QStyleOptionMenuItem, which gives null for another
    // option type.
    void drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawMenuBarItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawBranch(const QStyleOption *option, QPainter *painter) const;
    void drawScrollBar(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    // With no widget passed, the bar's size, orientation and range can come only from the option.
    QRect scrollBarRect(const QStyleOptionComplex *option, SubControl subControl) const;

    // A plain pointer, so destroying this member does not delete the style it points to.
    QStyle *m_base;
    // Const drawing code can read the palettes but not alter them.
    QPalette m_popupPalette;
    QPalette m_menuPalette;
};
