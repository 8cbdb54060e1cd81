// The template page inside the real main window: knob selection, following
// the keyboard, the menu commands, the choosers, the LCD preview and the
// knob clipboard, on the real memory image with the virtual MIDI driver.
#include "MainWindowFixture.h"

#include "controls/CPopupList.h"
#include "controls/CPopupListWidget.h"
#include "controls/CPopupTree.h"
#include "controls/CPopupTreeWidget.h"
#include "controls/EditorConstants.h"
#include "editor/overlays/EditorOverlap.h"
#include "editor/overlays/OverlayHost.h"
#include "editor/pages/EditorTemplate.h"
#include "vsti/VSTiInfo.h"
#include "tests/support/HostileXml.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// A host without a scanner run: the page offers remote control, no scan starts.
const QString Host = QStringLiteral("Veltra 9");

// Runs the steps once a popup's own event loop is running.
void whileOpen(std::function<void()> steps)
{
    // The timer fires in whichever event loop runs next. A click that opens a popup blocks in the
    // popup's loop, and the steps run there while the caller's locals still exist. The steps must
    // get the popup closed, or the click does not return. If no popup opens, they stay queued
    // until events are next processed.
    QTimer::singleShot(0, std::move(steps));
}

// The popup that is open now; closed ones wait for their deletion a while.
template<class Popup>
Popup *openPopup(QWidget *page)
{
    // Visibility tells the open popup from closed ones that are still children of the page. Null
    // means none is open.
    for (Popup *popup : page->findChildren<Popup *>())
        if (popup->isVisible())
            return popup;
    return nullptr;
}

// What a list chooser showed: its rows and the row it opened on.
struct ListChoice
{
    // The defaults, no rows and -1, are what a caller sees if the popup never opened.
    QStringList rows;
    int current = -1;
};

// Opens the list chooser with the button, reads it and picks a row with Return.
ListChoice chooseRow(QWidget *page, QAbstractButton *button, int pick)
{
    // Filled by reference from inside the popup's loop, and complete when click() returns because
    // Return has closed the popup by then. A failed ASSERT in the steps leaves only the lambda,
    // not the test.
    ListChoice seen;
    whileOpen([&] {
        auto *popup = openPopup<CPopupList>(page);
        ASSERT_NE(popup, nullptr);
        QListWidget *list = popup->listWidget();
        for (int r = 0; r < list->count(); ++r)
            seen.rows.append(list->item(r)->text());
        // Read before the pick, which changes the current row.
        seen.current = list->currentRow();
        list->setCurrentRow(pick);
        QTest::keyClick(list, Qt::Key_Return);
    });
    button->click();
    return seen;
}

// Bank 0 is the bank the page edits; template, knob and item complete the address, all counted
// from 0.
MemAddress knobItem(int templ, int knob, int item)
{
    return MemAddress(0, templ, knob, item);
}

QByteArray knobDocument(const QString &number)
{
    // A null number leaves the attribute out altogether, whereas an empty one would write
    // number="". The tests need the missing attribute as a case of its own.
    const QString attribute = number.isNull() ? QString() : QStringLiteral(" number=\"%1\"").arg(number);
    return QStringLiteral("<!DOCTYPE QZEditorKnob>\n<knob%1>\n <displayname>Moved</displayname>\n"
                          " <ccnumber>21</ccnumber>\n <displayformat>1</displayformat>\n"
                          " <remotenumber>100000002</remotenumber>\n</knob>\n")
        .arg(attribute)
        .toUtf8();
}

// The caller owns the result: the tests either hold it in a unique_ptr or give it to the
// clipboard, which takes it over.
QMimeData *knobData(const QByteArray &document)
{
    auto *data = new QMimeData;
    data->setData(EditorConstants::knobMimeType, document);
    return data;
}

// Sends a drag enter and then a drop over a knob button, as another program's drag does.
struct DropResult
{
    bool enterAccepted;
    bool dropAccepted;
};
// Both copy and move are offered, so the choice between them is left to the modifiers and the
// page. The drop is sent even if the enter was refused, and both answers are returned so that a
// test can check each.
DropResult dropOnto(QWidget *button, const QMimeData *data, Qt::KeyboardModifiers modifiers)
{
    const QPoint centre = button->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(button, &enter);
    QDropEvent drop(QPointF(centre), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(button, &drop);
    return {enter.isAccepted(), drop.isAccepted()};
}

} // namespace

class TemplatePageTest : public MainWindowFixture
{
protected:
    // An EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EditorTemplate &openPage()
    {
        EditorMainWindow &w = open();
        page = w.templatePage();
        EXPECT_NE(page, nullptr);
        return *page;
    }

    // The keyboard answers and the window goes online with its dump.
    EditorTemplate &openOnline()
    {
        // The keyboard has to exist before the window opens. After the pulse both conditions are
        // awaited, the sync overlay gone and the connection online, so that a test's own changes
        // do not mix with the first dump.
        addKeyboard();
        EditorTemplate &p = openPage();
        keyboard->pulseWatchPort();
        EXPECT_TRUE(waitFor([&] { return !window->overlays().find<AutoSync>(OverlayKind::AutoSync) && api->isOnline(); }));
        return p;
    }

    void closeOverlays()
    {
        // Overlays are direct children of the window. Closing one may take effect later, so the
        // host's count is awaited instead of being read at once.
        for (EditorOverlap *overlay : window->findChildren<EditorOverlap *>(QString(), Qt::FindDirectChildrenOnly))
            overlay->close();
        ASSERT_TRUE(waitFor([&] { return window->overlays().openCount() == 0; }, 2000));
    }

    void setKnob(int templ, int knob, const QString &name, int cc, int format, int remote)
    {
        // A false return from setStringValue is accepted if the cell already holds the name, so a
        // test may set the same name again.
        ASSERT_TRUE(api->setStringValue(knobItem(templ, knob, MemAddress::DisplayNameItem), name)
                    || api->stringValue(knobItem(templ, knob, MemAddress::DisplayNameItem)) == name);
        api->setValue(knobItem(templ, knob, MemAddress::CcNumberItem), cc);
        api->setValue(knobItem(templ, knob, MemAddress::DisplayFormatItem), format);
        api->setValue(knobItem(templ, knob, MemAddress::RemoteNumberItem), remote);
    }

