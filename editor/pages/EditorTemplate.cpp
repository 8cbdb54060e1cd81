/*
 * Runs the page on which one template of bank 0 is edited, together with the knob selected on it.
 * Notifiers watch the memory items; their updates mark the knob displays stale, and coalesced
 * refreshes redraw them afterwards. The selection is held as knob, row and column, and the buttons
 * for these three click one another to stay in step. Popups, paste and drops write through bound
 * fields or the memory API, and the notifiers report the result back. The widgets and notifiers
 * must exist before the first updateTemplateNumber, which hands them their template index.
 */
#include "editor/pages/EditorTemplate.h"

#include "controls/CPopupList.h"
#include "controls/CPopupListWidget.h"
#include "controls/CPopupTree.h"
#include "controls/CPopupTreeWidget.h"
#include "controls/CSimpleNotifier.h"
#include "controls/CoalescedRefresh.h"
#include "controls/EditorConstants.h"
#include "controls/FlashFrame.h"
#include "controls/FormHelpers.h"
#include "device/api/memAPI.h"
#include "device/model/MemAddress.h"
#include "editor/pages/CCNameTable.h"
#include "editor/pages/ClipboardDocument.h"
#include "editor/files/BankFacts.h"
#include "editor/context/EditorContext.h"
#include "editor/files/UserBankFiles.h"
#include "editor/overlays/OverlayHost.h"
#include "editor/files/EditorPaths.h"
#include "editor/pages/KnobPreview.h"
#include "platform/CharacterCut.h"
#include "vsti/VSTiInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDomDocument>
#include <QDrag>
#include <QDropEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Bank 0 is the bank that mirrors the keyboard; the preset bank's last
// template is the empty one that Initialize Template copies.
constexpr int CurrentBank = 0;
// Also the upper limit of the banks that cannot be saved to: canSaveBank refuses a source bank up
// to and including this number.
constexpr int PresetBank = 3;
// Counted from zero like currentTemplate(), so the page would show it as "Template No:30".
constexpr int InitialTemplate = 29;
// Counted in characters, before a blank left at the cut is removed.
constexpr int AutomaticNameLength = 13;

// The document is passed in by the caller so that the tree behind the returned element outlives
// this call. A null element is the sign for "nothing to paste", which pasteKnobMimeData tests.
QDomElement knobDocumentElement(const QMimeData *data, QDomDocument &document)
{
    // A refused or broken document simply pastes nothing.
    document = ClipboardDocument::read(data, EditorConstants::knobMimeType);
    return document.documentElement();
}

} // namespace

