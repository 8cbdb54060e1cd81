#pragma once

#include "controls/BoundControl.h"
#include "controls/DoubleBuffer.h"
#include "controls/SkinImage.h"

#include <QAbstractSlider>
#include <QPixmap>

class COnOffButton;
class QTimer;

// A skinned up/down stepper drawn from one combined image of three rows
// (normal, upper half pressed, lower half pressed). Two invisible step
// buttons cover its halves; the wheel and the keys step too, showing the
// half they move pressed for a moment. Bound, it takes range and value from
// its cell and writes every change back.
class CSpinButton : public QAbstractSlider, public DoubleBuffer, public MemProxy
{
    Q_OBJECT
    Q_INTERFACES(DoubleBuffer MemProxy)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setCombinedImage)
    Q_PROPERTY(QString combinedImageFile READ combinedImageFile WRITE setCombinedImageFile)
    Q_PROPERTY(int imageCategories READ imageCategories WRITE setImageCategories)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)

public:
    explicit CSpinButton(QWidget *parent = nullptr);
    ~CSpinButton() override;

    // The slider's own value and range; the cell's are MemProxy's.
    using QAbstractSlider::maximum;
    using QAbstractSlider::minimum;
    using QAbstractSlider::setValue;
    using QAbstractSlider::value;

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    QPixmap combinedImage() const { return m_combinedImage.pixmap(); }
    QString combinedImageFile() const { return m_combinedImage.fileName(); }
    void setCombinedImageFile(const QString &fileName);
    void setCombinedImage(const QPixmap &image);
    int imageCategories() const { return m_imageCategories; }
    void setImageCategories(int categories);

    COnOffButton *upperButton() const { return m_upper; }
    COnOffButton *lowerButton() const { return m_lower; }
    bool isUpperShownPressed() const { return m_upperShown; }
    bool isLowerShownPressed() const { return m_lowerShown; }

    void connectMemory() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected slots:
    void checkUpdate();

protected:
    bool event(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void sliderChange(SliderChange change) override;
    void paint(QPainter *painter) override;
    void paramUpdate() override;

private slots:
    void updateValue();
    void stepDown();
    void stepUp();

private:
    void layoutButtons(int width, int height);
    void enableButtons();
    // Shows one half pressed until the timer runs out.
    void showPressed(bool upper);

    Qt::Alignment m_alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    SkinImage m_combinedImage;
    int m_imageCategories = 1;
    COnOffButton *m_upper;
    COnOffButton *m_lower;
    QTimer *m_timer;
    bool m_upperShown = false;
    bool m_lowerShown = false;
};
