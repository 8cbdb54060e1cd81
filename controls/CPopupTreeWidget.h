#pragma once

#include <QTreeWidget>

class CPopupTree;

// The tree inside a CPopupTree: a left click on a selected leaf, or Return on
// the one selected leaf, chooses it; branches only open and close. The
// application style recognises it by its object name.
class CPopupTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CPopupTreeWidget(CPopupTree *popup);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    CPopupTree *m_popup;
    bool m_pressed = false;
};