EditorTemplate::EditorTemplate(EditorContext &context, const OverlayHost &overlays, QWidget *frame)
    : CFrame(nullptr)
    , m_context(context)
    , m_overlays(overlays)
    , m_frame(frame)
    , m_api(context.api())
{
    // Creates the child widgets, so it has to come before everything below: the notifiers take
    // some of them as parents and the knob arrays point at them.
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(frame, this);

    // Both start hidden; updateDAW and selectRemoteCC show them once the host and the control type
    // are known.
    btnVSTiName->hide();
    lblCC->hide();

    m_editFlag = new CSimpleNotifier(QStringLiteral("editFlag"), this);
    m_bankName = new CSimpleNotifier(QStringLiteral("bankName"), this);
    // Has no update connection: popupTemplate moves it from template to template to read the names
    // for its list.
    m_templateNameProbe = new CSimpleNotifier(QStringLiteral("templateName"), this);
    m_controlType = new CSimpleNotifier(QStringLiteral("controlType"), frameControllerPanel);
    // The parent matters here. selectKnob passes the knob index to frameControllerSetting alone,
    // so this notifier follows the selected knob, while those under frameControllerPanel stay on
    // the knob they are named for and change just their template.
    m_remoteNumberNotifier = new CSimpleNotifier(QStringLiteral("cutoff/remoteNumber"), frameControllerSetting);
    for (int k = 0; k < KnobCount; ++k) {
        // The same k indexes the widget arrays further down, so BankFacts::KnobNames has to keep
        // the order of those arrays.
        const QString name = QString::fromLatin1(BankFacts::KnobNames[k]);
        m_knobRemoteNumber[k] = new CSimpleNotifier(name + QStringLiteral("/remoteNumber"), frameControllerPanel);
        m_knobCCNumber[k] = new CSimpleNotifier(name + QStringLiteral("/ccNumber"), frameControllerPanel);
        m_knobDisplayName[k] = new CSimpleNotifier(name + QStringLiteral("/displayName"), frameControllerPanel);
    }
    // canSaveBank depends on the edit flag, so the menus must ask again when it changes.
    connect(m_editFlag, &CSimpleNotifier::update, this, &EditorTemplate::commandsChanged);
    connect(m_bankName, &CSimpleNotifier::update, this, &EditorTemplate::updateBankName);
    // The displays only go stale while a change is being notified: the
    // write reaches the keyboard first, and they refresh once afterwards
    // for however many items changed.
    m_lcdRefresh = new CoalescedRefresh([this] { updateLCDDisplay(); }, this);
    // Kept apart from the display refresh because this line depends on the selected knob's number
    // and the instrument, not on the other knobs.
    m_remoteParameterRefresh = new CoalescedRefresh([this] { updateRemoteControlParameter(); }, this);
    connect(m_controlType, &CSimpleNotifier::update, m_lcdRefresh, &CoalescedRefresh::request);
    connect(m_remoteNumberNotifier, &CSimpleNotifier::update, m_remoteParameterRefresh, &CoalescedRefresh::request);
    for (int k = 0; k < KnobCount; ++k) {
        connect(m_knobRemoteNumber[k], &CSimpleNotifier::update, m_lcdRefresh, &CoalescedRefresh::request);
        connect(m_knobCCNumber[k], &CSimpleNotifier::update, m_lcdRefresh, &CoalescedRefresh::request);
        connect(m_knobDisplayName[k], &CSimpleNotifier::update, m_lcdRefresh, &CoalescedRefresh::request);
    }

    // The order is a rule: index = row * 4 + column, upper row first. lblAssign3 is index 6, which
    // is row 1, column 2. The three arrays must agree, and selectKnob and clickKnobAtCursor
    // calculate with the same layout.
    CFrame *panels[KnobCount] = {lblCutOff, lblResonance, lblPan, lblLevel,
                                 lblAssign1, lblAssign2, lblAssign3, lblAssign4};
    CText *texts[KnobCount] = {txtCutOff, txtResonance, txtPan, txtLevel,
                               txtAssign1, txtAssign2, txtAssign3, txtAssign4};
    CRadioButton *buttons[KnobCount] = {btnCutOff, btnResonance, btnPan, btnLevel,
                                        btnAssign1, btnAssign2, btnAssign3, btnAssign4};
    for (int k = 0; k < KnobCount; ++k) {
        m_lcdPanels[k] = panels[k];
        m_lcdTexts[k] = texts[k];
        m_knobButtons[k] = buttons[k];
        // One panel is visible at a time, starting with knob 0; selectKnob carries this on.
        // Raising the buttons keeps them above their sibling widgets and so reachable by the
        // mouse.
        m_lcdPanels[k]->setVisible(k == 0);
        m_knobButtons[k]->raise();
    }

    connect(btnLibrary, &QAbstractButton::clicked, this, &EditorTemplate::libraryRequested);
    connect(btnTemplateNumber, &QAbstractSlider::valueChanged, this, &EditorTemplate::updateTemplateNumber);
    // Called by hand because valueChanged is emitted on a change alone; without this the widgets
    // would have no template index until the user first moved the chooser.
    updateTemplateNumber();
    connect(editVSTiName, &QLineEdit::textChanged, this, &EditorTemplate::updateVSTiName);
    // toggled comes from the button that goes off as well as from the one that goes on, so the
    // slots connected here look at the button states instead of the signal's argument.
    connect(btnRemote, &QAbstractButton::toggled, this, &EditorTemplate::selectRemoteCC);
    connect(btnCC, &QAbstractButton::toggled, this, &EditorTemplate::selectRemoteCC);
    for (QAbstractButton *column : {btnColumn1, btnColumn2, btnColumn3, btnColumn4})
        connect(column, &QAbstractButton::toggled, this, &EditorTemplate::selectColumn);
    connect(btnSelectRow, &QAbstractButton::clicked, this, &EditorTemplate::toggleRow);
    connect(btnRowUpper, &QAbstractButton::toggled, this, &EditorTemplate::selectRow);
    connect(btnRowLower, &QAbstractButton::toggled, this, &EditorTemplate::selectRow);
    for (CRadioButton *button : m_knobButtons)
        connect(button, &QAbstractButton::toggled, this, &EditorTemplate::selectKnob);
    // A click on a selector that is already on changes nothing but still
    // hands the focus to the knob.
    for (CRadioButton *button : {btnColumn1, btnColumn2, btnColumn3, btnColumn4, btnRowUpper, btnRowLower})
        connect(button, &QAbstractButton::clicked, this, &EditorTemplate::focusKnob);
    connect(btnTemplate, &QAbstractButton::clicked, this, &EditorTemplate::popupTemplate);
    connect(btnVSTiName, &QAbstractButton::clicked, this, &EditorTemplate::popupVSTiName);
    connect(btnRemoteControlParameter, &QAbstractButton::clicked, this,
            qOverload<>(&EditorTemplate::popupRemoteControlParameter));
    connect(btnCCNumberAndDisplayName, &QAbstractButton::clicked, this, &EditorTemplate::popupCCNumberAndDisplayName);

    // Lets eventFilter see the mouse, key, menu and drop events of the knob buttons before the
    // buttons do.
    for (CRadioButton *button : m_knobButtons)
        button->installEventFilter(this);
}

