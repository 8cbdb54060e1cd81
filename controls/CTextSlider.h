#pragma once

#include "controls/BoundControl.h"
#include "controls/DoubleBuffer.h"

#include <QAbstractSlider>
#include <QPoint>

class CLineEdit;
class QValidator;

// An integer control shown as text (value x multiplier + offset, through a
// printf-style format). It is changed by dragging vertically with the
// pointer held hidden in place, by the wheel, by the slider keys, or by
// typing a number into an editor opened with a double click (directEdit).
// Bound, it takes range and value from its cell and writes every change back.
class CTextSlider : public QAbstractSlider, public DoubleBuffer, public MemProxy
{
    Q_OBJECT
    Q_INTERFACES(DoubleBuffer MemProxy)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(QString format READ format WRITE setFormat)
    Q_PROPERTY(double offset READ offset WRITE setOffset)
    Q_PROPERTY(double multiplier READ multiplier WRITE setMultiplier)
    Q_PROPERTY(bool directEdit READ directEdit WRITE setDirectEdit)
    Q_PROPERTY(int editMaxLength READ editMaxLength WRITE setEditMaxLength)
    Q_PROPERTY(QString editInputMask READ editInputMask WRITE setEditInputMask)
    Q_PROPERTY(QString editValidatorRegExp READ editValidatorRegExp WRITE setEditValidatorRegExp)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)

public:
    explicit CTextSlider(QWidget *parent = nullptr);
    ~CTextSlider() override;

    // The slider's own value and range; the cell's are MemProxy's.
    using QAbstractSlider::maximum;
    using QAbstractSlider::minimum;
    using QAbstractSlider::setValue;
    using QAbstractSlider::value;

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    QString format() const { return m_format; }
    // printf-style with at most one floating-point conversion (%f, %e, %g,
    // %a, with flags, width and precision); any other format shows the
    // number as "%.0f" does.
    void setFormat(const QString &format);
    double offset() const { return m_offset; }
    void setOffset(double offset);
    double multiplier() const { return m_multiplier; }
    void setMultiplier(double multiplier);
    bool directEdit() const { return m_directEdit; }
    void setDirectEdit(bool on) { m_directEdit = on; }
    int editMaxLength() const { return m_editMaxLength; }
    void setEditMaxLength(int length) { m_editMaxLength = length; }
    // Kept for the forms that set them; the direct editor takes numbers only.
    QString editInputMask() const { return m_editInputMask; }
    void setEditInputMask(const QString &mask) { m_editInputMask = mask; }
    QString editValidatorRegExp() const { return m_editValidatorRegExp; }
    void setEditValidatorRegExp(const QString &pattern) { m_editValidatorRegExp = pattern; }

    // The text the control shows for its current value.
    QString displayText() const;
    // The direct editor (hidden while not editing).
    CLineEdit *editor() const { return m_editor; }
    bool isDragging() const { return m_dragging; }

    void connectMemory() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void sliderChange(SliderChange change) override;
    void paint(QPainter *painter) override;
    void paramUpdate() override;

private slots:
    void updateValue();
    void acceptEdit();
    void abortEdit();

private:
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString m_format = QStringLiteral("%.0f");
    double m_offset = 0.0;
    double m_multiplier = 1.0;
    bool m_directEdit = false;
    int m_editMaxLength;
    QString m_editInputMask;
    QString m_editValidatorRegExp;

    CLineEdit *m_editor;
    QValidator *m_editValidator = nullptr;
    bool m_editAborted = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    QPoint m_holdPoint;
    int m_remainder = 0;
};
