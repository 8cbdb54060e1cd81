/*
 * Shows the banks and the templates of the selected one, previews the knobs and carries out the
 * commands on both. A selection goes from listBank through m_rowToBank to updateBankNumber, which
 * re-targets the notifiers, refills the template list and sets m_selectionAvailable and
 * m_bankMayOpen, the state that commands and shortcuts read. Bank 0 is the bank being edited;
 * decide copies another bank into it and records that one as the source bank. File changes go
 * through the context's bankFiles, and updateBankList then rebuilds the rows. Drags and context
 * menus arrive through eventFilter.
 */
#include "editor/pages/EditorLibrary.h"

#include "controls/CLineEdit.h"
#include "controls/CSimpleNotifier.h"
#include "controls/CoalescedRefresh.h"
#include "controls/EditorConstants.h"
#include "controls/FlashFrame.h"
#include "controls/FormHelpers.h"
#include "controls/SkinImage.h"
#include "device/api/memAPI.h"
#include "editor/pages/BankListEntry.h"
#include "editor/pages/BankRenameField.h"
#include "editor/pages/DragScroll.h"
#include "editor/files/BankFacts.h"
#include "editor/context/EditorContext.h"
#include "editor/files/EditorPaths.h"
#include "editor/pages/KnobPreview.h"
#include "editor/pages/TemplateMimeData.h"
#include "editor/files/UserBankFiles.h"
#include "vsti/VSTiInfo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// Qt tells the Return key of the main block from the Enter key of the keypad, so both need a
// shortcut. pageKeyOf compares against these same strings to recognise an action again.
const QString KeyEnter = QStringLiteral("Enter");
const QString KeyReturn = QStringLiteral("Return");
const QString KeyEsc = QStringLiteral("Esc");

// A bank name as the stem of a file name: whatever would make the proposal
// point into another folder, or end the name early, becomes "_".
QString fileNameStem(QString name)
{
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QChar(0), QLatin1Char('_'));
    return name;
}

} // namespace

EditorLibrary::EditorLibrary(EditorContext &context, QWidget *parent)
    : CFrame(parent), m_context(context), m_api(context.api())
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(parent ? parent->window() : this, this);
    listBank->setScrollBar(scrollBank);
    listTemplate->setScrollBar(scrollTemplate);

    // Black at alpha 128 of 255 lets about half of what lies beneath show through.
    // updateBankNumber shows this label while the selected bank may not be opened.
    QPixmap mask(lblMask->size());
    mask.fill(QColor(0, 0, 0, 128));
    lblMask->setBackgroundPixmap(mask);
    lblCC->hide();
    lblQZ->hide();
    // The rows are made once and empty; updateTemplateList later replaces their texts by index and
    // relies on TemplateCount rows being there.
    for (int i = 0; i < BankFacts::TemplateCount; ++i)
        listTemplate->addItem({QString()});

    m_onlineNotifier = new CSimpleNotifier(QStringLiteral("isOnline"), this);
    m_editFlagNotifier = new CSimpleNotifier(QStringLiteral("editFlag"), this);
    m_currentTemplateNotifier = new CSimpleNotifier(QStringLiteral("currentTemplateNumber"), this);
    // The template list and the preview refresh once after a change, not
    // once per changed item inside the notification.
    m_templateListRefresh = new CoalescedRefresh([this] { updateTemplateList(); }, this);
    m_previewRefresh = new CoalescedRefresh([this] { updatePreview(); }, this);
    // One notifier per template name. Index level 1 is the template and stays fixed from here on;
    // level 0 is the bank, which updateBankNumber sets at each selection.
    for (int i = 0; i < BankFacts::TemplateCount; ++i) {
        auto *notifier = new CSimpleNotifier(QStringLiteral("templateName"), this);
        notifier->setIndex(i, 1);
        m_templateNameNotifiers.append(notifier);
        connect(notifier, &CSimpleNotifier::update, m_templateListRefresh, &CoalescedRefresh::request);
    }
    // The preview's notifiers are children of framePreview because the bank and the template are
    // set on that frame recursively. With this page as parent they would lie outside the frame's
    // subtree.
    m_vstiNameNotifier = new CSimpleNotifier(QStringLiteral("vstiName"), framePreview);
    m_controlTypeNotifier = new CSimpleNotifier(QStringLiteral("controlType"), framePreview);
    connect(m_vstiNameNotifier, &CSimpleNotifier::update, m_previewRefresh, &CoalescedRefresh::request);
    connect(m_controlTypeNotifier, &CSimpleNotifier::update, m_previewRefresh, &CoalescedRefresh::request);
    // The three notifier lists grow in the order of KnobNames, and updatePreview reads them with
    // one common knob index.
    for (const char *knob : BankFacts::KnobNames) {
        const QString name = QLatin1String(knob);
        auto *remote = new CSimpleNotifier(name + QStringLiteral("/remoteNumber"), framePreview);
        auto *cc = new CSimpleNotifier(name + QStringLiteral("/ccNumber"), framePreview);
        auto *display = new CSimpleNotifier(name + QStringLiteral("/displayName"), framePreview);
        for (CSimpleNotifier *notifier : {remote, cc, display})
            connect(notifier, &CSimpleNotifier::update, m_previewRefresh, &CoalescedRefresh::request);
        m_remoteNumberNotifiers.append(remote);
        m_ccNumberNotifiers.append(cc);
        m_displayNameNotifiers.append(display);
    }
    // This order has to match KnobNames, since position is the one link between a text and its
    // notifiers. A text in another place would show the values of a different knob.
    m_previewTexts = {txtCutOff, txtResonance, txtPan, txtLevel, txtAssign1, txtAssign2, txtAssign3, txtAssign4};

    connect(m_onlineNotifier, &CSimpleNotifier::update, this, &EditorLibrary::updateBankNumber);
    connect(listBank, &QAbstractSlider::valueChanged, this, &EditorLibrary::updateBankNumber);
    connect(listTemplate, &QAbstractSlider::valueChanged, this, &EditorLibrary::updateTemplateNumber);
    connect(listBank, &CListView::itemDoubleClick, this, [this](int index, int) { bankNameEdit(index); });
    connect(listTemplate, &CListView::itemDoubleClick, this, [this](int index, int) { editTemplate(index); });
    connect(btnOK, &QAbstractButton::clicked, this, &EditorLibrary::decide);
    connect(btnCancel, &QAbstractButton::clicked, this, &EditorLibrary::templatePageRequested);

    // Return and Enter share a slot. The actions are also kept in m_actions, where applyKeyStates
    // switches them on and off according to their key.
    const struct { QString keys; void (EditorLibrary::*slot)(); } shortcuts[] = {
        {KeyEnter, &EditorLibrary::emulateOKPressing},
        {KeyReturn, &EditorLibrary::emulateOKPressing},
        {KeyEsc, &EditorLibrary::emulateCancelPressing},
    };
    for (const auto &shortcut : shortcuts) {
        auto *action = new QAction(this);
        action->setShortcut(QKeySequence(shortcut.keys));
        connect(action, &QAction::triggered, this, shortcut.slot);
        addAction(action);
        m_actions.append(action);
    }

    // Qt moves a filter object that is installed again on the same widget to the front instead of
    // calling it twice, so a list already covered by the recursive installation is still handled
    // once.
    listBank->installEventFilter(this);
    listTemplate->installEventFilter(this);
    m_dragScroll = new DragScroll(scrollTemplate, ScrollIntervalMs, this);
    m_renameField = new BankRenameField(listBank, this);
    connect(m_renameField, &BankRenameField::accepted, this, &EditorLibrary::acceptEditBankName);
    connect(m_renameField, &BankRenameField::aborted, this, &EditorLibrary::abortEditBankName);
}

