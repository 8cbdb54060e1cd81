#pragma once

#include <QPointer>
#include <QWidget>

class CPopupListWidget;
class QEventLoop;
class QListWidgetItem;

// A popup window holding a flat list; exec() opens it next to an anchor and
// returns the entry the user chose, or null when the popup was dismissed.
// The popup deletes itself once it is closed: callers keep no pointer to it
// and use the returned item at once.
class CPopupList : public QWidget
{
    Q_OBJECT

public:
    explicit CPopupList(QWidget *parent = nullptr);
    ~CPopupList() override;

    // The inner list, to be filled by the caller; null once it is gone.
    CPopupListWidget *listWidget() const { return m_list; }

    // Opens the popup beside the anchor (global coordinates) and runs a local
    // event loop until it hides.
    QListWidgetItem *exec(const QRect &anchor);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class CPopupListWidget;
    void showAt(const QPoint &point);
    void choose(QListWidgetItem *item);

    QPointer<CPopupListWidget> m_list;
    QEventLoop *m_loop = nullptr;
    QListWidgetItem *m_chosen = nullptr;
};
