/*
 * Keeps a checkable button and a two-valued memory cell in step. A change of the button goes to
 * the cell through checkUpdate(), a change of the cell to the button through paramUpdate(), and
 * m_face draws the result. Both directions act only on a difference, which stops a change from
 * going round in circles.
 */
#include "controls/COnOffButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

} // namespace

COnOffButton::COnOffButton(QWidget *parent)
    : QPushButton(parent)
    , DoubleBuffer(this)
{
    setFocusPolicy(Qt::ClickFocus);
    m_face.track(this);
}

COnOffButton::~COnOffButton() = default;

// While the button is on, the new number is written at once; otherwise the cell would hold the
// former one until the next toggle.
void COnOffButton::setOnValue(int value)
{
    m_onValue = value;
    if (isChecked())
        MemProxy::setValue(value);
}

void COnOffButton::setOffValue(int value)
{
    m_offValue = value;
    if (!isChecked())
        MemProxy::setValue(value);
}

void COnOffButton::connectMemory()
{
    connectAndUpdate();
}

void COnOffButton::checkUpdate()
{
    const bool checked = isChecked();
    if (!m_face.takeState(isDown(), checked))
        return;
    if (isActive()) {
        const int wanted = checked ? m_onValue : m_offValue;
        // After paramUpdate() has set the state, the cell already holds this number, so it is not
        // written back.
        if (wanted != MemProxy::value())
            MemProxy::setValue(wanted);
    }
    invalidate();
}

bool COnOffButton::event(QEvent *event)
{
    return handleEvent(event) || QWidget::event(event);
}

bool COnOffButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void COnOffButton::mousePressEvent(QMouseEvent *event)
{
    if (isCheckable() && event->button() == Qt::LeftButton) {
        if (m_onStateTrigger == buttonPush && !isChecked())
            click();
        if (m_offStateTrigger == buttonPush && isChecked())
            click();
    }
    QAbstractButton::mousePressEvent(event);
}

// Arrow keys neither move the focus between buttons nor reach the window.
void COnOffButton::keyPressEvent(QKeyEvent *event)
{
    if (isArrowKey(event->key())) {
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void COnOffButton::keyReleaseEvent(QKeyEvent *event)
{
    if (isArrowKey(event->key())) {
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void COnOffButton::paint(QPainter *painter)
{
    m_face.draw(painter, isDown(), isChecked(), size());
}

void COnOffButton::paramUpdate()
{
    if (!isActive() || !isCheckable())
        return;
    // A cell value that is neither onValue nor offValue leaves the button as it is.
    const int cell = MemProxy::value();
    if (cell == m_onValue && !isChecked())
        setChecked(true);
    else if (cell == m_offValue && isChecked())
        setChecked(false);
}