EditorLibrary::~EditorLibrary() = default;

// ---- Reading and writing bank items ----

QString EditorLibrary::bankName(int bank) const
{
    return BankFacts::bankName(*m_api, bank);
}

bool EditorLibrary::bankIsAvailable(int bank) const
{
    return BankFacts::isAvailable(*m_api, bank);
}

// ---- Lists ----

void EditorLibrary::refresh()
{
    // The rows come first, because updateBankNumber looks the bank up in m_rowToBank. The list is
    // then put back to row 0, the current bank, whatever row the rebuild had kept.
    updateBankList();
    updateBankNumber();
    setTemplateIndexRecursive(framePreview, listTemplate->value());
    scrollBank->setValue(0);
    listBank->setValue(0);
}

// Rebuilds the rows and m_rowToBank together, so that row n of the list is entry n of the map.
// Selection and scroll position are read before the clearing and put back at the end.
void EditorLibrary::updateBankList()
{
    const int oldRow = listBank->value();
    const int oldScroll = scrollBank->value();
    // The selection is remembered by bank number, since sorting can move the bank to another row.
    // The value is -1 when the old row has no entry, as in the first call.
    const int oldBank = m_rowToBank.value(oldRow, -1);

    const int count = BankFacts::usableBankCount(*m_api);
    // The list's own signals would re-target the notifiers once per row.
    const QSignalBlocker blocker(listBank);
    listBank->clear();
    m_rowToBank.clear();

    const QPixmap home = SkinImage::read(QStringLiteral(":/images/qz_icon_home.png"));
    const QPixmap lock = SkinImage::read(QStringLiteral(":/images/qz_icon_lock.png"));
    auto addRow = [this](int bank, const QString &text, const QPixmap &icon) {
        const int row = listBank->addItem({text});
        if (!icon.isNull())
            listBank->setItemIcon(row, icon);
        m_rowToBank.append(bank);
    };
    // The first three rows are fixed at banks 0, 1 and 2. Other code counts on row 0 being the
    // current bank, as decide does when it selects it.
    addRow(0, EditorConstants::currentBankName + QStringLiteral(" [") + bankName(0) + QStringLiteral("]"), home);
    addRow(1, EditorConstants::editorBackupBankName, lock);
    addRow(2, EditorConstants::qzBackupBankName, lock);

    QList<BankListEntry> entries;
    for (int bank = BankFacts::FirstUserBank; bank < count; ++bank) {
        if (!bankIsAvailable(bank))
            continue;
        entries.append({bank, bankName(bank), BankListEntry::creationTimeOf(BankFacts::fileName(*m_api, bank))});
    }
    // Stable sorting leaves entries that compare equal in the order of their bank numbers, in
    // which the loop above collected them.
    std::stable_sort(entries.begin(), entries.end());
    for (const BankListEntry &entry : std::as_const(entries))
        addRow(entry.bank, entry.name, QPixmap());
    // Bank 3 is added after the sorted user banks, so from here on row and bank number differ. A
    // map of 0, 1, 2, 7, 5, 3 puts bank 7 in row 3 and bank 3 in row 5.
    if (count > 3)
        addRow(3, EditorConstants::presetBankName, lock);

    if (m_context.sourceBank() != 0)
        markRowOf(m_context.sourceBank());

    // When the old bank is gone, the selection stays at its row number, or at the last row if the
    // list became too short: with old row 5 and five rows left, min(5, 4) selects row 4.
    int row = rowOfBank(oldBank);
    if (row < 0)
        row = std::min(oldRow, int(m_rowToBank.size()) - 1);
    listBank->setValue(row);
    scrollBank->setValue(oldScroll);
    listBank->adjustScroll();
    // The blocker is still in force, so setValue above emitted nothing. Without this explicit call
    // the template list, the preview and the button states would still belong to the old
    // selection.
    updateBankNumber();
}

