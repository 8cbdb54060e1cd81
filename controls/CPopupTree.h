#pragma once

#include <QPointer>
#include <QWidget>

class CPopupTreeWidget;
class QEventLoop;
class QTreeWidgetItem;

// A popup window holding a one-column tree whose leaves are the choices;
// exec() opens it next to an anchor and returns the chosen leaf, or null when
// the popup was dismissed. The popup deletes itself once it is closed.
class CPopupTree : public QWidget
{
    Q_OBJECT

public:
    explicit CPopupTree(QWidget *parent = nullptr);
    ~CPopupTree() override;

    // The inner tree, to be filled by the caller; null once it is gone.
    CPopupTreeWidget *treeWidget() const { return m_tree; }

    QTreeWidgetItem *exec(const QRect &anchor);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    // Keeps the column as wide as its contents, so that long names scroll
    // instead of being cut.
    void adjustScrollArea();

private:
    friend class CPopupTreeWidget;
    void showAt(const QPoint &point);
    void choose(QTreeWidgetItem *item);

    QPointer<CPopupTreeWidget> m_tree;
    QEventLoop *m_loop = nullptr;
    QTreeWidgetItem *m_chosen = nullptr;
};
