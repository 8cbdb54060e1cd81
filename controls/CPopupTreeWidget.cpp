/*
 * Picks a leaf of the tree by left click or by Return or Enter and hands it to the popup's
 * choose(), which stores it and hides, ending exec(); the handlers let QTreeWidget update
 * selection and branches first.
 */
#include "controls/CPopupTreeWidget.h"

#include "controls/CPopupTree.h"

#include <QKeyEvent>
#include <QMouseEvent>

CPopupTreeWidget::CPopupTreeWidget(CPopupTree *popup)
    : QTreeWidget(popup)
    , m_popup(popup)
{
    setObjectName(QStringLiteral("CPopupTreeWidget"));
}

void CPopupTreeWidget::mousePressEvent(QMouseEvent *event)
{
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void CPopupTreeWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    // A click on a branch only opens or closes it.
    QTreeWidgetItem *item = itemAt(event->position().toPoint());
    if (item && item->isSelected() && item->childCount() == 0)
        m_popup->choose(item);
}

void CPopupTreeWidget::keyPressEvent(QKeyEvent *event)
{
    QTreeWidget::keyPressEvent(event);
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return;
    const QList<QTreeWidgetItem *> selected = selectedItems();
    // With a branch selected, Return reaches only the base class and the popup stays open.
    if (selected.size() == 1 && selected.first()->childCount() == 0)
        m_popup->choose(selected.first());
}

void CPopupTreeWidget::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    // A resize of the view must not leave the column narrower than its longest visible entry.
    resizeColumnToContents(0);
}