// Gives -1 when the list's value has no entry in the map, for instance before the first fill.
// Callers have to rule that out before they use the result as a bank.
int EditorLibrary::selectedBank() const
{
    return m_rowToBank.value(listBank->value(), -1);
}

int EditorLibrary::rowOfBank(int bank) const
{
    return bank < 0 ? -1 : int(m_rowToBank.indexOf(bank));
}

// Leaves the selection alone when the bank has no row, as with a user bank that is not available.
void EditorLibrary::selectBank(int bank)
{
    const int row = rowOfBank(bank);
    if (row < 0)
        return;
    listBank->setValue(row);
    listBank->adjustScroll();
}

// Clears the old marks first, so at most one row is marked; a bank without a row leaves none.
void EditorLibrary::markRowOf(int bank)
{
    listBank->clearMarks();
    const int row = rowOfBank(bank);
    if (row >= 0)
        listBank->setMarked(row);
}

// Brings everything that depends on the selected bank up to date. It runs on a change of selection
// or online state and after each rebuild of the list, and it may be repeated for the same bank.
void EditorLibrary::updateBankNumber()
{
    if (m_rowToBank.isEmpty())
        return;
    const int bank = selectedBank();
    if (bank < 0)
        return;

    // While this is false, updateTemplateList returns at once. A refresh in the middle of the loop
    // would otherwise mix names of the old bank with names of the new one; the call further down
    // fills the list once the notifiers agree.
    m_templateListUpdates = false;
    for (CSimpleNotifier *notifier : std::as_const(m_templateNameNotifiers))
        notifier->setIndex(bank, 0);
    m_templateListUpdates = true;

    m_selectionAvailable = bankIsAvailable(bank);
    listTemplate->setVisible(m_selectionAvailable);
    scrollTemplate->setVisible(m_selectionAvailable);
    updateTemplateList();
    setBankIndexRecursive(framePreview, bank);

    // Bank 0 is already the one being edited, so there is nothing to open. For another bank the
    // flag requires contents, and it governs the OK button, the mask and the Return and Enter
    // shortcuts alike.
    const bool mayOpen = bank != 0 && m_selectionAvailable;
    txtBank->setText(mayOpen ? bankName(bank) : QString());
    lblQZ->setVisible(mayOpen && m_api->isOnline());
    btnOK->setVisible(mayOpen);
    lblMask->setVisible(!mayOpen);
    m_bankMayOpen = mayOpen;
    applyKeyStates();
    emit commandsChanged();
}

void EditorLibrary::updateTemplateList()
{
    if (!m_templateListUpdates)
        return;
    for (int i = 0; i < BankFacts::TemplateCount; ++i) {
        // Rows count from 0 but are numbered from 1 with two digits: index 0 reads "01  " and
        // index 9 reads "10  ", each followed by the template's name.
        listTemplate->setItem(i, {QString::asprintf("%02d  ", i + 1)
                                      + m_templateNameNotifiers.at(i)->stringValue()});
    }
}

void EditorLibrary::updateTemplateNumber()
{
    setTemplateIndexRecursive(framePreview, listTemplate->value());
}

void EditorLibrary::updateDAW()
{
    updatePreview();
}

void EditorLibrary::focusBankList()
{
    listBank->setFocus();
}

