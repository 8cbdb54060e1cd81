#include "controls/CPopupList.h"

#include "controls/CPopupListWidget.h"
#include "controls/PopupPlacement.h"

#include <QApplication>
#include <QEventLoop>
#include <QListWidgetItem>

CPopupList::CPopupList(QWidget *parent)
    : QWidget(parent, Qt::Popup)
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(150, 250);
    m_list = new CPopupListWidget(this);
    // The list must not inherit the skinned font of the window it opens over.
    m_list->setStyle(QApplication::style());
    m_list->setPalette(QApplication::palette());
    m_list->setFont(QApplication::font());
}

CPopupList::~CPopupList()
{
    // Deleted while exec() waits (its page went away): the toolkit hides a
    // widget being destroyed without calling our hideEvent, so end the loop here.
    if (m_loop)
        m_loop->exit();
}

QSize CPopupList::sizeHint() const
{
    return QSize(150, 250);
}

QSize CPopupList::minimumSizeHint() const
{
    return QSize(0, 0);
}

void CPopupList::resizeEvent(QResizeEvent *)
{
    if (m_list)
        m_list->setGeometry(0, 0, width(), height());
}

void CPopupList::hideEvent(QHideEvent *)
{
    if (m_loop)
        m_loop->exit();
}

QListWidgetItem *CPopupList::exec(const QRect &anchor)
{
    QEventLoop loop;
    m_loop = &loop;
    showAt(PopupPlacement::besideAnchor(anchor, size()));

    QPointer<CPopupList> self(this);
    loop.exec();
    if (!self)
        return nullptr;
    m_loop = nullptr;
    QListWidgetItem *chosen = m_chosen;
    // A choice only hides the popup; closing it now deletes it (deferred) as
    // a dismissal does, yet leaves the item valid while the caller uses it.
    close();
    return chosen;
}

void CPopupList::showAt(const QPoint &point)
{
    move(PopupPlacement::atPoint(point, size()));
    if (m_list) {
        if (!m_list->currentItem() && m_list->count() > 0)
            m_list->setCurrentRow(0);
        m_list->setGeometry(0, 0, width(), height());
        m_list->setFocus(Qt::OtherFocusReason);
    }
    m_chosen = nullptr;
    show();
}

void CPopupList::choose(QListWidgetItem *item)
{
    m_chosen = item;
    hide();
}