    int knobValue(int templ, int knob, int item) const
    {
        return api->valueCell(knobItem(templ, knob, item))->value();
    }

    // The mode belongs to the template as a whole, so its item takes the knob's place in the
    // address and the last index is -1. 1 is CC mode, 0 is remote mode.
    int controlType(int templ) const
    {
        return api->valueCell(MemAddress(0, templ, MemAddress::ControlTypeItem, -1))->value();
    }

    // The flag belongs to the bank, so both lower indexes are -1. An edit sets it to 1 and a
    // successful save returns it to 0.
    int editFlag() const { return api->valueCell(MemAddress(0, MemAddress::EditFlagItem, -1, -1))->value(); }

    EditorTemplate *page = nullptr;
};

// Knobs 0 to 3 form the upper row and 4 to 7 the lower, so a knob is row * 4 + column. The second
// column in the lower row gives 1 * 4 + 1 = 5. The test moves the selection by column, by row and
// by knob, and each way must bring the other selectors and the bound controls along.
TEST_F(TemplatePageTest, ColumnAndRowChoicesSelectTheKnobAndMoveTheLowerPanel)
{
    EditorTemplate &p = openPage();
    window->activateWindow();
    // A widget reports focus only in an active window, which the hasFocus() check below depends
    // on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(window->viewMainStack->currentWidget(), &p);
    EXPECT_EQ(p.selectedKnob(), 0);
    EXPECT_TRUE(p.btnCutOff->isChecked());

    p.btnColumn2->click();
    EXPECT_EQ(p.selectedKnob(), 1);
    EXPECT_TRUE(p.btnResonance->isChecked());
    EXPECT_TRUE(p.btnResonance->hasFocus());
    EXPECT_EQ(p.txtCCNumber->knobIndex(), 1);

    p.btnSelectRow->click();
    EXPECT_EQ(p.selectedKnob(), 5);
    EXPECT_EQ(p.selectedRow(), 1);
    EXPECT_TRUE(p.btnAssign2->isChecked());
    EXPECT_TRUE(p.btnRowLower->isChecked());
    EXPECT_TRUE(p.btnColumn2->isChecked());
    for (int k = 0; k < EditorTemplate::KnobCount; ++k)
        EXPECT_EQ(p.lcdPanel(k)->isVisible(), k == 5) << k;
    // The controls have different classes, so they are listed as QObject, and dynamic_cast crosses
    // over to the MemProxy side that holds the binding.
    for (QObject *bound : {static_cast<QObject *>(p.spinCCNumber), static_cast<QObject *>(p.editDisplayName),
                           static_cast<QObject *>(p.btn0to127), static_cast<QObject *>(p.btnMinus64to63)})
        EXPECT_EQ(dynamic_cast<MemProxy *>(bound)->knobIndex(), 5) << bound->objectName().toStdString();

    // A knob clicked directly moves the column and row selectors with it.
    p.btnLevel->click();
    // btnLevel is the last knob of the upper row: 0 * 4 + 3.
    EXPECT_EQ(p.selectedKnob(), 3);
    EXPECT_TRUE(p.btnColumn4->isChecked());
    EXPECT_TRUE(p.btnRowUpper->isChecked());
    EXPECT_EQ(p.editDisplayName->knobIndex(), 3);
}

// Changes made with the page's own controls must reach the knob's cells, and each must switch the
// template to CC mode as a side effect.
TEST_F(TemplatePageTest, EditingTheSelectedKnobWritesItsCellsAndPutsTheTemplateInCCMode)
{
    EditorTemplate &p = openPage();
    setKnob(0, 2, "Pan", 10, 0, 100004201);
    p.btnPan->click();
    EXPECT_EQ(p.editDisplayName->text(), "Pan");
    EXPECT_EQ(p.txtCCNumber->value(), 10);
    EXPECT_EQ(p.spinCCNumber->value(), 10);
    // The parameter text is refreshed from the event loop, unlike the name and number checked
    // above.
    returnToEventLoop();
    EXPECT_EQ(p.txtRemoteControlParameter->text(), "Pan Left-Right");
    const int before = knobValue(0, 2, MemAddress::CcNumberItem);
    // Steps the control as a user's click on it would, so the value takes the way through the
    // control to the cell.
    p.spinCCNumber->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(knobValue(0, 2, MemAddress::CcNumberItem), before + 1);
    EXPECT_EQ(controlType(0), 1) << "any CC setting switches to CC mode";
    EXPECT_TRUE(p.btnCC->isChecked());

    // Back to remote mode first. Otherwise the template would already be in CC mode and the format
    // button's switch could not be seen.
    p.btnRemotePanel->click();
    EXPECT_EQ(controlType(0), 0);
    p.btnMinus64to63->click();
    EXPECT_EQ(knobValue(0, 2, MemAddress::DisplayFormatItem), 1);
    EXPECT_EQ(controlType(0), 1);
}

// The keyboard changes its template while a chooser is open on the page. The page must close the
// chooser before it follows, since the list belongs to the template that is being left.
TEST_F(TemplatePageTest, KeyboardTemplateChangeClosesTheOpenPopupFirst)
{
    EditorTemplate &p = openOnline();
    EXPECT_EQ(p.txtTemplateNumber->text(), "Template No:01");
    bool popupOpen = false;
    // Nothing in these steps closes the popup. The click below returns only because the page
    // closes it when the keyboard's change arrives.
    whileOpen([&] {
        popupOpen = openPopup<CPopupList>(&p) != nullptr;
        keyboard->changeTemplate(7);
    });
    p.btnTemplate->click();
    EXPECT_TRUE(popupOpen);
    ASSERT_TRUE(waitFor([&] { return p.currentTemplate() == 7; }));
    EXPECT_EQ(openPopup<CPopupList>(&p), nullptr);
    // Indexes count from 0 and labels from 1, so template 7 reads "08".
    EXPECT_EQ(p.txtTemplateNumber->text(), "Template No:08");
    EXPECT_EQ(p.editTemplateName->text(), "Template 8");
    EXPECT_EQ(p.txtCCNumber->templateIndex(), 7);
    EXPECT_EQ(p.editVSTiName->templateIndex(), 7);
}