void EditorLibrary::updatePreview()
{
    // With another host the preview shows CC numbers whatever the template's control type says.
    // Otherwise control type 1 selects CC numbers and other values select remote parameters.
    const bool noHost = m_context.isOtherHost();
    const bool ccMode = noHost || m_controlTypeNotifier->value() == 1;

    txtVSTi->setVisible(!noHost);
    if (!noHost)
        txtVSTi->setText(m_vstiNameNotifier->stringValue());
    lblCC->setVisible(ccMode);
    lblRemote->setVisible(!ccMode);

    // The name is looked up once for the knobs, and just in remote mode, because the CC branch
    // does not use it.
    QString instrument;
    if (!ccMode)
        instrument = m_context.vstiInfo()->findVSTiName(m_vstiNameNotifier->stringValue());
    for (int knob = 0; knob < m_previewTexts.size(); ++knob) {
        CText *text = m_previewTexts.at(knob);
        if (ccMode)
            KnobPreview::showCC(text, text, m_ccNumberNotifiers.at(knob)->value(),
                                m_displayNameNotifiers.at(knob)->stringValue());
        else
            KnobPreview::showRemote(text, text,
                                    m_context.vstiInfo()->parameterPath(instrument,
                                                                        m_remoteNumberNotifiers.at(knob)->value()));
    }
}

// ---- Opening a bank ----

void EditorLibrary::editTemplate(int index)
{
    // Templates can be edited in bank 0 alone, so a double click in another bank does nothing. A
    // negative index, passed by the overload without arguments, stands for the selected row.
    if (selectedBank() != 0)
        return;
    if (index < 0)
        index = listTemplate->value();
    m_currentTemplateNotifier->setValue(index);
    emit templatePageRequested();
}

void EditorLibrary::editTemplate()
{
    editTemplate(-1);
}

// Opens the selected bank by copying it into bank 0, after saving unsaved edits to bank 1, and
// goes to the template page. With bank 0 or no bank selected it just changes the page.
void EditorLibrary::decide()
{
    // Read once and kept, because the list is set to row 0 further down and selectedBank would
    // then answer 0.
    const int chosen = selectedBank();
    // A bank without contents (no dump received yet) is never opened.
    if (chosen > 0 && m_selectionAvailable) {
        // Offline, the copy below writes bank 0 without sending a message
        // per item; the synchronisation afterwards sends it as a whole.
        const bool wasOnline = m_api->isOnline();
        m_api->setOnline(0);
        const bool edited = m_editFlagNotifier->value() != 0;
        if (!edited) {
            // Without edits bank 0 holds nothing to save, so it is overwritten directly and the
            // backup in bank 1 keeps its contents.
            m_api->copyBank(chosen, 0);
        } else if (chosen == 1) {
            // Here the chosen bank is the backup itself. Backing up first would overwrite the
            // contents about to be opened, so the two banks change places and the edits end up in
            // bank 1.
            m_api->swapBanks(0, 1);
        } else {
            m_api->backupCurrentBank();
            // The backup takes over the name of the edited bank along with its contents, so bank 1
            // gets its fixed name back.
            m_api->setStringValue(BankFacts::bankItem(1, MemAddress::BankNameItem),
                                  EditorConstants::editorBackupBankName);
            m_api->copyBank(chosen, 0);
        }
        m_context.setSourceBank(chosen);
        markRowOf(chosen);
        listBank->setValue(0);
        listBank->adjustScroll();
        m_currentTemplateNotifier->setValue(listTemplate->value());
        // Cleared after the writes to bank 0, so that opening a bank does not count as an edit. A
        // flag left set would make the next opening replace the backup with an unedited bank.
        m_editFlagNotifier->setValue(0);
        if (wasOnline)
            emit synchronisationRequested();
    }
    emit templatePageRequested();
}

void EditorLibrary::emulateOKPressing()
{
    // Goes through the button, so the key press shows on screen and reaches decide by the same
    // clicked signal as the mouse.
    btnOK->animateClick();
}

void EditorLibrary::emulateCancelPressing()
{
    btnCancel->animateClick();
}

namespace {

// Recognises an action by its shortcut. An action with a different shortcut gives NoPageKey, and
// both callers then leave its state alone.
PageKey pageKeyOf(const QAction *action)
{
    const QKeySequence keys = action->shortcut();
    if (keys == QKeySequence(KeyReturn))
        return ReturnKey;
    if (keys == QKeySequence(KeyEnter))
        return EnterKey;
    if (keys == QKeySequence(KeyEsc))
        return EscapeKey;
    return NoPageKey;
}

} // namespace

// Records which shortcuts are switched off by request. With keepEsc the Esc action is skipped in
// both directions: if it was switched off without keepEsc, a later call with enable and keepEsc
// leaves it off.
void EditorLibrary::setShortcutsEnabled(bool enable, bool keepEsc)
{
    for (QAction *action : std::as_const(m_actions)) {
        const PageKey key = pageKeyOf(action);
        if (key == NoPageKey || (key == EscapeKey && keepEsc))
            continue;
        // Removing before adding keeps an action in the list at most once, however often the
        // shortcuts are switched off in a row.
        m_actionsOff.removeAll(action);
        if (!enable)
            m_actionsOff.append(action);
    }
    applyKeyStates();
}

// Kept apart from m_actionsOff, so that an overlay giving its keys back does not switch on a
// shortcut that a rename in progress has turned off, and the other way round.
void EditorLibrary::setKeysTakenByOverlay(PageKeys keys)
{
    m_keysTakenByOverlay = keys;
    applyKeyStates();
}