// Cuts the instrument name and drops one blank left at the end. "Grand Chorus Pad" is cut to
// "Grand Chorus " with 13 characters and becomes "Grand Chorus". popupVSTiName compares the
// template name with this result to tell an automatic name from a typed one, so changing the rule
// makes names given earlier look typed.
QString EditorTemplate::automaticTemplateName(const QString &instrument)
{
    QString name = platform::leftWholeCharacters(instrument, AutomaticNameLength);
    name.replace(QRegularExpression(QStringLiteral(" $")), QString());
    return name;
}

int EditorTemplate::currentTemplate() const
{
    return btnTemplateNumber->value();
}

bool EditorTemplate::isOtherHost() const
{
    return m_context.isOtherHost();
}

// ---- Knob selection ----

void EditorTemplate::selectKnob()
{
    // Stays -1 when no button is checked, and then the previous selection is kept.
    int knob = -1;
    for (int k = 0; k < KnobCount && knob < 0; ++k) {
        if (m_knobButtons[k]->isChecked())
            knob = k;
    }
    if (knob < 0)
        return;
    // The three fields are set before any button is clicked, because those clicks run selectColumn
    // and selectRow, which read them. Going from knob 1 to knob 6 sets row 1 and column 2 first,
    // so the column click leads back to 1 * 4 + 2 = 6; with the old row it would select knob 2.
    m_selectedKnob = knob;
    m_selectedRow = knob / 4;
    m_selectedColumn = knob % 4;
    QAbstractButton *columns[] = {btnColumn1, btnColumn2, btnColumn3, btnColumn4};
    columns[m_selectedColumn]->click();
    (m_selectedRow == 0 ? btnRowUpper : btnRowLower)->click();
    for (int k = 0; k < KnobCount; ++k) {
        m_lcdPanels[k]->setVisible(k == knob);
        m_knobButtons[k]->raise();
    }
    // Points the setting widgets, and the remote number notifier among them, at the newly selected
    // knob.
    setKnobIndexRecursive(frameControllerSetting, knob);
}

// Changes the column and keeps the row, then leaves the actual switch to the knob button, so that
// selectKnob stays the one place where panels and indices change.
void EditorTemplate::selectColumn()
{
    QAbstractButton *columns[] = {btnColumn1, btnColumn2, btnColumn3, btnColumn4};
    for (int c = 0; c < 4; ++c) {
        if (columns[c]->isChecked()) {
            m_selectedColumn = c;
            break;
        }
    }
    clickKnobAtCursor();
}

// Keeps the column: from knob 1 the row becomes 1 and knob 5 is clicked.
void EditorTemplate::toggleRow()
{
    m_selectedRow = m_selectedRow == 0 ? 1 : 0;
    (m_selectedRow == 0 ? btnRowUpper : btnRowLower)->click();
    clickKnobAtCursor();
}

void EditorTemplate::selectRow()
{
    if (btnRowUpper->isChecked())
        m_selectedRow = 0;
    else if (btnRowLower->isChecked())
        m_selectedRow = 1;
    clickKnobAtCursor();
}

// Turns row and column into a knob and selects it through its button. The buttons clicking one
// another comes to an end because a click on a radio button that is already checked emits no
// toggled signal.
void EditorTemplate::clickKnobAtCursor()
{
    CRadioButton *button = m_knobButtons[m_selectedRow * 4 + m_selectedColumn];
    button->click();
    button->setFocus(Qt::OtherFocusReason);
}

void EditorTemplate::focusKnob()
{
    m_knobButtons[m_selectedRow * 4 + m_selectedColumn]->setFocus(Qt::OtherFocusReason);
}

// ---- Following the model ----