// The initial values come from the last template of bank 3, index 29 of 30. The knobs' display
// names are copied with them, but the template's and the instrument's names are emptied.
TEST_F(TemplatePageTest, InitializeTemplateCopiesThePresetsLastTemplateAndEmptiesTheNames)
{
    EditorTemplate &p = openPage();
    p.btnTemplateNumber->setValue(5);
    EXPECT_EQ(p.txtTemplateNumber->text(), "Template No:06");
    ASSERT_TRUE(api->setStringValue(MemAddress(0, 5, MemAddress::TemplateNameItem, -1), "Mine"));
    ASSERT_TRUE(api->setStringValue(MemAddress(0, 5, MemAddress::VstiNameItem, -1), "Synth"));
    // Gives the knob values of its own first, so that the comparison with the preset shows a real
    // change.
    setKnob(5, 3, "Odd", 99, 1, 100000004);

    p.initializeTemplate();
    EXPECT_EQ(templateName(0, 5), "");
    EXPECT_EQ(api->stringValue(MemAddress(0, 5, MemAddress::VstiNameItem, -1)), "");
    for (int item : {MemAddress::CcNumberItem, MemAddress::DisplayFormatItem, MemAddress::RemoteNumberItem})
        EXPECT_EQ(knobValue(5, 3, item), api->valueCell(MemAddress(3, 29, 3, item))->value()) << item;
    EXPECT_EQ(api->stringValue(knobItem(5, 3, MemAddress::DisplayNameItem)),
              api->stringValue(MemAddress(3, 29, 3, MemAddress::DisplayNameItem)));
    EXPECT_EQ(editFlag(), 1);
}

TEST_F(TemplatePageTest, SaveBankIsOnlyForUserBanksAndAFailureKeepsTheEdit)
{
    EditorTemplate &p = openPage();
    // Returns the new bank's number. It must lie above 3, as the first four banks are not user
    // banks.
    const int user = api->newBank();
    ASSERT_GT(user, 3);
    // With the edit flag set, the refusals below are due to the source bank and not to a lack of
    // changes.
    api->setValue(MemAddress(0, MemAddress::EditFlagItem, -1, -1), 1);
    for (int source : {0, 2, 3}) {
        window->context().setSourceBank(source);
        EXPECT_FALSE(p.canSaveBank()) << source;
    }
    window->context().setSourceBank(user);
    EXPECT_TRUE(p.canSaveBank());
    EXPECT_TRUE(p.canSaveBankAs());

    // A folder that does not exist: the writer's error reaches the user.
    const QString badPath = home.filePath("missing/folder/bank.qzb");
    ASSERT_TRUE(api->setStringValue(MemAddress(0, MemAddress::FileNameItem, -1, -1), badPath));
    api->setValue(MemAddress(0, MemAddress::EditFlagItem, -1, -1), 1);
    QString expected;
    {
        // A separate memAPI attempts the same save to learn the writer's error text. The window's
        // own bank is not touched, and the message can be compared without repeating its wording
        // here.
        memAPI probe;
        probe.saveBankFile(0, badPath, &expected);
    }
    p.saveBank();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].title, "QZ Editor");
    EXPECT_EQ(messages[0].text, expected);
    // Two empty texts would also have compared equal.
    EXPECT_FALSE(expected.isEmpty());
    // The failed save must not clear the flag, or the user's changes would count as saved.
    EXPECT_EQ(editFlag(), 1);

    const QString goodPath = home.filePath("bank.qzb");
    ASSERT_TRUE(api->setStringValue(MemAddress(0, MemAddress::FileNameItem, -1, -1), goodPath));
    // A new name marks this state, so that it can be recognised both in the source bank and in the
    // file.
    ASSERT_TRUE(api->setStringValue(MemAddress(0, 0, MemAddress::TemplateNameItem, -1), "Saved"));
    p.saveBank();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(editFlag(), 0);
    EXPECT_FALSE(p.canSaveBank());
    // A successful save also brings the edited bank's contents into the source bank.
    EXPECT_EQ(templateName(user, 0), "Saved");
    // A fresh memAPI reads the file, so the name can only come from the disk.
    memAPI reader;
    ASSERT_TRUE(reader.loadBankFile(0, goodPath));
    EXPECT_EQ(reader.stringValue(MemAddress(0, 0, MemAddress::TemplateNameItem, -1)), "Saved");
}