void EditorLibrary::applyKeyStates()
{
    // Return and Enter open the selected bank: on only while one may be opened.
    for (QAction *action : std::as_const(m_actions)) {
        const PageKey key = pageKeyOf(action);
        if (key == NoPageKey)
            continue;
        // A shortcut is on when no request and no overlay holds it back, and Return and Enter also
        // need a bank that may be opened. Esc does not depend on the selection.
        action->setEnabled(!m_actionsOff.contains(action) && !m_keysTakenByOverlay.testFlag(key)
                           && (key == EscapeKey || m_bankMayOpen));
    }
}

// ---- Rename in place ----

void EditorLibrary::bankNameEdit(int index)
{
    // The field opens on the selected row alone, since the bank to rename is taken from the
    // selection and not from the index.
    if (index != listBank->value())
        return;
    const int bank = selectedBank();
    // The fixed banks keep their names, and so does the source bank, the one that bank 0 was
    // opened from.
    if (bank < BankFacts::FirstUserBank || bank == m_context.sourceBank())
        return;
    m_renameField->open(index, bank, bankName(bank));
    // While the field is open, Return, Enter and Esc must not open a bank or leave the page. Both
    // ways of ending the rename switch the shortcuts on again.
    setShortcutsEnabled(false, false);
}

CLineEdit *EditorLibrary::renameEditor() const
{
    return m_renameField->field();
}

// Ends a rename by trying to write the typed name. The shortcuts come back first, so they are
// restored on each way out, including the one where no field is open.
void EditorLibrary::acceptEditBankName()
{
    setShortcutsEnabled(true, false);
    if (!m_renameField->field())
        return;
    // Accepted as it opened, the field would give a long name cut or a name
    // without its trailing blanks: nothing typed keeps the name.
    if (!m_renameField->isEdited()) {
        m_renameField->close();
        return;
    }
    // Text and bank are copied out of the field here, because some cases below close it before
    // they use the text.
    const QString text = m_renameField->field()->text();
    const int bank = m_renameField->bank();
    QString error;
    switch (m_context.bankFiles().renameBank(bank, text, &error)) {
    case UserBankFiles::Rename::Unchanged:
        break;
    case UserBankFiles::Rename::Renamed:
        updateBankList();
        // The new name can sort to another row, so the bank is selected by its number and scrolled
        // into view.
        selectBank(bank);
        break;
    case UserBankFiles::Rename::NameTaken:
        // The field is closed before the refusal is reported, and likewise before the error below,
        // so it is not left open under a message.
        m_renameField->close();
        emit renameRefused(text);
        return;
    case UserBankFiles::Rename::WriteFailed:
        m_renameField->close();
        showError(error);
        return;
    }
    m_renameField->close();
}

void EditorLibrary::abortEditBankName()
{
    setShortcutsEnabled(true, false);
    m_renameField->close();
}

// ---- Bank commands ----

bool EditorLibrary::canAddBank() const
{
    return m_api->bankCount() < BankFacts::MaxBanks;
}

bool EditorLibrary::canDuplicateBank() const
{
    // Duplicating needs contents to copy as well as room for one more bank, whereas adding a bank
    // needs the room alone.
    return m_selectionAvailable && m_api->bankCount() < BankFacts::MaxBanks;
}

bool EditorLibrary::canDeleteBank() const
{
    const int bank = selectedBank();
    // The source bank cannot be deleted while bank 0 is based on it. The visibility test keeps the
    // command off while another page is shown, where the selection is out of sight.
    return isVisible() && bank >= BankFacts::FirstUserBank && bank != m_context.sourceBank();
}

void EditorLibrary::showError(const QString &text)
{
    m_context.critical(text, EditorConstants::applicationTitle, QMessageBox::Ok, QMessageBox::NoButton);
}

// Common end of creating, importing and duplicating. A negative bank means failure, and then the
// error is shown and the list stays as it was.
void EditorLibrary::showNewBank(int bank, const QString &error)
{
    if (bank < 0) {
        showError(error);
        return;
    }
    updateBankList();
    // The rebuild puts the previous selection back, so the new bank has to be selected after it.
    selectBank(bank);
}

void EditorLibrary::newBank()
{
    if (!canAddBank())
        return;
    QString error;
    const int bank = m_context.bankFiles().createBank(&error);
    showNewBank(bank, error);
}

void EditorLibrary::importBank()
{
    if (!canAddBank())
        return;
    const QString path = m_context.services().chooseFile(FileChooser::Open, this, QStringLiteral("Import"),
                                                         m_context.workingFolder(),
                                                         EditorConstants::bankFileDialogFilter);
    // An empty path means the dialog was cancelled; the working folder then stays unchanged.
    if (path.isEmpty())
        return;
    QString error;
    QString notice;
    const int bank =
        m_context.bankFiles().importBank(path, &error, [&notice](const QString &text) { notice = text; });
    showNewBank(bank, error);
    // Said once the new bank shows in the list under the name it was given.
    if (!notice.isEmpty())
        showError(notice);
    m_context.setWorkingFolder(path);
}

