#include "controls/CPopupTree.h"

#include "controls/CPopupTreeWidget.h"
#include "controls/PopupPlacement.h"

#include <QApplication>
#include <QEventLoop>
#include <QTreeWidgetItem>

CPopupTree::CPopupTree(QWidget *parent)
    : QWidget(parent, Qt::Popup)
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(150, 250);
    m_tree = new CPopupTreeWidget(this);
    // The tree must not inherit the skinned font of the window it opens over.
    m_tree->setStyle(QApplication::style());
    m_tree->setPalette(QApplication::palette());
    m_tree->setFont(QApplication::font());
    m_tree->setColumnCount(1);
    m_tree->setHeaderHidden(true);
    connect(m_tree, &QTreeWidget::itemChanged, this, &CPopupTree::adjustScrollArea);
    connect(m_tree, &QTreeWidget::itemCollapsed, this, &CPopupTree::adjustScrollArea);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &CPopupTree::adjustScrollArea);
}

CPopupTree::~CPopupTree()
{
    // Deleted while exec() waits (its page went away): the toolkit hides a
    // widget being destroyed without calling our hideEvent, so end the loop here.
    if (m_loop)
        m_loop->exit();
}

QSize CPopupTree::sizeHint() const
{
    return QSize(150, 250);
}

QSize CPopupTree::minimumSizeHint() const
{
    return QSize(0, 0);
}

void CPopupTree::resizeEvent(QResizeEvent *)
{
    if (m_tree)
        m_tree->setGeometry(0, 0, width(), height());
}

void CPopupTree::hideEvent(QHideEvent *)
{
    if (m_loop)
        m_loop->exit();
}

void CPopupTree::adjustScrollArea()
{
    if (m_tree)
        m_tree->resizeColumnToContents(0);
}

QTreeWidgetItem *CPopupTree::exec(const QRect &anchor)
{
    QEventLoop loop;
    m_loop = &loop;
    showAt(PopupPlacement::besideAnchor(anchor, size()));

    QPointer<CPopupTree> self(this);
    loop.exec();
    if (!self)
        return nullptr;
    m_loop = nullptr;
    QTreeWidgetItem *chosen = m_chosen;
    // A choice only hides the popup; closing it now deletes it (deferred) as
    // a dismissal does, yet leaves the item valid while the caller uses it.
    close();
    return chosen;
}

void CPopupTree::showAt(const QPoint &point)
{
    move(PopupPlacement::atPoint(point, size()));
    if (m_tree) {
        if (!m_tree->currentItem() && m_tree->topLevelItemCount() > 0)
            m_tree->setCurrentItem(m_tree->topLevelItem(0));
        m_tree->setGeometry(0, 0, width(), height());
        m_tree->setFocus(Qt::OtherFocusReason);
    }
    m_chosen = nullptr;
    show();
}

void CPopupTree::choose(QTreeWidgetItem *item)
{
    m_chosen = item;
    hide();
}
