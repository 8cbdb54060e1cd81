/*
 * Turns a left click or the Return or Enter key into a choice passed to the popup, whose choose()
 * stores the item and hides, which ends the exec() loop; each handler runs QListWidget's own
 * first, so that the selection is up to date when it is read.
 */
#include "controls/CPopupListWidget.h"

#include "controls/CPopupList.h"

#include <QKeyEvent>
#include <QMouseEvent>

CPopupListWidget::CPopupListWidget(CPopupList *popup)
    : QListWidget(popup)
    , m_popup(popup)
{
    setObjectName(QStringLiteral("CPopupListWidget"));
}

void CPopupListWidget::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void CPopupListWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    QListWidgetItem *item = itemAt(event->position().toPoint());
    // A release over empty space has no item and leaves the popup open.
    if (item && item->isSelected())
        m_popup->choose(item);
}

void CPopupListWidget::keyPressEvent(QKeyEvent *event)
{
    QListWidget::keyPressEvent(event);
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return;
    const QList<QListWidgetItem *> selected = selectedItems();
    if (selected.size() == 1)
        m_popup->choose(selected.first());
}
