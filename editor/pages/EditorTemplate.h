#pragma once

#include "controls/CFrame.h"
#include "device/model/MemAddress.h"
#include "editor/pages/DragStart.h"
#include "ui_EditorTemplate.h"

#include <QPoint>

class CSimpleNotifier;
class CoalescedRefresh;
class EditorContext;
class OverlayHost;
class QMimeData;
class memAPI;

// The page on which the user edits the current template of bank 0, the bank
// that mirrors the keyboard. The upper panel shows the eight knobs on the
// keyboard's 2 x 4 grid with a preview of each knob's display; the lower
// panel edits the selected knob. Every value is a memory-bound control, so
// the page only moves the controls to the right template and knob: the
// writes, the edit flag and the sending to the keyboard are the binding's.
//
// The main window reaches the page through the operations below (menus,
// clipboard, page changes); the page asks it for things by its signals.
class EditorTemplate : public CFrame, public Ui_EditorTemplate
{
    Q_OBJECT

public:
    static constexpr int KnobCount = MemAddress::KnobCount;

    // frame: the window whose font the popups take and whose event filter
    // the page's widgets get; overlays: while any is open a knob's Return
    // opens no popup.
    EditorTemplate(EditorContext &context, const OverlayHost &overlays, QWidget *frame);

    // Menu states and commands.
    bool canSaveBank() const;
    bool canSaveBankAs() const;
    bool canCopy() const { return true; }
    bool canPaste() const;
    bool canInitializeTemplate() const { return true; }
    void saveBank();
    void initializeTemplate();
    void copyKnob();
    void pasteKnob();

    // The knob clipboard: one knob of the current template as a small XML
    // document under a MIME type of its own. The caller owns the result.
    QMimeData *knobMimeData(int knob) const;
    // Writes the items the document holds onto that knob of the current
    // template; anything that is not a knob document writes nothing.
    void pasteKnobMimeData(const QMimeData *data, int knob);
    // The knob number the document was copied from; -1 when it names none.
    static int droppedKnobNumber(const QMimeData *data);
    // A knob document dropped onto knob `target`: a copy writes the document
    // onto it, otherwise the knob the document names trades places with it.
    // Only a drag that started on this page may swap.
    void dropKnob(const QMimeData *data, int target, bool copy);

    // The template name an instrument gives when the user typed none: its
    // first 13 characters without one trailing blank.
    static QString automaticTemplateName(const QString &instrument);

    int currentTemplate() const;
    int selectedKnob() const { return m_selectedKnob; }
    int selectedRow() const { return m_selectedRow; }
    int selectedColumn() const { return m_selectedColumn; }
    CFrame *lcdPanel(int knob) const { return m_lcdPanels[knob]; }
    // The knob's display, refreshed first when a change left it stale.
    CText *lcdText(int knob) const;
    CRadioButton *knobButton(int knob) const { return m_knobButtons[knob]; }

signals:
    // What the page can do changed (edit flag): the menus follow.
    void commandsChanged();
    void libraryRequested();
    // The knob context menu's Copy and Paste, run as the Edit menu's.
    void copyRequested();
    void pasteRequested();

public slots:
    void updateDAW();
    void focusKnob();

private slots:
    void selectRemoteCC();
    void selectColumn();
    void toggleRow();
    void selectRow();
    void selectKnob();
    void popupTemplate();
    void popupVSTiName();
    void popupRemoteControlParameter(QWidget *trigger, QPoint offset);
    void popupRemoteControlParameter(QWidget *trigger);
    void popupRemoteControlParameter();
    void popupCCNumberAndDisplayName();
    void updateBankName();
    void updateTemplateNumber();
    void updateVSTiName();
    void updateLCDDisplay();
    void updateRemoteControlParameter();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isOtherHost() const;
    void clickKnobAtCursor();
    void hideRemoteControls();
    void showRemoteControls();
    // Green outline around a knob's display after a copy, a paste or a drop.
    void flashPanel(int knob);
    // The popups open next to their button and hand it the focus back.
    static QRect anchorOf(QWidget *trigger, QPoint offset = QPoint());
    bool knobEvent(int knob, QEvent *event);
    void startKnobDrag(int knob);
    // The knob a drop over knob button `knob` brings, or -1 when the button
    // does not take it.
    int acceptableDrop(int knob, const class QDropEvent *event) const;

    EditorContext &m_context;
    const OverlayHost &m_overlays;
    QWidget *m_frame;
    memAPI *m_api;
    int m_selectedColumn = 0;
    int m_selectedRow = 0;
    int m_selectedKnob = 0;
    DragStart m_dragStart;

    CSimpleNotifier *m_editFlag = nullptr;
    CSimpleNotifier *m_bankName = nullptr;
    CSimpleNotifier *m_templateNameProbe = nullptr;
    CSimpleNotifier *m_controlType = nullptr;
    CSimpleNotifier *m_remoteNumberNotifier = nullptr;
    CSimpleNotifier *m_knobRemoteNumber[KnobCount] = {};
    CSimpleNotifier *m_knobCCNumber[KnobCount] = {};
    CSimpleNotifier *m_knobDisplayName[KnobCount] = {};

    CoalescedRefresh *m_lcdRefresh = nullptr;
    CoalescedRefresh *m_remoteParameterRefresh = nullptr;

    CFrame *m_lcdPanels[KnobCount] = {};
    CText *m_lcdTexts[KnobCount] = {};
    CRadioButton *m_knobButtons[KnobCount] = {};
};