void EditorLibrary::exportBank()
{
    const int bank = selectedBank();
    if (!m_selectionAvailable || bank < 0)
        return;
    const QString name = bankName(bank);
    // The dialog starts in the working folder, with a file name proposed when the bank has a name.
    // A bank called "Live/2" is proposed with the stem "Live_2".
    QString proposal = m_context.workingFolder();
    if (!name.isEmpty())
        proposal += QLatin1Char('/') + fileNameStem(name) + EditorConstants::bankFileExtension;

    QString path;
    // Asks until the path is free, overwriting is confirmed or the dialog is cancelled. Answering
    // No brings the dialog back with the last choice as the proposal.
    for (;;) {
        const QString chosen = m_context.services().chooseFile(FileChooser::Save, this, QStringLiteral("Export"),
                                                               proposal, EditorConstants::bankFileDialogFilter);
        if (chosen.isEmpty())
            return;
        path = chosen;
        const QString extension = EditorConstants::bankFileExtension;
        // The extension is cut off in whatever case it was typed and added again in its standard
        // form. This happens before the existence test, so the path that is tested is the one that
        // gets written.
        if (path.right(extension.size()).compare(extension, Qt::CaseInsensitive) == 0)
            path.chop(extension.size());
        path += extension;
        if (!QFileInfo::exists(path))
            break;
        const QString question = QStringLiteral("A file called ") + path
            + QStringLiteral(" already exists.\r\nDo you want to overwrite it?");
        if (m_context.question(question, QStringLiteral("Export"), QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::No)
            == QMessageBox::Yes)
            break;
        proposal = chosen;
    }
    QString error;
    if (!m_context.bankFiles().exportBank(bank, path, &error))
        showError(error);
    m_context.setWorkingFolder(path);
}

void EditorLibrary::duplicateBank()
{
    if (!canDuplicateBank())
        return;
    QString error;
    const int bank = m_context.bankFiles().duplicateBank(selectedBank(), &error);
    showNewBank(bank, error);
}

void EditorLibrary::deleteSelectedBank()
{
    const int bank = selectedBank();
    // The same rule as canDeleteBank, applied again at the moment of deleting, because the
    // selection can have changed since the command was offered.
    if (!isVisible() || bank < BankFacts::FirstUserBank || bank == m_context.sourceBank())
        return;
    QString error;
    const bool removed = m_context.bankFiles().deleteBank(bank, &error);
    // The list is rebuilt after a failure too, so that it shows the banks as they now stand before
    // the message appears.
    updateBankList();
    if (!removed)
        showError(error);
}

void EditorLibrary::saveUserBank(int bank)
{
    QString error;
    if (!m_context.bankFiles().saveBank(bank, &error))
        showError(error);
}

// ---- Template copy and paste ----

bool EditorLibrary::mayChangeSelectedBank() const
{
    // Bank 0 and the user banks may be changed, except the source bank. A selection of -1 fails
    // both tests and gives false.
    const int bank = selectedBank();
    return bank == 0 || (bank >= BankFacts::FirstUserBank && bank != m_context.sourceBank());
}

bool EditorLibrary::mayDragFromSelectedBank() const
{
    // A drag without Ctrl swaps two templates of the bank it starts in, so starting one asks for
    // the same right as changing the bank.
    return mayChangeSelectedBank();
}

// The caller receives the object and has to pass it on to an owner. The two callers here give it
// to QDrag and to the clipboard, which both take ownership.
QMimeData *EditorLibrary::templateMimeData(int templ) const
{
    return TemplateMimeData::create(*m_api, selectedBank(), templ);
}

// Writes the template carried by the data over template templ of the selected bank. Saving the
// bank to its file is left to the callers, which do so right afterwards.
void EditorLibrary::pasteTemplateMimeData(const QMimeData *data, int templ)
{
    const int bank = selectedBank();
    if (bank < 0 || templ < 0 || templ >= BankFacts::TemplateCount)
        return;
    const QDomDocument document = TemplateMimeData::read(data);
    // Every item goes through the ordinary writes (range checks,
    // notification, edit flag); bank 0 then reaches an online keyboard as
    // one bulk template rather than one message per item.
    m_api->beginSuppressSend();
    if (!document.isNull())
        m_api->readTemplateElement(document.documentElement(), bank, templ);
    // Ends the suppression even when the data held no readable template. Skipping it in that case
    // would leave sending suppressed for later writes.
    m_api->endSuppressSend(bank, templ);
}

int EditorLibrary::droppedTemplateNumber(const QMimeData *data)
{
    return TemplateMimeData::number(data);
}

bool EditorLibrary::canPaste() const
{
    return m_selectionAvailable && mayChangeSelectedBank()
        && TemplateMimeData::offersTemplate(QApplication::clipboard()->mimeData());
}

void EditorLibrary::flashTemplateRow(int row)
{
    // A row without a rectangle gets no flash, so callers may pass a row number without testing
    // it.
    const QRect rect = listTemplate->rowRect(row);
    if (rect.isNull())
        return;
    QWidget *parent = listTemplate->parentWidget();
    // The row's rectangle is in the list's coordinates and is moved into the parent's. Growing it
    // by one pixel on each side puts the frame around the row: 100 by 12 becomes 102 by 14.
    FlashFrame::flash(parent, rect.translated(listTemplate->pos()).adjusted(-1, -1, 1, 1));
}

