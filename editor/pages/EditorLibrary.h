#pragma once

#include "controls/CFrame.h"
#include "editor/pages/DragStart.h"
#include "editor/overlays/OverlayHost.h"
#include "ui_EditorLibrary.h"

#include <QList>
#include <QPoint>

class BankRenameField;
class CLineEdit;
class CSimpleNotifier;
class CoalescedRefresh;
class DragScroll;
class EditorContext;
class QAction;
class QDropEvent;
class QMenu;
class QMimeData;
class memAPI;

// The library page: the banks held in memory on the left, the templates of
// the selected bank on the right and a preview of the selected template's
// knobs below. OK opens the selected bank into bank 0, the bank that
// mirrors the keyboard; a double click renames a user bank in place. The
// bank commands of the File menu and the template copy, paste and drag
// work here too.
class EditorLibrary : public CFrame, public Ui_EditorLibrary
{
    Q_OBJECT

public:
    static constexpr int ScrollIntervalMs = 100;

    explicit EditorLibrary(EditorContext &context, QWidget *parent = nullptr);
    ~EditorLibrary() override;

    // After the banks were loaded at start-up.
    void refresh();
    // Rebuilds the bank list, keeping the selection where it can.
    void updateBankList();
    // The bank of the bank list's current row; -1 when none.
    int selectedBank() const;
    // The bank of each row of the bank list.
    QList<int> rowToBank() const { return m_rowToBank; }

    bool canAddBank() const;
    bool canDuplicateBank() const;
    bool hasSelection() const { return m_selectionAvailable; }
    bool canDeleteBank() const;
    bool canPaste() const;
    // The Enter and Return actions follow enable; Esc too unless keepEsc.
    void setShortcutsEnabled(bool enable, bool keepEsc);
    // The keys an open overlay takes: the page's actions for them stay off
    // until the overlay goes.
    void setKeysTakenByOverlay(PageKeys keys);

    // Bank commands of the File menu.
    void newBank();
    void importBank();
    void exportBank();
    void duplicateBank();
    void deleteSelectedBank();

    // Template copy and paste.
    QMimeData *templateMimeData(int templ) const;
    void pasteTemplateMimeData(const QMimeData *data, int templ);
    static int droppedTemplateNumber(const QMimeData *data);
    void copyTemplate();
    void pasteTemplate();

    // The context menus, built as they are shown.
    QMenu *createTemplateMenu(QWidget *parent);
    QMenu *createBankMenu(QWidget *parent);

    // The field of a rename in place while it is open.
    CLineEdit *renameEditor() const;
    bool isScrolling() const;
    QList<QAction *> pageActions() const { return m_actions; }
    // The offscreen platform runs no drag of its own: tests declare the drag
    // events they send as coming from a drag this page started.
    void setDropsAreOwnForTest(bool own) { m_dropsAreOwnForTest = own; }

signals:
    // What the File and Edit commands can do here changed: the menus follow.
    void commandsChanged();
    void templatePageRequested();
    // A bank was opened while the keyboard was online: it is to be sent.
    void synchronisationRequested();
    // A rename to a name another user bank has.
    void renameRefused(const QString &bankName);
    // The context menus' entries, run as the menu commands (which check
    // their rule and may ask first).
    void copyRequested();
    void pasteRequested();
    void exportRequested();
    void duplicateRequested();
    void deleteRequested();

public slots:
    void updateDAW();
    // After the page was shown.
    void focusBankList();

private slots:
    void updateBankNumber();
    void updateTemplateNumber();
    void updateTemplateList();
    void updatePreview();
    void bankNameEdit(int index);
    void editTemplate(int index);
    void editTemplate();
    void acceptEditBankName();
    void abortEditBankName();
    void decide();
    void emulateOKPressing();
    void emulateCancelPressing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString bankName(int bank) const;
    bool bankIsAvailable(int bank) const;
    int rowOfBank(int bank) const;
    void selectBank(int bank);
    void markRowOf(int bank);
    // A bank that may be written by paste and drop: bank 0 or a user bank
    // that is not open on the template page.
    bool mayChangeSelectedBank() const;
    bool mayDragFromSelectedBank() const;
    // Writes a user bank to its own file; a failure shows the error box.
    void saveUserBank(int bank);
    // Selects a bank just added, or shows why it could not be (-1).
    void showNewBank(int bank, const QString &error);
    void showError(const QString &text);
    void flashTemplateRow(int row);
    void applyKeyStates();
    bool handleContextMenu(QWidget *list, QEvent *event);
    bool handleTemplateListEvent(QEvent *event);
    void startTemplateDrag(const QPoint &pressPoint);
    bool isOwnDrag(const QDropEvent *event) const;

    EditorContext &m_context;
    memAPI *m_api;
    QList<int> m_rowToBank;
    bool m_templateListUpdates = true;
    bool m_selectionAvailable = false;
    DragStart m_dragStart;
    DragScroll *m_dragScroll = nullptr;
    bool m_dropsAreOwnForTest = false;

    CSimpleNotifier *m_onlineNotifier = nullptr;
    CSimpleNotifier *m_editFlagNotifier = nullptr;
    CSimpleNotifier *m_currentTemplateNotifier = nullptr;
    QList<CSimpleNotifier *> m_templateNameNotifiers;
    CSimpleNotifier *m_vstiNameNotifier = nullptr;
    CSimpleNotifier *m_controlTypeNotifier = nullptr;
    QList<CSimpleNotifier *> m_remoteNumberNotifiers;
    QList<CSimpleNotifier *> m_ccNumberNotifiers;
    QList<CSimpleNotifier *> m_displayNameNotifiers;
    QList<CText *> m_previewTexts;
    CoalescedRefresh *m_templateListRefresh = nullptr;
    CoalescedRefresh *m_previewRefresh = nullptr;
    QList<QAction *> m_actions;
    // The page's own actions it has switched off (while renaming in place),
    // and the keys an open overlay has taken.
    QList<QAction *> m_actionsOff;
    PageKeys m_keysTakenByOverlay;
    bool m_bankMayOpen = false;
    BankRenameField *m_renameField = nullptr;
};