void EditorTemplate::updateTemplateNumber()
{
    // A chooser that still shows the old template must not write into the new one.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    // Counted from zero, while the text shows one more: value 0 reads "Template No:01".
    const int templ = currentTemplate();
    txtTemplateNumber->setText(QString::asprintf("Template No:%02d", templ + 1));
    // From here on the fields and notifiers under these four roots address the new template; the
    // selected knob is left as it was.
    setTemplateIndexRecursive(editTemplateName, templ);
    setTemplateIndexRecursive(editVSTiName, templ);
    setTemplateIndexRecursive(frameControllerPanel, templ);
    setTemplateIndexRecursive(frameControllerSetting, templ);
}

void EditorTemplate::updateBankName()
{
    txtBankName->setText(QStringLiteral("[") + m_bankName->stringValue() + QStringLiteral("]"));
}

// The instrument decides what text a remote number stands for, so both displays become stale
// although no number changed.
void EditorTemplate::updateVSTiName()
{
    m_lcdRefresh->request();
    m_remoteParameterRefresh->request();
}

// Runs a pending refresh first, so that the caller gets the text of the current values and not one
// about to be replaced.
CText *EditorTemplate::lcdText(int knob) const
{
    m_lcdRefresh->flush();
    return m_lcdTexts[knob];
}

void EditorTemplate::updateRemoteControlParameter()
{
    const VSTiInfo *info = m_context.vstiInfo();
    // The field holds the short form written by popupVSTiName, so the full instrument name is
    // looked up before its parameters are. A path of "Filter" and "Cutoff" is shown as "Filter -
    // Cutoff".
    const QString instrument = info->findVSTiName(editVSTiName->text());
    const QStringList path = info->parameterPath(instrument, m_remoteNumberNotifier->value());
    txtRemoteControlParameter->setText(path.join(QStringLiteral(" - ")));
}

void EditorTemplate::updateLCDDisplay()
{
    // A host of the other kind has no remote parameters, so it counts as CC mode whatever the
    // template's control type says.
    const bool ccMode = isOtherHost() || m_controlType->value() == 1;
    QString instrument;
    // Looked up once for the eight knobs, and just when remote names are needed.
    if (!ccMode)
        instrument = m_context.vstiInfo()->findVSTiName(editVSTiName->text());
    for (int k = 0; k < KnobCount; ++k) {
        if (ccMode)
            KnobPreview::showCC(m_lcdTexts[k], m_knobButtons[k], m_knobCCNumber[k]->value(),
                                m_knobDisplayName[k]->stringValue());
        else
            KnobPreview::showRemote(m_lcdTexts[k], m_knobButtons[k],
                                    m_context.vstiInfo()->parameterPath(instrument, m_knobRemoteNumber[k]->value()));
    }
}

// ---- Host ----

void EditorTemplate::selectRemoteCC()
{
    // With such a host there is no choice to offer, so the CC label is shown without asking which
    // button is checked.
    if (isOtherHost()) {
        for (QWidget *widget : {static_cast<QWidget *>(btnRemote), static_cast<QWidget *>(btnCC),
                                static_cast<QWidget *>(lblRemote), static_cast<QWidget *>(btnRemotePanel),
                                static_cast<QWidget *>(btnCCPanel)})
            widget->hide();
        lblCC->show();
    } else {
        lblRemote->setVisible(btnRemote->isChecked());
        lblCC->setVisible(btnCC->isChecked());
    }
    btnRemotePanel->update();
    btnCCPanel->update();
}

void EditorTemplate::updateDAW()
{
    // The list button needs a host with remote control and at least one instrument to list.
    btnVSTiName->setVisible(!m_context.vstiInfo()->vstiNames().isEmpty() && !isOtherHost());
    // Both displays are redrawn directly because the host is not among the items the notifiers
    // watch, so no refresh would be requested for it.
    updateLCDDisplay();
    updateRemoteControlParameter();
    if (isOtherHost())
        hideRemoteControls();
    else
        showRemoteControls();
}

// Goes further than selectRemoteCC: the instrument field, the parameter line and its button
// disappear too, as they have a meaning in remote mode alone.
void EditorTemplate::hideRemoteControls()
{
    for (QWidget *widget : {static_cast<QWidget *>(btnRemote), static_cast<QWidget *>(btnCC),
                            static_cast<QWidget *>(lblRemote), static_cast<QWidget *>(btnRemotePanel),
                            static_cast<QWidget *>(btnCCPanel), static_cast<QWidget *>(txtRemoteControlParameter),
                            static_cast<QWidget *>(btnRemoteControlParameter), static_cast<QWidget *>(editVSTiName),
                            static_cast<QWidget *>(lblRemoteHint)})
        widget->hide();
    lblCC->show();
}

