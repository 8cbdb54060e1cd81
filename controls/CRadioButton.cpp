#include "controls/CRadioButton.h"

#include "controls/SpriteCell.h"

#include <QMouseEvent>

CRadioButton::CRadioButton(QWidget *parent)
    : QRadioButton(parent)
    , DoubleBuffer(this)
{
    setFocusPolicy(Qt::ClickFocus);
    m_lastDown = isDown();
    m_lastChecked = isChecked();
    connect(this, &QAbstractButton::pressed, this, &CRadioButton::checkUpdate, Qt::DirectConnection);
    connect(this, &QAbstractButton::released, this, &CRadioButton::checkUpdate, Qt::DirectConnection);
    connect(this, &QAbstractButton::toggled, this, &CRadioButton::checkUpdate, Qt::DirectConnection);
}

CRadioButton::~CRadioButton() = default;

void CRadioButton::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    invalidate();
}

void CRadioButton::setOnValue(int value)
{
    m_onValue = value;
    if (isChecked())
        MemProxy::setValue(value);
}

void CRadioButton::setCombinedImage(const QPixmap &image)
{
    m_combinedImage = image;
    invalidate();
}

void CRadioButton::setHasDownImage(bool has)
{
    m_hasDownImage = has;
    invalidate();
}

void CRadioButton::setImageCategories(int categories)
{
    m_imageCategories = qMax(1, categories);
    invalidate();
}

void CRadioButton::connectMemory()
{
    connectAndUpdate();
}

void CRadioButton::checkUpdate()
{
    const bool down = isDown();
    const bool checked = isChecked();
    if (down == m_lastDown && checked == m_lastChecked)
        return;
    m_lastDown = down;
    m_lastChecked = checked;
    // An unchecked radio button writes nothing: the sibling that took over
    // writes its own value.
    if (isActive() && checked && m_onValue != MemProxy::value())
        MemProxy::setValue(m_onValue);
    invalidate();
}

bool CRadioButton::event(QEvent *event)
{
    return handleEvent(event) || QWidget::event(event);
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
    const int row = (m_hasDownImage && isDown()) ? 2 : (isChecked() || isDown()) ? 1 : 0;
    SpriteCell::draw(painter, m_combinedImage, m_imageCategories, m_hasDownImage ? 3 : 2, row,
                     m_alignment, size());
}

void CRadioButton::paramUpdate()
{
    if (!isActive() || !isCheckable())
        return;
    if (MemProxy::value() == m_onValue && !isChecked())
        setChecked(true);
}
