#pragma once

#include <QListWidget>

class CPopupList;

// The list inside a CPopupList: a left click on a selected entry, or Return
// on the one selected entry, chooses it. The application style recognises it
// by its object name.
class CPopupListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit CPopupListWidget(CPopupList *popup);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    CPopupList *m_popup;
    // Set by a left press inside the list, so that the release of the press
    // that opened the popup chooses nothing.
    bool m_pressed = false;
};
