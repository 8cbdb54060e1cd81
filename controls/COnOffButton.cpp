#include "controls/COnOffButton.h"

#include "controls/SpriteCell.h"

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
    m_lastDown = isDown();
    m_lastChecked = isChecked();
    connect(this, &QAbstractButton::pressed, this, &COnOffButton::checkUpdate, Qt::DirectConnection);
    connect(this, &QAbstractButton::released, this, &COnOffButton::checkUpdate, Qt::DirectConnection);
    connect(this, &QAbstractButton::toggled, this, &COnOffButton::checkUpdate, Qt::DirectConnection);
}

COnOffButton::~COnOffButton() = default;

void COnOffButton::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    invalidate();
}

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

void COnOffButton::setCombinedImage(const QPixmap &image)
{
    m_combinedImage = image;
    invalidate();
}

void COnOffButton::setHasDownImage(bool has)
{
    m_hasDownImage = has;
    invalidate();
}

void COnOffButton::setImageCategories(int categories)
{
    m_imageCategories = qMax(1, categories);
    invalidate();
}

void COnOffButton::connectMemory()
{
    connectAndUpdate();
}

void COnOffButton::checkUpdate()
{
    const bool down = isDown();
    const bool checked = isChecked();
    if (down == m_lastDown && checked == m_lastChecked)
        return;
    m_lastDown = down;
    m_lastChecked = checked;
    if (isActive()) {
        const int wanted = checked ? m_onValue : m_offValue;
        if (wanted != MemProxy::value())
            MemProxy::setValue(wanted);
    }
    invalidate();
}

bool COnOffButton::event(QEvent *event)
{
    return handleEvent(event) || QWidget::event(event);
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
    const int row = (m_hasDownImage && isDown()) ? 2 : (isChecked() || isDown()) ? 1 : 0;
    SpriteCell::draw(painter, m_combinedImage, m_imageCategories, m_hasDownImage ? 3 : 2, row,
                     m_alignment, size());
}

void COnOffButton::paramUpdate()
{
    if (!isActive() || !isCheckable())
        return;
    const int cell = MemProxy::value();
    if (cell == m_onValue && !isChecked())
        setChecked(true);
    else if (cell == m_offValue && isChecked())
        setChecked(false);
}
