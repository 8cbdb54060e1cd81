/*
 * Steps a bounded value by button, wheel or key and keeps it in line with a memory cell. Each step
 * changes the slider, whose valueChanged runs updateValue() to write the cell; a change of the
 * cell comes back through paramUpdate(). What is drawn depends on two flags, not on the value:
 * checkUpdate() copies them from the real buttons, while showPressed() sets them for a moment
 * until the timer calls checkUpdate() again.
 */
#include "controls/CSpinButton.h"

#include "controls/COnOffButton.h"
#include "controls/SliderBinding.h"
#include "controls/SpriteCell.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

namespace {

// How long a wheel or key step shows its half pressed.
constexpr int PressedLookMs = 100;

// The halves take the pointer and repeat; they draw nothing (the spin
// button draws both), so switching one off at the end of the range
// repaints nothing either.
COnOffButton *makeStepButton(QWidget *parent)
{
    auto *button = new COnOffButton(parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setUpdatesEnabled(false);
    return button;
}

} // namespace

CSpinButton::CSpinButton(QWidget *parent)
    : QAbstractSlider(parent)
    , DoubleBuffer(this)
    , m_upper(makeStepButton(this))
    , m_lower(makeStepButton(this))
    , m_timer(new QTimer(this))
{
    setFocusPolicy(Qt::ClickFocus);
    m_timer->setSingleShot(true);
    layoutButtons(width(), height());
    // The toolkit's slider starts at 0 in a range of 0 to 99, so at first only the upper half is
    // enabled.
    enableButtons();
    connect(this, &QAbstractSlider::valueChanged, this, &CSpinButton::updateValue);
    connect(m_upper, &QAbstractButton::pressed, this, &CSpinButton::checkUpdate);
    connect(m_upper, &QAbstractButton::released, this, &CSpinButton::checkUpdate);
    connect(m_upper, &QAbstractButton::clicked, this, &CSpinButton::stepUp);
    connect(m_lower, &QAbstractButton::pressed, this, &CSpinButton::checkUpdate);
    connect(m_lower, &QAbstractButton::released, this, &CSpinButton::checkUpdate);
    connect(m_lower, &QAbstractButton::clicked, this, &CSpinButton::stepDown);
    connect(m_timer, &QTimer::timeout, this, &CSpinButton::checkUpdate);
}

CSpinButton::~CSpinButton() = default;

void CSpinButton::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    invalidate();
}

void CSpinButton::setCombinedImage(const QPixmap &image)
{
    m_combinedImage.setPixmap(image);
    invalidate();
}

void CSpinButton::setCombinedImageFile(const QString &fileName)
{
    m_combinedImage.setFileName(fileName);
    invalidate();
}

void CSpinButton::setImageCategories(int categories)
{
    // Zero or a negative count is taken as one category.
    m_imageCategories = qMax(1, categories);
    invalidate();
}

void CSpinButton::connectMemory()
{
    // The proxy connects first, because the range and value taken next are those of the connected
    // cell.
    MemProxy::connectMemory();
    SliderBinding::takeRangeAndValue(this, *this);
}

QSize CSpinButton::sizeHint() const
{
    return QSize(16, 16);
}

QSize CSpinButton::minimumSizeHint() const
{
    return QSize(0, 0);
}

void CSpinButton::checkUpdate()
{
    // The real button state replaces the timed look from here on, so a pending timeout has nothing
    // left to do.
    m_timer->stop();
    const bool upper = m_upper->isDown();
    const bool lower = m_lower->isDown();
    // While a half is held, auto-repeat emits released and pressed again with isDown() still true;
    // this test keeps those from repainting.
    if (upper == m_upperShown && lower == m_lowerShown)
        return;
    m_upperShown = upper;
    m_lowerShown = lower;
    invalidate();
}

bool CSpinButton::event(QEvent *event)
{
    return handleEvent(event) || QWidget::event(event);
}

void CSpinButton::showPressed(bool upper)
{
    m_upperShown = upper;
    m_lowerShown = !upper;
    invalidate();
    // Starting a running timer restarts it, so a quick series of steps keeps the half pressed
    // until 100 ms after the last one.
    m_timer->start(PressedLookMs);
}

void CSpinButton::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (!rect().contains(event->position().toPoint()))
        return;
    const int delta = SliderBinding::wheelDelta(event);
    const bool inverted = invertedControls();
    // With inverted controls a wheel turn up lowers the value, so it needs room above the minimum
    // instead. In a range of 0 to 10 at value 10, an inverted turn up passes (10 > 0) and steps
    // down, while a normal one neither steps nor shows a pressed half.
    if (delta > 0 && (inverted ? value() > minimum() : value() < maximum())) {
        showPressed(true);
        stepUp();
    } else if (delta < 0 && (inverted ? value() < maximum() : value() > minimum())) {
        showPressed(false);
        stepDown();
    }
}

void CSpinButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        // Tested before the base class moves the value: the step from 1 to a minimum of 0 still
        // shows its half pressed, but a key at the minimum shows nothing.
        if (value() > minimum())
            showPressed(false);
        break;
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
        if (value() < maximum())
            showPressed(true);
        break;
    default:
        break;
    }
    QAbstractSlider::keyPressEvent(event);
}

void CSpinButton::resizeEvent(QResizeEvent *)
{
    layoutButtons(width(), height());
}

void CSpinButton::layoutButtons(int width, int height)
{
    m_upper->setGeometry(0, 0, width, height / 2);
    // The lower half takes the odd pixel, so no gap is left: a height of 17 gives 8 above and 9
    // below.
    m_lower->setGeometry(0, height / 2, width, height - height / 2);
}

// The face shows only which half is pressed, never the value: a new value
// or range switches the arrows at the ends of the range and repaints nothing.
void CSpinButton::sliderChange(SliderChange change)
{
    if (change == SliderRangeChange || change == SliderValueChange)
        enableButtons();
    else
        QAbstractSlider::sliderChange(change);
}

void CSpinButton::enableButtons()
{
    // When minimum and maximum are equal, both halves are off.
    m_upper->setEnabled(value() < maximum());
    m_lower->setEnabled(value() > minimum());
}

void CSpinButton::paint(QPainter *painter)
{
    // The lower half wins if both flags are set.
    const int row = m_lowerShown ? 2 : m_upperShown ? 1 : 0;
    SpriteCell::draw(painter, m_combinedImage.pixmap(), m_imageCategories, 3, row, m_alignment, size());
}

void CSpinButton::paramUpdate()
{
    // The slider limits the value to its range and emits valueChanged only for a real change,
    // which ends the round trip through updateValue().
    if (isActive())
        setValue(MemProxy::value());
}

void CSpinButton::updateValue()
{
    MemProxy::setValue(value());
}

void CSpinButton::stepUp()
{
    // Up means the upper half or a wheel turn up, not a higher value: inverted controls swap the
    // two actions.
    triggerAction(invertedControls() ? SliderSingleStepSub : SliderSingleStepAdd);
}

void CSpinButton::stepDown()
{
    triggerAction(invertedControls() ? SliderSingleStepAdd : SliderSingleStepSub);
}
