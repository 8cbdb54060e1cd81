/*
 * Shows a slider value as a scaled, formatted number and lets it be dragged, wheeled or typed.
 * Each of these ends in a slider change, whose valueChanged runs updateValue() to write the memory
 * cell and then redraw; changes of the cell enter through paramUpdate(). A drag hides the pointer
 * and puts it back to the middle of the control after every move, so the screen edge cannot stop
 * it. A double click lays a line editor over the text, and acceptEdit() reverses the scaling that
 * displayText() applies.
 */
#include "controls/CTextSlider.h"

#include "controls/CLineEdit.h"
#include "controls/PointerDevice.h"
#include "controls/SliderBinding.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// True when the format takes at most one conversion and that conversion is
// a floating-point one: the format is applied to exactly one double, and any
// other conversion would read an argument that is not there.
bool isNumberFormat(const QString &format)
{
    // "%5.1f%%" passes with one conversion and plain text with none, while "%d", "%f %f" and "%*f"
    // fail.
    const QByteArray f = format.toUtf8();
    int conversions = 0;
    for (int i = 0; i < f.size(); ++i) {
        if (f[i] != '%')
            continue;
        ++i;
        if (i < f.size() && f[i] == '%')
            continue;
        // strchr also finds the null that ends its set, so a null byte in the format has to be
        // excluded separately.
        while (i < f.size() && std::strchr("-+ #0", f[i]) && f[i] != '\0')
            ++i;
        while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])))
            ++i;
        if (i < f.size() && f[i] == '.') {
            ++i;
            while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])))
                ++i;
        }
        // A lone % at the end fails here, and so does a length modifier as in "%lf".
        if (i >= f.size() || !std::strchr("eEfFgGaA", f[i]) || f[i] == '\0')
            return false;
        ++conversions;
    }
    return conversions <= 1;
}

// The slider step one pixel of vertical pointer movement makes.
double stepPerPixel(qint64 range, bool shift)
{
    // Up to a range of 32 the steps are fractions, so ranges of 8, 16 and 32 each take 64 pixels
    // from end to end. From 1000 on a pixel makes 10 steps, or a quarter step with Shift.
    double step;
    if (range <= 8)
        step = 0.125;
    else if (range <= 16)
        step = 0.25;
    else if (range <= 32)
        step = 0.5;
    else
        step = (range < 1000 || shift) ? 1.0 : 10.0;
    return shift ? step * 0.25 : step;
}

int clampToInt(qint64 value)
{
    return int(qBound(qint64(std::numeric_limits<int>::min()), value, qint64(std::numeric_limits<int>::max())));
}

} // namespace

CTextSlider::CTextSlider(QWidget *parent)
    : QAbstractSlider(parent)
    , DoubleBuffer(this)
    , m_editor(new CLineEdit(this))
{
    setFocusPolicy(Qt::ClickFocus);
    m_editMaxLength = m_editor->maxLength();
    m_editor->hide();
    connect(m_editor, &CLineEdit::accepted, this, &CTextSlider::acceptEdit);
    connect(m_editor, &CLineEdit::aborted, this, &CTextSlider::abortEdit);
    connect(this, &QAbstractSlider::valueChanged, this, &CTextSlider::updateValue);
}

CTextSlider::~CTextSlider() = default;

void CTextSlider::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    m_editor->setAlignment(alignment);
    invalidate();
}

void CTextSlider::setFormat(const QString &format)
{
    m_format = format;
    invalidate();
}

void CTextSlider::setOffset(double offset)
{
    m_offset = offset;
    invalidate();
}

void CTextSlider::setMultiplier(double multiplier)
{
    m_multiplier = multiplier;
    invalidate();
}

QString CTextSlider::displayText() const
{
    // Value 5 with multiplier 0.5 and offset 1 is shown as 3.5 by the format "%.1f"; a format that
    // fails the check falls back to a whole number.
    const double shown = value() * m_multiplier + m_offset;
    const QString format = isNumberFormat(m_format) ? m_format : QStringLiteral("%.0f");
    return QString::asprintf(format.toUtf8().constData(), shown);
}

void CTextSlider::connectMemory()
{
    MemProxy::connectMemory();
    SliderBinding::takeRangeAndValue(this, *this);
}

QSize CTextSlider::sizeHint() const
{
    return QSize(64, 16);
}

QSize CTextSlider::minimumSizeHint() const
{
    return QSize(0, 0);
}

bool CTextSlider::event(QEvent *event)
{
    return handleEvent(event) || QWidget::event(event);
}

void CTextSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_remainder = 0;
    m_pressPos = event->globalPosition().toPoint();
    // Moves are measured from this point, the middle of the control in global coordinates; the
    // press position is kept apart for the release.
    m_holdPoint = mapToGlobal(QPoint((width() - 1) / 2, (height() - 1) / 2));
    setCursor(Qt::BlankCursor);
    PointerDevice &pointer = PointerDevice::current();
    if (pointer.pos() != m_holdPoint)
        pointer.setPos(m_holdPoint);
}

void CTextSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint global = event->globalPosition().toPoint();
    // The move that putting the pointer back causes.
    if (global == m_holdPoint)
        return;

    // The range is computed in 64 bits, since maximum minus minimum can exceed an int.
    const double step = stepPerPixel(qint64(maximum()) - minimum(), event->modifiers() & Qt::ShiftModifier);
    const int distance = global.y() - m_holdPoint.y() + m_remainder;
    const int steps = int(distance * step);
    // Pixels that made no full step are carried over. With a range of 8 a step takes 8 pixels: a
    // move of 10 gives one step and leaves 2, so 6 more pixels give the next. The rest is kept in
    // pixels, so it stays valid when Shift changes the step size.
    m_remainder = int(distance - steps / step);

    // Moving up raises the value.
    const int before = value();
    setValue(clampToInt(qint64(before) - steps));
    // The value is compared after the slider has limited it, so dragging on at the end of the
    // range reports no action.
    if (value() != before)
        emit actionTriggered(QAbstractSlider::SliderMove);

    PointerDevice::current().setPos(m_holdPoint);
}

void CTextSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    // Cleared before the pointer jumps back, so that the move this causes is not taken as
    // dragging.
    m_dragging = false;
    PointerDevice &pointer = PointerDevice::current();
    if (pointer.pos() != m_pressPos)
        pointer.setPos(m_pressPos);
    unsetCursor();
}

void CTextSlider::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The toolkit sends a double click in place of the second press, so no drag starts and the
    // release that follows does nothing here.
    if (event->button() != Qt::LeftButton || !m_directEdit)
        return;
    m_editAborted = false;
    m_editor->setGeometry(rect());
    m_editor->setMaxLength(m_editMaxLength);
    // Fractions can only be typed when the shown number can have one.
    const bool fractional = std::trunc(m_offset) != m_offset || std::trunc(m_multiplier) != m_multiplier;
    // The editor lets go of the old validator before it is deleted; the kind needed can differ at
    // each edit, as offset and multiplier may have changed.
    m_editor->setValidator(nullptr);
    delete m_editValidator;
    if (fractional)
        m_editValidator = new QDoubleValidator(m_editor);
    else
        m_editValidator = new QIntValidator(m_editor);
    m_editor->setValidator(m_editValidator);
    m_editor->setAlignment(m_alignment);
    // Editing starts from an empty field; accepting it empty fails the conversion to a number and
    // leaves the value alone.
    m_editor->setText(QString());
    m_editor->selectAll();
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
    invalidate();
}

void CTextSlider::wheelEvent(QWheelEvent *event)
{
    const int delta = SliderBinding::wheelDelta(event);
    const bool inverted = invertedControls();
    if (delta > 0)
        triggerAction(inverted ? SliderSingleStepSub : SliderSingleStepAdd);
    else if (delta < 0)
        triggerAction(inverted ? SliderSingleStepAdd : SliderSingleStepSub);
    event->accept();
}

void CTextSlider::paint(QPainter *painter)
{
    // The editor covers the whole face, so the old number is left out beneath it.
    if (m_editor->isVisible())
        return;
    painter->drawText(rect(), int(m_alignment), displayText());
}

// A new value is drawn by updateValue(), once the value is written to the
// memory and on its way to the keyboard, not before.
void CTextSlider::sliderChange(SliderChange change)
{
    if (change != SliderValueChange)
        QAbstractSlider::sliderChange(change);
}

void CTextSlider::paramUpdate()
{
    // An equal value emits no valueChanged, so it is neither written back nor redrawn.
    if (isActive())
        setValue(MemProxy::value());
}

void CTextSlider::updateValue()
{
    MemProxy::setValue(value());
    invalidate();
}

void CTextSlider::acceptEdit()
{
    if (!m_editAborted) {
        bool ok = false;
        const double number = m_editor->text().toDouble(&ok);
        // Reverses displayText(): with multiplier 0.5 and offset 1, a typed 3.5 gives 5. A
        // multiplier of zero gives an infinity or not-a-number, which the test below turns away.
        const double typed = (number - m_offset) / m_multiplier;
        // A number the slider cannot hold (infinite, not a number) is not
        // taken; a finite one is clamped to the slider's range.
        if (ok && std::isfinite(typed)) {
            // Limited while still a double, because converting one outside the int range is
            // undefined; the fraction is cut toward zero, so 5.4 becomes 5.
            const double limited = qBound(double(std::numeric_limits<int>::min()), std::trunc(typed),
                                          double(std::numeric_limits<int>::max()));
            setValue(int(limited));
            // Sent even when the typed number leaves the value unchanged, unlike the action of a
            // drag.
            emit actionTriggered(QAbstractSlider::SliderNoAction);
        }
    }
    m_editor->hide();
    invalidate();
}

void CTextSlider::abortEdit()
{
    // Set before the editor hides, so that an accepted signal raised by the hiding takes no value;
    // the next double click clears it.
    m_editAborted = true;
    m_editor->hide();
    invalidate();
}