void EditorTemplate::showRemoteControls()
{
    btnRemote->show();
    btnCC->show();
    // The two labels follow the checked button instead of simply being shown, so that just the
    // active mode is marked.
    lblRemote->setVisible(btnRemote->isChecked());
    lblCC->setVisible(btnCC->isChecked());
    for (QWidget *widget : {static_cast<QWidget *>(btnRemotePanel), static_cast<QWidget *>(btnCCPanel),
                            static_cast<QWidget *>(txtRemoteControlParameter),
                            static_cast<QWidget *>(btnRemoteControlParameter), static_cast<QWidget *>(editVSTiName),
                            static_cast<QWidget *>(lblRemoteHint)})
        widget->show();
}

// ---- Menu commands ----

bool EditorTemplate::canSaveBank() const
{
    const int source = m_context.sourceBank();
    // Banks 0 to 3 are never a target for Save, and with an edit flag of 0 there is nothing to
    // write. Source bank 4 with the flag set passes this test.
    if (source <= PresetBank || m_editFlag->value() == 0)
        return false;
    // The source bank may have gone since it was opened, so a missing item and a value of 0 both
    // mean no.
    const RangedInt *available = m_api->bankAvailable(source);
    return available && available->value() != 0;
}

// Needs room for one more bank: once bankCount() reaches BankFacts::MaxBanks the answer is no.
bool EditorTemplate::canSaveBankAs() const
{
    return m_api->bankCount() < BankFacts::MaxBanks;
}

void EditorTemplate::saveBank()
{
    // Tested again here, so a call that comes while the command should be off writes nothing.
    if (!canSaveBank())
        return;
    QString error;
    if (!m_context.bankFiles().saveCurrentToSource(m_context.sourceBank(), &error))
        m_context.critical(error, EditorConstants::applicationTitle, QMessageBox::Ok);
}

void EditorTemplate::initializeTemplate()
{
    // The copy comes first; clearing the names afterwards leaves both blank whatever the copied
    // template carries.
    m_api->copyTemplate(PresetBank, InitialTemplate, CurrentBank, currentTemplate());
    editTemplateName->setText(QString());
    editVSTiName->setText(QString());
}

// ---- Popups ----

QRect EditorTemplate::anchorOf(QWidget *trigger, QPoint offset)
{
    // In screen coordinates, for popups that are placed on the screen. The offset moves the
    // rectangle and leaves its size alone.
    return QRect(trigger->mapToGlobal(QPoint(0, 0)) + offset, trigger->size());
}

void EditorTemplate::popupTemplate()
{
    auto *popup = new CPopupList(this);
    popup->resize(140, 332);
    CPopupListWidget *list = popup->listWidget();
    list->setFont(m_frame->font());
    list->setGridSize(QSize(138, 11));
    list->setResizeMode(QListView::Adjust);
    const int current = currentTemplate();
    for (int t = 0; t < BankFacts::TemplateCount; ++t) {
        m_templateNameProbe->setIndex(t, 1);
        // Two blanks stand in for the missing digit, giving "  9 : " and "10 : ".
        const QString format = t + 1 <= 9 ? QStringLiteral("  %1 : ") : QStringLiteral("%1 : ");
        list->addItem(format.arg(t + 1) + m_templateNameProbe->stringValue());
    }
    list->setCurrentRow(current);
    // Without a choice the number stays. With one, setValue triggers updateTemplateNumber, which
    // moves the page to the new template.
    if (QListWidgetItem *chosen = popup->exec(anchorOf(btnTemplate)))
        btnTemplateNumber->setValue(chosen->listWidget()->row(chosen));
    btnTemplate->setFocus(Qt::OtherFocusReason);
}

void EditorTemplate::popupVSTiName()
{
    const VSTiInfo *info = m_context.vstiInfo();
    const QStringList names = info->vstiNames();
    // The popup grows to at most 25 rows: 30 names give a height of 11 * 25 + 2 = 277, and the
    // rest has to be scrolled to.
    const int rows = qMin(int(names.size()), 25);
    auto *popup = new CPopupList(this);
    popup->resize(160, 11 * rows + 2);
    CPopupListWidget *list = popup->listWidget();
    list->setFont(m_frame->font());
    list->setGridSize(QSize(158, 11));
    list->setResizeMode(QListView::Adjust);
    // Taken before the fields are written, because the comparison below needs the automatic name
    // of the old instrument.
    const QString current = info->findVSTiName(editVSTiName->text());
    for (const QString &name : names) {
        list->addItem(name);
        if (name == current)
            list->setCurrentRow(list->count() - 1);
    }
    if (QListWidgetItem *chosen = popup->exec(anchorOf(btnVSTiName))) {
        const QString full = chosen->text();
        const QString templateName = editTemplateName->text();
        // A name the user typed stays; one the instrument gave follows it.
        if (templateName.isEmpty() || templateName == automaticTemplateName(current))
            editTemplateName->setText(automaticTemplateName(full));
        // The field gets the form VSTiInfo::deviceVSTiName makes; readers turn it back into the
        // full name with findVSTiName.
        editVSTiName->setText(VSTiInfo::deviceVSTiName(full));
    }
    btnVSTiName->setFocus(Qt::OtherFocusReason);
}