// Runs the same controls under two hosts: with "Other" the remote controls are hidden and no
// gesture opens the parameter tree, and after applySetup(Host) they appear and the gestures work.
// An open overlay then blocks Return but not a double click.
TEST_F(TemplatePageTest, HostOtherHidesTheRemoteControlsAndOpensNoParameterTree)
{
    EditorTemplate &p = openPage();  // no host is installed here: the choice is "Other"
    ASSERT_EQ(window->context().dawName(), "Other");
    closeOverlays();
    for (QWidget *hidden : {static_cast<QWidget *>(p.btnRemote), static_cast<QWidget *>(p.btnCC),
                            static_cast<QWidget *>(p.lblRemote), static_cast<QWidget *>(p.btnRemotePanel),
                            static_cast<QWidget *>(p.btnCCPanel), static_cast<QWidget *>(p.txtRemoteControlParameter),
                            static_cast<QWidget *>(p.btnRemoteControlParameter), static_cast<QWidget *>(p.editVSTiName),
                            static_cast<QWidget *>(p.btnVSTiName), static_cast<QWidget *>(p.lblRemoteHint)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_TRUE(p.lblCC->isVisible());

    int opened = 0;
    // Closing the tree is what lets the key press or double click that opened it return.
    auto countAndClose = [&] {
        if (auto *tree = openPopup<CPopupTree>(&p)) {
            ++opened;
            tree->close();
        }
    };
    whileOpen(countAndClose);
    QTest::mouseDClick(p.btnCutOff, Qt::LeftButton);
    QTest::keyClick(p.btnCutOff, Qt::Key_Return);
    // No tree opened, so the queued step is still waiting. It is run here, or it would fire in a
    // later popup and spoil the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 0);

    window->applySetup(Host);
    EXPECT_TRUE(p.btnRemote->isVisible());
    EXPECT_TRUE(p.lblRemote->isVisible());
    EXPECT_TRUE(p.lblRemoteHint->isVisible()) << "a double click opens the parameter tree now";
    EXPECT_FALSE(p.lblCC->isVisible());
    EXPECT_TRUE(p.editVSTiName->isVisible());
    EXPECT_TRUE(p.btnVSTiName->isVisible()) << "the two track entries are always there";
    whileOpen(countAndClose);
    QTest::keyClick(p.btnCutOff, Qt::Key_Return);
    EXPECT_EQ(opened, 1);

    // While an overlay is open Return leaves the knob alone; a double click still opens the tree.
    EditorOverlap *overlay = window->overlays().open(
        OverlayKind::Unlisted, [&] { return new EditorOverlap(window->context(), window.get()); });
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(window->overlays().openCount(), 1);
    // Nothing is queued to close a tree here, because none may open.
    QTest::keyClick(p.btnCutOff, Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    whileOpen(countAndClose);
    QTest::mouseDClick(p.btnCutOff, Qt::LeftButton);
    EXPECT_EQ(opened, 2);
    overlay->close();
}

TEST_F(TemplatePageTest, TemplateChooserListsTheThirtyTemplatesAndMovesTheCurrentOne)
{
    EditorTemplate &p = openPage();
    p.btnTemplateNumber->setValue(2);
    ASSERT_TRUE(api->setStringValue(MemAddress(0, 11, MemAddress::TemplateNameItem, -1), "Strings"));
    // Picks row 11, whose name was set above, while template 2 is current. The returned row must
    // therefore be 2, the one the list opened on, and not the pick.
    const auto [rows, current] = chooseRow(&p, p.btnTemplate, 11);
    ASSERT_EQ(rows.size(), 30);
    EXPECT_TRUE(rows[0].startsWith("  1 : ")) << rows[0].toStdString();
    EXPECT_TRUE(rows[8].startsWith("  9 : "));
    EXPECT_EQ(rows[11], "12 : Strings");
    EXPECT_TRUE(rows[29].startsWith("30 : "));
    EXPECT_EQ(current, 2);
    EXPECT_EQ(p.currentTemplate(), 11);
    EXPECT_EQ(api->valueCell(MemAddress(0, MemAddress::CurrentTemplateNumberItem, -1, -1))->value(), 11);
    EXPECT_EQ(p.editTemplateName->text(), "Strings");
    // Focus returns to the button after the choice. It can only be checked in an active window, so
    // an inactive one passes.
    EXPECT_TRUE(p.btnTemplate->hasFocus() || !window->isActiveWindow());
}

// Names read from a bank file may be longer than the page's fields; a field
// shows the longest start of whole characters that fits.
TEST_F(TemplatePageTest, ANameLongerThanItsFieldIsCutByWholeCharacters)
{
    EditorTemplate &p = openPage();
    // The template name field takes 13 UTF-16 units and the instrument field 12. Twelve letters
    // and a surrogate pair make 14 units, and a cut at 13 would split the pair, so all of it goes.
    // Eleven letters and the pair make exactly 13 and fit, but are one too many for the instrument
    // field. A letter and its combining mark are likewise kept or dropped together.
    struct Case {
        const char *what;
        CLineEdit *field;
        MemAddress address;
        QString stored;
        QString shown;
    } cases[] = {
        {"a template name with a pair across its 13th unit", p.editTemplateName,
         MemAddress(0, 0, MemAddress::TemplateNameItem, -1), QString::fromUtf16(u"ABCDEFGHIJKL\U0001F600"),
         "ABCDEFGHIJKL"},
        {"a template name with a mark beyond its 13th unit", p.editTemplateName,
         MemAddress(0, 0, MemAddress::TemplateNameItem, -1), QString::fromUtf16(u"ABCDEFGHIJKLe\u0301"),
         "ABCDEFGHIJKL"},
        {"a template name that fits", p.editTemplateName, MemAddress(0, 0, MemAddress::TemplateNameItem, -1),
         QString::fromUtf16(u"ABCDEFGHIJK\U0001F600"), QString::fromUtf16(u"ABCDEFGHIJK\U0001F600")},
        {"an instrument name with a pair across its 12th unit", p.editVSTiName,
         MemAddress(0, 0, MemAddress::VstiNameItem, -1), QString::fromUtf16(u"ABCDEFGHIJK\U0001F600"),
         "ABCDEFGHIJK"},
    };
    for (const Case &c : cases) {
        // Written through the api, as a bank file's name would be. The field follows at once, with
        // no return to the event loop.
        api->setStringValue(c.address, c.stored);
        EXPECT_EQ(c.field->text(), c.shown) << c.what;
        // The field hands its text back whole characters, whatever it showed before.
        EXPECT_EQ(api->stringValue(c.address), c.shown) << c.what;
    }
}

TEST_F(TemplatePageTest, ControllerChooserRowsLineUpAndAChoiceNamesTheKnob)
{
    EditorTemplate &p = openPage();
    p.btnLevel->click();
    // The list has a row for each controller number, so a knob set to 64 must open it on row 64.
    api->setValue(knobItem(0, 3, MemAddress::CcNumberItem), 64);
    const auto [rows, current] = chooseRow(&p, p.btnCCNumberAndDisplayName, 74);
    ASSERT_EQ(rows.size(), 128);
    // Two blanks stand for each missing digit: four before 7, two before 64, none before 127.
    // Controllers without a name of their own show their number in three digits instead.
    EXPECT_EQ(rows[7], "    7 : Channel Volume");
    EXPECT_EQ(rows[2], "    2 : CC#=002");
    EXPECT_EQ(rows[64], "  64 : Hold1 (Damper)");
    EXPECT_EQ(rows[127], "127 : CC#=127");
    EXPECT_EQ(current, 64);
    // One choice writes both cells, the controller's short name and its number, and also switches
    // the template to CC mode.
    EXPECT_EQ(api->stringValue(knobItem(0, 3, MemAddress::DisplayNameItem)), "Bright");
    EXPECT_EQ(knobValue(0, 3, MemAddress::CcNumberItem), 74);
    EXPECT_EQ(controlType(0), 1);
    returnToEventLoop();
    EXPECT_EQ(p.txtLevel->text(), "CC074\nBright");
}

// The first part checks the name made from an instrument, the second when it is used. The
// template's name follows the instrument as long as it is empty or still the automatic name of the
// previous one; any other name counts as typed and stays.
TEST_F(TemplatePageTest, InstrumentChooserRenamesOnlyAnAutomaticTemplateName)
{
    struct Case
    {
        const char *instrument;
        const char *name;
    };
    const Case cases[] = {
        {"MIDI Track", "MIDI Track"},
        {"Calyra Sonic SE", "Calyra Sonic"},      // 13 characters end in a blank: it goes
        {"Calyra Sonic S", "Calyra Sonic"},       // 14 characters, the thirteenth a blank
        {"Fourteen Chars", "Fourteen Char"},
        {"ABCDEFGHIJKL\U0001F600x", "ABCDEFGHIJKL"},  // a pair across the thirteenth unit goes whole
        {"ABCDEFGHIJKLe\u0301", "ABCDEFGHIJKL"},        // so does a letter whose mark lies beyond
        {"", ""},
    };
    // The cut comes first and the trailing blank goes afterwards: "Calyra Sonic SE" becomes
    // "Calyra Sonic " at 13 characters and then loses its blank.
    for (const Case &c : cases)
        EXPECT_EQ(EditorTemplate::automaticTemplateName(c.instrument), QString(c.name)) << c.instrument;

    EditorTemplate &p = openPage();
    window->applySetup(Host);
    auto choose = [&](const QString &instrument) {
        whileOpen([&] {
            auto *popup = openPopup<CPopupList>(&p);
            ASSERT_NE(popup, nullptr);
            QListWidget *list = popup->listWidget();
            const auto found = list->findItems(instrument, Qt::MatchExactly);
            EXPECT_EQ(found.size(), 1);
            // An ASSERT here would leave the popup open, and the click that opened it would not
            // return. Closing it by hand lets the test go on to its failure.
            if (found.size() != 1) {
                popup->close();
                return;
            }
            list->setCurrentItem(found[0]);
            QTest::keyClick(list, Qt::Key_Return);
        });
        p.btnVSTiName->click();
    };
    const MemAddress templateNameCell(0, 0, MemAddress::TemplateNameItem, -1);
    const MemAddress vstiCell(0, 0, MemAddress::VstiNameItem, -1);
    // The starting point is an empty name, whether this call empties it or it was empty already.
    ASSERT_TRUE(api->setStringValue(templateNameCell, QString()) || templateName(0, 0).isEmpty());
    choose("MIDI Track");
    EXPECT_EQ(api->stringValue(templateNameCell), "MIDI Track");
    EXPECT_EQ(api->stringValue(vstiCell), "MIDI Track");
    // "MIDI Track" is still the automatic name of the instrument chosen before, so it may be
    // replaced.
    choose("Audio Track");
    EXPECT_EQ(api->stringValue(templateNameCell), "Audio Track") << "the automatic name follows";
    ASSERT_TRUE(api->setStringValue(templateNameCell, "Lead"));
    choose("MIDI Track");
    EXPECT_EQ(api->stringValue(templateNameCell), "Lead") << "a typed name stays";
    EXPECT_EQ(api->stringValue(vstiCell), "MIDI Track");
}

TEST_F(TemplatePageTest, ParameterTreeFindsTrackControlsAndAChoiceSetsRemoteMode)
{
    EditorTemplate &p = openPage();
    window->applySetup(Host);
    p.btnResonance->click();
    // Starts in CC mode, so that the switch to remote mode at the end can be seen.
    api->setValue(MemAddress(0, 0, MemAddress::ControlTypeItem, -1), 1);
    api->setValue(knobItem(0, 1, MemAddress::RemoteNumberItem), 100001025);
    returnToEventLoop();
    EXPECT_EQ(p.txtRemoteControlParameter->text(), "Volume");

    QString currentText, currentParent;
    bool groupExpanded = false;
    whileOpen([&] {
        auto *popup = openPopup<CPopupTree>(&p);
        ASSERT_NE(popup, nullptr);
        QTreeWidget *tree = popup->treeWidget();
        // Asserted before any item is used: a null item would crash the steps instead of failing
        // the test.
        ASSERT_EQ(tree->topLevelItemCount(), 1) << "track entries only, without an instrument";
        QTreeWidgetItem *current = tree->currentItem();
        ASSERT_NE(current, nullptr);
        currentText = current->text(0);
        currentParent = current->parent() ? current->parent()->text(0) : QString();
        QTreeWidgetItem *track = tree->topLevelItem(0);
        QTreeWidgetItem *quick = track->child(3);
        ASSERT_NE(quick, nullptr);
        groupExpanded = track->isExpanded() && quick->text(0) == "QuickCtrl" && quick->isExpanded();
        // The third entry of the group, which is remote number 100000003, as checked below.
        tree->setCurrentItem(quick->child(2));
        QTest::keyClick(tree, Qt::Key_Return);
    });
    p.btnRemoteControlParameter->click();
    // These values were read while the tree was open, since its items may not outlive the popup.
    EXPECT_EQ(currentText, "Volume");
    EXPECT_EQ(currentParent, "Track Control");
    EXPECT_TRUE(groupExpanded);
    EXPECT_EQ(knobValue(0, 1, MemAddress::RemoteNumberItem), 100000003);
    EXPECT_EQ(controlType(0), 0);
    EXPECT_TRUE(p.btnRemote->isChecked());
    returnToEventLoop();
    EXPECT_EQ(p.txtRemoteControlParameter->text(), "QuickCtrl - QuickCtrl3");
    // The small display gets only what fits its width, so the tooltip has to carry the full path.
    EXPECT_TRUE(p.txtResonance->text().startsWith("QuickCtr")) << "cut to the display's width";
    EXPECT_EQ(p.btnResonance->toolTip(), "QuickCtrl - QuickCtrl3");
}

// One knob is shown in both modes with the same stored data. Changing the mode refreshes the
// display from the event loop, so each check after it waits for that; the host change at the end
// shows at once.
TEST_F(TemplatePageTest, LcdShowsNumberAndNameInCCModeAndTheParameterInRemoteMode)
{
    EditorTemplate &p = openPage();
    window->applySetup(Host);
    setKnob(0, 0, "ModDpth", 1, 0, 100001025);
    setKnob(0, 4, "Foo", 12, 0, 123);  // a number no instrument knows
    api->setValue(MemAddress(0, 0, MemAddress::ControlTypeItem, -1), 1);
    returnToEventLoop();
    EXPECT_EQ(p.txtCutOff->text(), "CC001\nModDpth");
    EXPECT_EQ(p.btnCutOff->toolTip(), "");
    api->setValue(MemAddress(0, 0, MemAddress::ControlTypeItem, -1), 0);
    returnToEventLoop();
    EXPECT_EQ(p.txtCutOff->text(), "Volume");
    EXPECT_EQ(p.btnCutOff->toolTip(), "") << "the whole path is shown";
    // In remote mode a number that belongs to no parameter leaves the panel and the tooltip empty.
    // It does not fall back to the CC text.
    EXPECT_EQ(p.txtAssign1->text(), "");
    EXPECT_EQ(p.btnAssign1->toolTip(), "");
    window->applySetup(EditorConstants::dawNameOther);
    EXPECT_EQ(p.txtCutOff->text(), "CC001\nModDpth") << "host Other shows CC terms only";
    EXPECT_EQ(controlType(0), 0) << "and leaves the template's mode alone";
}

// The document passes between programs, so its type name, indentation and element order are
// compared byte by byte. The knob number is written from 0, as droppedKnobNumber reads it back.
TEST_F(TemplatePageTest, KnobClipboardDocumentIsByteExact)
{
    EditorTemplate &p = openPage();
    setKnob(0, 2, "Pan", 10, 0, 100004201);
    std::unique_ptr<QMimeData> data(p.knobMimeData(2));
    // This is the only format offered, so nothing can be pasted elsewhere as plain text.
    EXPECT_EQ(data->formats(), QStringList{"application/x-tolvex-qz-knob"});
    EXPECT_EQ(data->data("application/x-tolvex-qz-knob"),
              QByteArray("<!DOCTYPE QZEditorKnob>\n"
                         "<knob number=\"2\">\n"
                         " <displayname>Pan</displayname>\n"
                         " <ccnumber>10</ccnumber>\n"
                         " <displayformat>0</displayformat>\n"
                         " <remotenumber>100004201</remotenumber>\n"
                         "</knob>\n"));
    EXPECT_EQ(EditorTemplate::droppedKnobNumber(data.get()), 2);
}

TEST_F(TemplatePageTest, KnobNumbersOutsideTheGridAreRefusedAsDropsButPasted)
{
    EditorTemplate &p = openPage();
    // A missing number, one outside 0 to 7 and a broken document all give -1. A number that is not
    // numeric reads as 0 and is accepted.
    const struct
    {
        QByteArray document;
        int number;
    } cases[] = {
        {knobDocument("9"), -1},      {knobDocument(QString()), -1}, {knobDocument("-1"), -1},
        {knobDocument("x"), 0},       {knobDocument("7"), 7},        {"<knob number=\"3\"", -1},
        {"not xml at all", -1},
    };
    for (const auto &c : cases) {
        std::unique_ptr<QMimeData> data(knobData(c.document));
        EXPECT_EQ(EditorTemplate::droppedKnobNumber(data.get()), c.number) << c.document.constData();
    }
    // The text would pass as a knob document, but it has the wrong MIME type and is not looked at.
    QMimeData text;
    text.setText("<knob number=\"1\"/>");
    EXPECT_EQ(EditorTemplate::droppedKnobNumber(&text), -1);

    std::unique_ptr<QMimeData> nine(knobData(knobDocument("9")));
    const DropResult result = dropOnto(p.btnPan, nine.get(), Qt::NoModifier);
    EXPECT_FALSE(result.enterAccepted);
    EXPECT_FALSE(result.dropAccepted);
    EXPECT_NE(api->stringValue(knobItem(0, 2, MemAddress::DisplayNameItem)), "Moved");

    p.btnPan->click();
    // A paste goes to the selected knob and ignores the document's number, so the 9 refused as a
    // drop is accepted here. The clipboard takes ownership of the data.
    QApplication::clipboard()->setMimeData(knobData(knobDocument("9")));
    EXPECT_TRUE(p.canPaste());
    window->editPaste();
    EXPECT_EQ(api->stringValue(knobItem(0, 2, MemAddress::DisplayNameItem)), "Moved");
    EXPECT_EQ(knobValue(0, 2, MemAddress::CcNumberItem), 21);
    EXPECT_EQ(knobValue(0, 2, MemAddress::DisplayFormatItem), 1);
    EXPECT_EQ(knobValue(0, 2, MemAddress::RemoteNumberItem), 100000002);

    // Broken or foreign clipboard contents paste nothing.
    setKnob(0, 2, "Kept", 3, 0, 100001025);
    QApplication::clipboard()->setText("plain text");
    EXPECT_FALSE(p.canPaste());
    // Called although canPaste() is false: pasteKnob() has to make its own check and not depend on
    // the menu.
    p.pasteKnob();
    // The document breaks off inside an element that would set the number to 5. Nothing may be
    // applied from the part already read, so the cell must still hold 3.
    QApplication::clipboard()->setMimeData(knobData("<!DOCTYPE QZEditorKnob>\n<knob><ccnumber>5</cc"));
    p.pasteKnob();
    // A document that declares an entity is refused before it is parsed.
    QApplication::clipboard()->setMimeData(knobData("<!DOCTYPE QZEditorKnob [<!ENTITY n \"Evil\">]>\n"
                                                    "<knob number=\"2\"><displayname>&n;</displayname></knob>"));
    p.pasteKnob();
    EXPECT_EQ(api->stringValue(knobItem(0, 2, MemAddress::DisplayNameItem)), "Kept");
    EXPECT_EQ(knobValue(0, 2, MemAddress::CcNumberItem), 3);
    // Each hostile document is tried both ways, as a drop and as a paste, since both read the same
    // format.
    for (const HostileXml &c : hostile::documents("QZEditorKnob", "knob", "<displayname>Evil</displayname>",
                                                  "number=\"2\"")) {
        std::unique_ptr<QMimeData> dropped(knobData(c.content));
        EXPECT_EQ(EditorTemplate::droppedKnobNumber(dropped.get()), -1) << c.what;
        QApplication::clipboard()->setMimeData(knobData(c.content));
        p.pasteKnob();
        EXPECT_EQ(api->stringValue(knobItem(0, 2, MemAddress::DisplayNameItem)), "Kept") << c.what;
    }
    // A value out of range is refused alone; the other items still arrive.
    QApplication::clipboard()->setMimeData(knobData(
        "<!DOCTYPE QZEditorKnob>\n<knob number=\"0\"><displayname>Half</displayname><ccnumber>300</ccnumber></knob>"));
    p.pasteKnob();
    EXPECT_EQ(api->stringValue(knobItem(0, 2, MemAddress::DisplayNameItem)), "Half");
    // 300 lies outside a controller's range of 0 to 127, so the number stays 3 while the name in
    // the same document is taken.
    EXPECT_EQ(knobValue(0, 2, MemAddress::CcNumberItem), 3);
}

// The knob is copied from template 0, knob 6, and pasted on template 4, knob 3, so neither index
// may come from the source. The results are read from the virtual keyboard's own memory, not from
// the editor's.
TEST_F(TemplatePageTest, CopyAndPasteOntoAnotherTemplateReachesTheKeyboard)
{
    EditorTemplate &p = openOnline();
    setKnob(0, 6, "Cutty", 74, 1, 100000005);
    p.btnAssign3->click();
    p.copyKnob();
    ASSERT_TRUE(p.canPaste());

    p.btnTemplateNumber->setValue(4);
    // The keyboard must have followed to template 4 before its record is cleared, or the messages
    // of the change would be counted with those of the paste.
    ASSERT_TRUE(waitFor([&] { return keyboard->currentTemplate() == 4; }));
    p.btnLevel->click();
    keyboard->clearReceived();
    p.pasteKnob();
    // The four items arrive as parameter changes, not as a template dump.
    ASSERT_TRUE(waitFor([&] { return keyboard->remoteNumber(4, 3) == 100000005u; }));
    // A dump of a whole template would be far longer than a change of one parameter, so the
    // message length tells them apart.
    for (const auto &message : keyboard->received())
        EXPECT_LT(message.size(), 20u) << "no bulk dump";
    EXPECT_EQ(keyboard->displayName(4, 3), "Cutty");
    EXPECT_EQ(keyboard->ccNumber(4, 3), 74);
    EXPECT_EQ(keyboard->displayFormat(4, 3), 1);
    EXPECT_EQ(keyboard->remoteNumber(4, 3), 100000005u);
}

// Whether a plain drop swaps or copies depends on where the data came from. Data made by this
// page's knobMimeData() is its own and swaps, while the same format built elsewhere is copied even
// without Ctrl.
TEST_F(TemplatePageTest, DropsSwapOrCopyKnobsAndAForeignKnobIsAlwaysCopied)
{
    EditorTemplate &p = openPage();
    setKnob(0, 1, "Source", 11, 0, 100000001);
    setKnob(0, 5, "Target", 55, 1, 100000002);

    // A drag that started on this page: a plain drop swaps.
    std::unique_ptr<QMimeData> source(p.knobMimeData(1));
    p.dropKnob(source.get(), 5, false);
    EXPECT_EQ(api->stringValue(knobItem(0, 5, MemAddress::DisplayNameItem)), "Source");
    EXPECT_EQ(api->stringValue(knobItem(0, 1, MemAddress::DisplayNameItem)), "Target");
    EXPECT_EQ(knobValue(0, 1, MemAddress::CcNumberItem), 55);

    // Ctrl held: the target becomes a copy and the source stays.
    std::unique_ptr<QMimeData> again(p.knobMimeData(1));
    // After the swap knob 1 holds "Target", so that is the name the copy on knob 2 must get. The
    // source keeps it too.
    DropResult result = dropOnto(p.btnPan, again.get(), Qt::ControlModifier);
    EXPECT_TRUE(result.enterAccepted);
    EXPECT_TRUE(result.dropAccepted);
    EXPECT_EQ(api->stringValue(knobItem(0, 2, MemAddress::DisplayNameItem)), "Target");
    EXPECT_EQ(api->stringValue(knobItem(0, 1, MemAddress::DisplayNameItem)), "Target");
    EXPECT_EQ(p.selectedKnob(), 2) << "the target becomes the selected knob";

    // A knob from another program names a knob of a template this page does
    // not hold: without Ctrl it is copied too, and the local knob 1 is untouched.
    setKnob(0, 1, "Local", 1, 0, 100000001);
    // Its number matches local knob 1. A swap would overwrite that knob, which is why its name is
    // checked below.
    std::unique_ptr<QMimeData> foreign(knobData(knobDocument("1")));
    result = dropOnto(p.btnAssign4, foreign.get(), Qt::NoModifier);
    EXPECT_TRUE(result.dropAccepted);
    EXPECT_EQ(api->stringValue(knobItem(0, 7, MemAddress::DisplayNameItem)), "Moved");
    EXPECT_EQ(api->stringValue(knobItem(0, 1, MemAddress::DisplayNameItem)), "Local");
    EXPECT_EQ(p.selectedKnob(), 7);
}

TEST_F(TemplatePageTest, PressAndMoveOnAKnobStartsADragWithoutChangingTheKnobs)
{
    EditorTemplate &p = openPage();
    setKnob(0, 0, "Stay", 7, 0, 100001025);
    // From (5, 5) to (30, 20) the pointer travels 25 + 15 = 40 pixels, well past Qt's default
    // distance for starting a drag.
    QTest::mousePress(p.btnCutOff, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // A move event names no button of its own; the held left button is given in the separate
    // button state, which a drag depends on.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 20), p.btnCutOff->mapToGlobal(QPointF(30, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    // The offscreen platform ends the drag at once; the move is the page's.
    EXPECT_TRUE(QApplication::sendEvent(p.btnCutOff, &move));
    QTest::mouseRelease(p.btnCutOff, Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
    EXPECT_EQ(api->stringValue(knobItem(0, 0, MemAddress::DisplayNameItem)), "Stay");
}

TEST_F(TemplatePageTest, ContextMenuSelectsTheKnobAndOffersCopyAndPaste)
{
    EditorTemplate &p = openPage();
    setKnob(0, 6, "Menu", 33, 0, 100001025);
    // Foreign text on the clipboard makes sure that Paste is greyed out, whatever an earlier test
    // left there.
    QApplication::clipboard()->setText("nothing of ours");
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), p.btnAssign3->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(QApplication::sendEvent(p.btnAssign3, &event));
    EXPECT_EQ(p.selectedKnob(), 6);

    QMenu *menu = nullptr;
    // The event returns with the menu still open, so it can be looked up among the page's
    // children. Only the visible one counts.
    for (QMenu *candidate : p.findChildren<QMenu *>())
        if (candidate->isVisible())
            menu = candidate;
    ASSERT_NE(menu, nullptr);
    const QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "&Copy");
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence("Ctrl+C"));
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_EQ(actions[1]->text(), "&Paste");
    EXPECT_FALSE(actions[1]->isEnabled()) << "the clipboard holds no knob";

    actions[0]->trigger();  // Edit > Copy of the window: the selected knob
    // The knob's own document serves as the expected value, so the bytes on the clipboard show
    // that knob 6 was copied.
    std::unique_ptr<QMimeData> expected(p.knobMimeData(6));
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data(EditorConstants::knobMimeType),
              expected->data(EditorConstants::knobMimeType));
    menu->close();
    // close() does not delete the menu at once, so the pointer can still be watched here. It turns
    // null when the deletion is carried out.
    QPointer<QMenu> gone(menu);
    EXPECT_TRUE(waitFor([&] { return gone.isNull(); }, 2000)) << "the menu goes once closed";
}

// The preset has two groups named "Env", each with an "Attack", below different parents. The tree
// must keep both and open on the one whose id is stored, although the names alone do not tell them
// apart.
TEST_F(TemplatePageTest, ParameterTreeKeepsEqualGroupNamesApartInTheInstrumentSection)
{
    EditorTemplate &p = openPage();
    window->applySetup(Host);
    QFile preset(home.filePath("VSTiPreset.xml"));
    ASSERT_TRUE(preset.open(QIODevice::WriteOnly));
    preset.write("<!DOCTYPE VSTiPreset>\n<vstilist><vsti name=\"Calyra Sonic SE\">"
                 "<group name=\"Osc\"><group name=\"Env\"><parameter id=\"10\" name=\"Attack\"/></group></group>"
                 "<group name=\"Filter\"><group name=\"Env\"><parameter id=\"11\" name=\"Attack\"/></group></group>"
                 "<parameter id=\"12\" name=\"Gain\"/></vsti></vstilist>");
    preset.close();
    window->context().vstiInfo()->readPreset(preset.fileName());
    // The cell holds the short form of the preset's name: "Calyra Sonic SE" without blanks, cut to
    // 12 characters. The page must still find the instrument by it.
    ASSERT_TRUE(api->setStringValue(MemAddress(0, 0, MemAddress::VstiNameItem, -1), "CalyraSonicS"));
    api->setValue(knobItem(0, 0, MemAddress::RemoteNumberItem), 11);
    returnToEventLoop();
    EXPECT_EQ(p.txtRemoteControlParameter->text(), "Filter - Env - Attack");
    EXPECT_EQ(p.txtCutOff->text(), "Attack");
    EXPECT_EQ(p.btnCutOff->toolTip(), "Filter - Env - Attack");

    QStringList sections;
    QString currentPath;
    // Each flag starts as the opposite of what is expected, so the checks fail if the steps never
    // ran.
    bool trackExpanded = true, instrumentExpanded = false, groupsExpanded = true;
    int envGroups = 0;
    whileOpen([&] {
        auto *popup = openPopup<CPopupTree>(&p);
        ASSERT_NE(popup, nullptr);
        QTreeWidget *tree = popup->treeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            sections << tree->topLevelItem(i)->text(0);
        trackExpanded = tree->topLevelItem(0)->isExpanded();
        QTreeWidgetItem *instrument = tree->topLevelItem(1);
        // The second section is null if the instrument was not found. The flags then keep their
        // starting values and the checks below fail without a crash.
        if (instrument) {
            instrumentExpanded = instrument->isExpanded();
            for (int g = 0; g < instrument->childCount(); ++g) {
                QTreeWidgetItem *group = instrument->child(g);
                // An entry without children, such as "Gain", counts as expanded, so only a
                // collapsed group with contents can turn this false.
                groupsExpanded = groupsExpanded && (group->childCount() == 0 || group->isExpanded());
                for (int e = 0; e < group->childCount(); ++e)
                    envGroups += group->child(e)->text(0) == "Env" ? 1 : 0;
            }
        }
        // Walks from the current item up to its section and puts each name in front, which gives
        // the path from the top down.
        for (QTreeWidgetItem *item = tree->currentItem(); item; item = item->parent())
            currentPath.prepend(item->text(0) + "/");
        // Closed without a choice, so the stored number 11 must stay as it is.
        popup->close();
    });
    p.btnRemoteControlParameter->click();
    EXPECT_EQ(sections, QStringList({"Track Control", "Calyra Sonic SE"}));
    EXPECT_FALSE(trackExpanded) << "with an instrument only its own section opens";
    EXPECT_TRUE(instrumentExpanded);
    EXPECT_FALSE(groupsExpanded);
    // Groups merged by name would have given one.
    EXPECT_EQ(envGroups, 2);
    EXPECT_EQ(currentPath, "Calyra Sonic SE/Filter/Env/Attack/");
    EXPECT_EQ(knobValue(0, 0, MemAddress::RemoteNumberItem), 11) << "a cancelled tree writes nothing";
}