void EditorLibrary::copyTemplate()
{
    // Copying needs contents but not the right to change the bank, so templates can also be taken
    // from the fixed banks and the source bank.
    if (!m_selectionAvailable)
        return;
    const int templ = listTemplate->value();
    flashTemplateRow(templ);
    QApplication::clipboard()->setMimeData(templateMimeData(templ));
}

void EditorLibrary::pasteTemplate()
{
    if (!canPaste())
        return;
    const int bank = selectedBank();
    const int templ = listTemplate->value();
    flashTemplateRow(templ);
    pasteTemplateMimeData(QApplication::clipboard()->mimeData(), templ);
    saveUserBank(bank);
}

// ---- Context menus ----

QMenu *EditorLibrary::createTemplateMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setFont(font());
    QAction *copy = menu->addAction(EditorConstants::actionCopy, this,
                                    &EditorLibrary::copyRequested);
    copy->setShortcut(EditorConstants::keyCopy);
    QAction *paste = menu->addAction(EditorConstants::actionPaste, this,
                                     &EditorLibrary::pasteRequested);
    paste->setShortcut(EditorConstants::keyPaste);
    // The enabled states are worked out once, while the menu is built, which suits a menu made
    // anew for each request.
    paste->setEnabled(canPaste());
    menu->addSeparator();
    QAction *edit = menu->addAction(QStringLiteral("&Edit Template"), this, qOverload<>(&EditorLibrary::editTemplate));
    edit->setEnabled(selectedBank() == 0);
    return menu;
}

// Export has no test of its own, because handleContextMenu opens this menu just for a bank with
// contents and exportBank checks again. Duplicating and deleting have further conditions.
QMenu *EditorLibrary::createBankMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setFont(font());
    QAction *exportAction = menu->addAction(EditorConstants::actionExport, this,
                                            &EditorLibrary::exportRequested);
    exportAction->setShortcut(EditorConstants::keyExport);
    QAction *duplicate = menu->addAction(EditorConstants::actionDuplicateBank, this, &EditorLibrary::duplicateRequested);
    duplicate->setShortcut(EditorConstants::keyDuplicateBank);
    duplicate->setEnabled(canDuplicateBank());
    // Deleting asks first: the window's command opens the confirmation.
    QAction *remove = menu->addAction(EditorConstants::actionDeleteBank, this, &EditorLibrary::deleteRequested);
    remove->setShortcut(EditorConstants::keyDeleteBank);
    remove->setEnabled(canDeleteBank());
    return menu;
}

// Selects the row under the pointer and opens the menu for it. Expects one of the two lists and a
// context menu event, which eventFilter ensures before the casts.
bool EditorLibrary::handleContextMenu(QWidget *watched, QEvent *event)
{
    auto *list = static_cast<CListView *>(watched);
    auto *menuEvent = static_cast<QContextMenuEvent *>(event);
    QPoint point = menuEvent->pos();
    // From the keyboard the pointer may be elsewhere, so the menu opens at the middle of the
    // selected row. If that row has no rectangle, the event's own position is used.
    if (menuEvent->reason() == QContextMenuEvent::Keyboard) {
        const QRect current = list->rowRect(list->value());
        if (!current.isNull())
            point = current.center();
    }
    const int row = list->rowAt(point.y());
    if (row < 0)
        return false;
    // The row is selected before the test below: in the bank list this runs updateBankNumber, so
    // m_selectionAvailable and the menu's enabled states belong to the clicked bank and not to the
    // previous one.
    list->setValue(row);
    if (m_selectionAvailable) {
        QMenu *menu = list == listTemplate ? createTemplateMenu(this) : createBankMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->exec(list->mapToGlobal(point));
    }
    return true;
}

// ---- Template drag ----