void EditorTemplate::popupCCNumberAndDisplayName()
{
    auto *popup = new CPopupList(this);
    popup->resize(170, 277);
    CPopupListWidget *list = popup->listWidget();
    list->setFont(m_frame->font());
    list->setGridSize(QSize(150, 11));
    QHash<QListWidgetItem *, int> numbers;
    const int current = static_cast<MemProxy *>(txtCCNumber)->value();
    for (int n = 0; n < 128; ++n) {
        // Blanks in front keep the colons of the list in one column.
        const QString padding = n < 10 ? QStringLiteral("    ") : n < 100 ? QStringLiteral("  ") : QString();
        auto *item = new QListWidgetItem(padding + QStringLiteral("%1 : %2").arg(n).arg(ccNameTable(n).fullName), list);
        numbers.insert(item, n);
        if (n == current)
            list->setCurrentItem(item);
    }
    QListWidgetItem *chosen = popup->exec(anchorOf(btnCCNumberAndDisplayName));
    // Leaving the popup without a choice changes neither the name, the number nor the mode.
    if (chosen && numbers.contains(chosen)) {
        const int n = numbers.value(chosen);
        editDisplayName->setText(ccNameTable(n).shortName);
        txtCCNumber->setValue(n);
        // Choosing a CC number also turns the CC button on, so the page shows the mode in which
        // the choice counts.
        btnCC->click();
    }
    btnCCNumberAndDisplayName->setFocus(Qt::OtherFocusReason);
}

void EditorTemplate::popupRemoteControlParameter()
{
    popupRemoteControlParameter(btnRemoteControlParameter, QPoint());
}

void EditorTemplate::popupRemoteControlParameter(QWidget *trigger)
{
    popupRemoteControlParameter(trigger, QPoint());
}

void EditorTemplate::popupRemoteControlParameter(QWidget *trigger, QPoint offset)
{
    // A null trigger means the page's own button. From here on it is both the anchor of the popup
    // and the widget that gets the focus back.
    if (!trigger)
        trigger = btnRemoteControlParameter;
    const VSTiInfo *info = m_context.vstiInfo();
    const QString instrument = info->findVSTiName(editVSTiName->text());
    const qint32 currentNumber = m_remoteNumberNotifier->value();

    auto *popup = new CPopupTree(this);
    popup->resize(200, 277);
    CPopupTreeWidget *tree = popup->treeWidget();
    tree->setFont(m_frame->font());
    // Holds leaves alone, so choosing a group or a section heading finds no number and writes
    // nothing.
    QHash<QTreeWidgetItem *, qint32> numbers;
    QTreeWidgetItem *currentLeaf = nullptr;

    // Groups are found by their whole path from the section, so that equal
    // group names under different parents stay apart.
    auto addSection = [&](QTreeWidgetItem *section, const ParameterList &entries, bool expandGroups) {
        QHash<QStringList, QTreeWidgetItem *> groups;
        for (const VSTiParameter &entry : entries) {
            // Without a path there is no text for a leaf, and last() below must not be called on
            // an empty list.
            if (entry.path.isEmpty())
                continue;
            QTreeWidgetItem *parent = section;
            QStringList groupPath;
            // Each part but the last becomes a group. The path "Filter", "Env", "Attack" gives the
            // groups "Filter" and "Filter/Env" and the leaf "Attack"; a path of one part hangs
            // directly below the section.
            for (int g = 0; g + 1 < entry.path.size(); ++g) {
                groupPath.append(entry.path.at(g));
                // A reference into the hash: a path seen for the first time yields null, and
                // assigning the new item stores it for the entries that follow.
                QTreeWidgetItem *&group = groups[groupPath];
                if (!group) {
                    group = new QTreeWidgetItem(parent, QStringList(entry.path.at(g)));
                    if (expandGroups)
                        group->setExpanded(true);
                }
                parent = group;
            }
            auto *leaf = new QTreeWidgetItem(parent, QStringList(entry.path.last()));
            numbers.insert(leaf, entry.id);
            // When several entries carry the current number, the one added last is preselected.
            if (entry.id == currentNumber)
                currentLeaf = leaf;
        }
    };

    auto *track = new QTreeWidgetItem(tree, QStringList(QStringLiteral("Track Control")));
    addSection(track, VSTiInfo::trackControlParameters(), true);
    const ParameterList parameters = info->parameters(instrument);
    // With no parameters known for the instrument, the track section is the whole list and is
    // therefore opened.
    if (parameters.isEmpty()) {
        track->setExpanded(true);
    } else {
        auto *section = new QTreeWidgetItem(tree, QStringList(instrument));
        section->setExpanded(true);
        addSection(section, parameters, false);
    }
    if (currentLeaf)
        tree->setCurrentItem(currentLeaf);

    QTreeWidgetItem *chosen = popup->exec(anchorOf(trigger, offset));
    if (chosen && numbers.contains(chosen)) {
        // Written through the notifier, so it reaches the selected knob of the current template
        // and the displays follow from its update.
        m_remoteNumberNotifier->setValue(numbers.value(chosen));
        btnRemote->click();
    }
    trigger->setFocus(Qt::OtherFocusReason);
}

