/*
 * Ties the checked state of a radio button to one value of a memory cell. A change of state
 * reaches checkUpdate(), which writes the button's value and repaints. A change of the cell
 * reaches paramUpdate(), which checks the button if the value is its own.
 */
#include "controls/CRadioButton.h"

#include <QMouseEvent>

CRadioButton::CRadioButton(QWidget *parent)
    : QRadioButton(parent)
    , DoubleBuffer(this)
{
    setFocusPolicy(Qt::ClickFocus);
    m_face.track(this);
}

CRadioButton::~CRadioButton() = default;

void CRadioButton::setOnValue(int value)
{
    m_onValue = value;
    // A checked button stands for the cell's value, so the cell follows the new number at once.
    if (isChecked())
        MemProxy::setValue(value);
}

void CRadioButton::connectMemory()
{
    connectAndUpdate();
}

void CRadioButton::checkUpdate()
{
    const bool checked = isChecked();
    if (!m_face.takeState(isDown(), checked))
        return;
    // An unchecked radio button writes nothing: the sibling that took over
    // writes its own value.
    if (isActive() && checked && m_onValue != MemProxy::value())
        MemProxy::setValue(m_onValue);
    invalidate();
}

void CRadioButton::choose()
{
    if (!isChecked())
        click();
}

bool CRadioButton::event(QEvent *event)
{
    return handleEvent(event) || QWidget::event(event);
}

bool CRadioButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void CRadioButton::mousePressEvent(QMouseEvent *event)
{
    if (isCheckable() && event->button() == Qt::LeftButton && m_radioStateTrigger == buttonPush
        && !isChecked())
        click();
    QAbstractButton::mousePressEvent(event);
}

void CRadioButton::paint(QPainter *painter)
{
    m_face.draw(painter, isDown(), isChecked(), size());
}

void CRadioButton::paramUpdate()
{
    if (!isActive() || !isCheckable())
        return;
    // Another value unchecks nothing here: in an exclusive group the sibling that matches it does
    // so by becoming checked.
    if (MemProxy::value() == m_onValue && !isChecked())
        setChecked(true);
}
