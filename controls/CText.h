#pragma once

#include "controls/DoubleBuffer.h"

#include <QWidget>

// A skinned label: its text in the widget's font and text colour, drawn
// through the paint cache without antialiasing.
class CText : public QWidget, public DoubleBuffer
{
    Q_OBJECT
    Q_INTERFACES(DoubleBuffer)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)

public:
    explicit CText(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CText() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paint(QPainter *painter) override;

private:
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};