// ---- Knob clipboard ----

QMimeData *EditorTemplate::knobMimeData(int knob) const
{
    QDomDocument document(EditorConstants::knobClipboardKey);
    QDomElement element = m_api->writeKnobElement(document, CurrentBank, currentTemplate(), knob);
    // Records where the knob came from; a drop reads it back through droppedKnobNumber to know
    // which knob to swap.
    element.setAttribute(QStringLiteral("number"), knob);
    document.appendChild(element);
    // Handed over without a parent: the clipboard or the QDrag that receives it becomes its owner.
    auto *data = new QMimeData;
    data->setData(EditorConstants::knobMimeType, document.toByteArray(1));
    return data;
}

void EditorTemplate::pasteKnobMimeData(const QMimeData *data, int knob)
{
    QDomDocument document;
    const QDomElement element = knobDocumentElement(data, document);
    if (element.isNull())
        return;
    // The target is the given knob, not the number stored in the element, which is why a copy may
    // land on a different knob.
    m_api->readKnobElement(element, CurrentBank, currentTemplate(), knob);
}

// Gives the source knob, or -1 for a document without a usable number: 7 is returned as it is, 8
// becomes -1. Callers use the result as an array index.
int EditorTemplate::droppedKnobNumber(const QMimeData *data)
{
    const int number = ClipboardDocument::number(ClipboardDocument::read(data, EditorConstants::knobMimeType));
    return number >= 0 && number < KnobCount ? number : -1;
}

bool EditorTemplate::canPaste() const
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // Looks at the format alone, which is cheap enough for menus; the content is read when it is
    // pasted.
    return data && data->hasFormat(EditorConstants::knobMimeType);
}

void EditorTemplate::flashPanel(int knob)
{
    const QWidget *panel = m_lcdPanels[knob];
    // One pixel larger on each side: a panel of 100 by 20 at (10, 5) flashes a frame of 102 by 22
    // at (9, 4).
    FlashFrame::flash(frameLCD, panel->geometry().adjusted(-1, -1, 1, 1));
}

void EditorTemplate::copyKnob()
{
    flashPanel(m_selectedKnob);
    QApplication::clipboard()->setMimeData(knobMimeData(m_selectedKnob));
}

void EditorTemplate::pasteKnob()
{
    flashPanel(m_selectedKnob);
    pasteKnobMimeData(QApplication::clipboard()->mimeData(), m_selectedKnob);
}

// ---- Knob buttons: popups, context menu, drag and drop ----

bool EditorTemplate::eventFilter(QObject *watched, QEvent *event)
{
    // While the page is hidden, knob events take the ordinary route through CFrame.
    if (isVisible()) {
        for (int k = 0; k < KnobCount; ++k) {
            if (watched == m_knobButtons[k])
                return knobEvent(k, event);
        }
    }
    return CFrame::eventFilter(watched, event);
}