void EditorLibrary::startTemplateDrag(const QPoint &pressPoint)
{
    // Uses the point of the press and not the present pointer position, which can already lie over
    // a neighbouring row once the drag distance is reached.
    const int row = listTemplate->rowAt(pressPoint.y());
    auto *drag = new QDrag(this);
    drag->setMimeData(templateMimeData(row));

    QImage background(listTemplate->width(), listTemplate->rowHeight(), QImage::Format_ARGB32_Premultiplied);
    background.fill(listTemplate->backgroundFocusColor());
    const QRect inner = background.rect().adjusted(listTemplate->itemMarginWidth(), listTemplate->itemMarginHeight(),
                                                   -listTemplate->itemMarginWidth(), -listTemplate->itemMarginHeight());
    drag->setPixmap(DragStart::picture(background, listTemplate->font(), listTemplate->foregroundFocusColor(), inner,
                                       Qt::AlignLeft | Qt::AlignVCenter, listTemplate->itemText(row, 0)));
    // The offset of the press within the row keeps the picture under the pointer where the row was
    // gripped: a press at (30, 45) in a row starting at (4, 40) gives (26, 5).
    drag->setHotSpot(pressPoint - listTemplate->rowRect(row).topLeft());
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

bool EditorLibrary::isScrolling() const
{
    return m_dragScroll->isRunning();
}

bool EditorLibrary::isOwnDrag(const QDropEvent *event) const
{
    // startTemplateDrag names this page as the source of its QDrag. A drag from another program
    // has no source object here, and one from another editor has a different one.
    return event->source() == this || m_dropsAreOwnForTest;
}

// Returning true ends the handling of the event here; false passes it on to the list, as with a
// press, which the list still needs for its selection.
bool EditorLibrary::handleTemplateListEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragStart.press(static_cast<QMouseEvent *>(event));
        return false;
    case QEvent::MouseMove:
        // The press has to have hit a row, since startTemplateDrag takes the template to carry
        // from that point.
        if (!m_dragStart.begins(static_cast<QMouseEvent *>(event)) || !mayDragFromSelectedBank()
            || listTemplate->rowAt(m_dragStart.position().y()) < 0)
            return false;
        startTemplateDrag(m_dragStart.position());
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!TemplateMimeData::offersTemplate(drag->mimeData())) {
            drag->ignore();
            return true;
        }
        const QPoint point = drag->position().toPoint();
        const int margin = listTemplate->marginHeight();
        // With a height of 100 and a margin of 4, y from 0 to 3 scrolls up and y from 96 scrolls
        // down. The timer goes on scrolling while the pointer rests there.
        if (point.y() < margin || point.y() >= listTemplate->height() - margin) {
            m_dragScroll->start(point.y() < margin ? DragScroll::Up : DragScroll::Down);
            // Accepting with IgnoreAction keeps the list as the target of the drag while offering
            // neither copy nor move in the margin.
            drag->setDropAction(Qt::IgnoreAction);
            drag->accept();
            return true;
        }
        m_dragScroll->stop();
        const int row = listTemplate->rowAt(point.y());
        const QRect rect = listTemplate->rowRect(row);
        if (row < 0 || !rect.contains(point)) {
            drag->setDropAction(Qt::IgnoreAction);
            drag->accept();
            return true;
        }
        // A template from elsewhere (another program, another editor) can
        // only be copied here: its number names no template of this bank.
        const bool local = isOwnDrag(drag);
        // Dropping a template of this page on its own row would change nothing, so it is refused.
        // For a drag from elsewhere an equal number is a coincidence and does not count.
        if (!mayChangeSelectedBank() || (local && row == droppedTemplateNumber(drag->mimeData()))) {
            // The answer is given for the whole row, so Qt need not ask again until the pointer
            // leaves that rectangle.
            drag->ignore(rect);
            return true;
        }
        const bool copy = !local || (drag->modifiers() & Qt::ControlModifier);
        drag->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
        drag->accept(rect);
        return true;
    }
    case QEvent::DragLeave:
        m_dragScroll->stop();
        return true;
    case QEvent::Drop: {
        // A drop ends the drag without a DragLeave, so the scrolling has to be stopped here as
        // well.
        m_dragScroll->stop();
        auto *drop = static_cast<QDropEvent *>(event);
        if (!TemplateMimeData::offersTemplate(drop->mimeData()) || !mayChangeSelectedBank())
            return false;
        const int target = listTemplate->rowAt(drop->position().toPoint().y());
        const bool local = isOwnDrag(drop);
        const int dragged = droppedTemplateNumber(drop->mimeData());
        if (target < 0 || (local && target == dragged))
            return false;
        const int bank = selectedBank();
        // A swap needs two templates of this bank. Data from elsewhere, a held Ctrl key or a
        // dragged number outside 0 to TemplateCount - 1 therefore leads to a copy.
        const bool copy = !local || (drop->modifiers() & Qt::ControlModifier) || dragged < 0
            || dragged >= BankFacts::TemplateCount;
        if (copy) {
            pasteTemplateMimeData(drop->mimeData(), target);
            saveUserBank(bank);
            drop->setDropAction(Qt::CopyAction);
            flashTemplateRow(target);
        } else {
            // A move inside the bank exchanges the two templates, so neither is lost: dragging row
            // 2 onto row 5 puts the old template of row 5 into row 2.
            m_api->swapTemplates(bank, dragged, bank, target);
            saveUserBank(bank);
            drop->setDropAction(Qt::MoveAction);
            flashTemplateRow(dragged);
            flashTemplateRow(target);
        }
        drop->accept();
        // The selection follows the dropped template to its new row.
        listTemplate->setValue(target);
        return true;
    }
    default:
        return false;
    }
}

bool EditorLibrary::eventFilter(QObject *watched, QEvent *event)
{
    // While the page is hidden its filter stays out of the way, and events go on to their widgets
    // untouched.
    if (!isVisible())
        return false;
    if (watched == listTemplate || watched == listBank) {
        // Context menus are handled alike for both lists; the remaining events matter for the
        // template list alone, as banks cannot be dragged.
        if (event->type() == QEvent::ContextMenu)
            return handleContextMenu(static_cast<QWidget *>(watched), event);
        if (watched == listTemplate)
            return handleTemplateListEvent(event);
    }
    return false;
}