bool EditorTemplate::knobEvent(int knob, QEvent *event)
{
    CRadioButton *button = m_knobButtons[knob];
    // The parameter popup belongs to remote mode, so double click and Enter are left to the button
    // in the other cases.
    const bool remoteEditing = m_controlType->value() == 0 && !isOtherHost();
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (!remoteEditing)
            return false;
        popupRemoteControlParameter(button, QPoint(0, 10));
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // With an overlay open, Enter is passed on instead of opening a popup under it.
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !remoteEditing || m_overlays.openCount() != 0)
            return false;
        popupRemoteControlParameter(button, QPoint(0, 10));
        return true;
    }
    case QEvent::ContextMenu: {
        // Selects the knob first, because copyKnob and pasteKnob work on the selected knob and not
        // on the one under the menu.
        button->click();
        auto *menu = new QMenu(this);
        // popup() returns at once, so the menu cannot be deleted here and removes itself when it
        // closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setFont(font());
        QAction *copy = menu->addAction(EditorConstants::actionCopy);
        copy->setShortcut(EditorConstants::keyCopy);
        QAction *paste = menu->addAction(EditorConstants::actionPaste);
        paste->setShortcut(EditorConstants::keyPaste);
        paste->setEnabled(canPaste());
        connect(copy, &QAction::triggered, this, &EditorTemplate::copyRequested);
        connect(paste, &QAction::triggered, this, &EditorTemplate::pasteRequested);
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::MouseButtonPress:
        // Just notes the press for a possible drag; returning false lets the button handle the
        // click as usual.
        m_dragStart.press(static_cast<QMouseEvent *>(event));
        return false;
    case QEvent::MouseMove:
        if (!m_dragStart.begins(static_cast<QMouseEvent *>(event)))
            return false;
        startKnobDrag(knob);
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (acceptableDrop(knob, drag) >= 0) {
            const bool copy = (drag->modifiers() & Qt::ControlModifier) || drag->source() != this;
            // MoveAction stands for a swap here. Drop applies the same test, so the cursor
            // announces what will happen.
            drag->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
            drag->accept(button->rect());
        } else {
            drag->ignore(button->rect());
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const int source = acceptableDrop(knob, drop);
        if (source < 0)
            return false;
        // Only a drag that started on this page names a knob of this
        // template; any other knob document is copied, never swapped.
        const bool copy = (drop->modifiers() & Qt::ControlModifier) || drop->source() != this;
        dropKnob(drop->mimeData(), knob, copy);
        drop->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
        drop->accept();
        // Selects the target, so the setting fields show the knob that was just changed.
        button->click();
        return true;
    }
    default:
        return false;
    }
}

void EditorTemplate::dropKnob(const QMimeData *data, int target, bool copy)
{
    const int source = droppedKnobNumber(data);
    if (source < 0 || target < 0 || target >= KnobCount)
        return;
    if (copy) {
        pasteKnobMimeData(data, target);
        flashPanel(target);
    } else if (source != target) {
        // Both sides lie in the current template: dragging knob 2 onto knob 5 exchanges the two,
        // and both panels flash because both changed.
        const int templ = currentTemplate();
        m_api->swapKnobs(CurrentBank, templ, source, CurrentBank, templ, target);
        flashPanel(source);
        flashPanel(target);
    }
}

// Gives the source knob, or -1 to refuse. Drag moves and the drop itself both ask here, so a place
// that looked acceptable is judged by the same rule on release.
int EditorTemplate::acceptableDrop(int knob, const QDropEvent *event) const
{
    const QMimeData *data = event->mimeData();
    if (!data || !data->hasFormat(EditorConstants::knobMimeType))
        return -1;
    const int source = droppedKnobNumber(data);
    if (source < 0)
        return -1;
    // A knob dropped onto itself changes nothing; one from elsewhere is a copy
    // and may land on the knob of the same number.
    if (source == knob && event->source() == this)
        return -1;
    return source;
}

void EditorTemplate::startKnobDrag(int knob)
{
    // Brings the display up to date first, since its text is painted into the drag picture.
    CText *text = lcdText(knob);
    QImage picture(QStringLiteral(":/images/qz_lcd_panel.png"));
    if (picture.isNull()) {
        // Without the image, a plain white area of the panel's size takes its place.
        picture = QImage(m_lcdPanels[knob]->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(knobMimeData(knob));
    drag->setPixmap(DragStart::picture(picture, text->font(), text->palette().color(QPalette::Text), picture.rect(),
                                       Qt::AlignCenter, text->text()));
    // The press position is relative to the button; adding the button's position and subtracting
    // the panel's makes it relative to the picture. A press at (5, 6) on a button at (100, 40)
    // over a panel at (90, 30) gives (15, 16). This needs both positions to refer to the same
    // parent.
    drag->setHotSpot(m_dragStart.position() + m_knobButtons[knob]->pos() - m_lcdPanels[knob]->pos());
    // The result is not needed: a drop on this page does its copy or swap in knobEvent while exec
    // is running.
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}
