// The editor in a user's hands: every interactive control of both pages and
// of every overlay is clicked at its centre and near each corner, through
// the main window as the pointer does it, and must answer as a click there
// answers; a press-drag from each knob starts a knob drag; none of this may
// move the window; keys go to whatever has the focus. Controls are found by
// their object names only. Any toolkit warning fails the test.
#include "OverlayFixture.h"

#include "controls/CListView.h"
#include "tests/support/UserPointer.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QDrag>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStackedWidget>
#include <QTimer>

#include <functional>

namespace {

using UserPointer::facePoints;

// What a click on a control does.
enum class Answer {
    Clicks,        // a button: clicked() once
    SwitchesOn,    // a radio button: on after the click
    TakesFocus,    // an editor, a slider, a scroll bar: the keyboard focus
    StepsUp,       // a spin button's upper half: one step up
    StepsDown,     // its lower half: one step down
    PicksRow,      // a list: the row under the point, if any, becomes current
    OpensChooser,  // a button that opens a chooser popup
};

struct Control
{
    const char *name;
    Answer answer;
};

// Closes each popup chooser as soon as it runs and remembers its class.
class PopupWatcher
{
public:
    PopupWatcher()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                seen.append(QString::fromLatin1(popup->metaObject()->className()));
                popup->close();
            }
        });
        m_timer.start();
    }

    QStringList seen;

private:
    QTimer m_timer;
};

// Records the drags that start: each drag object is handed to deferred
// deletion once it ends, which every platform does.
class DragWatcher : public QObject
{
public:
    DragWatcher() { qApp->installEventFilter(this); }
    ~DragWatcher() override { qApp->removeEventFilter(this); }

    QStringList formats;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DeferredDelete)
            if (auto *drag = qobject_cast<QDrag *>(watched))
                if (drag->mimeData())
                    formats.append(drag->mimeData()->formats().join(QLatin1Char(',')));
        return false;
    }
};

class UserPathTest : public OverlayFixture
{
protected:
    void TearDown() override
    {
        const QStringList warnings = guard.warnings();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        OverlayFixture::TearDown();
    }

    // The editor as a user meets it: a host chosen (so the remote controls
    // show), no overlay open, the window active at a known place.
    EditorMainWindow &start()
    {
        installHost(false);
        EditorMainWindow &w = openActive();
        w.applySetup(QString::fromLatin1(Host));
        EXPECT_TRUE(waitForNoOverlay());
        w.move(60, 50);
        EXPECT_TRUE(waitFor([&] { return w.pos() == QPoint(60, 50); }));
        home = w.pos();
        return w;
    }

    // The widget of that name, inside the overlay or panel named by scope
    // when one is set (the pages and the overlays reuse names).
    QWidget *find(const char *name) const
    {
        QWidget *root = scope ? shown(scope) : window.get();
        QWidget *widget = root ? root->findChild<QWidget *>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Makes the bank list's row of that bank current, as a click would.
    void selectBankRow(const QString &bankName) const
    {
        auto *list = window->findChild<CListView *>(QStringLiteral("listBank"));
        for (int row = 0; row < list->count(); ++row)
            if (list->itemText(row, 0).contains(bankName))
                list->setValue(row);
    }

    // The shown widget of that name (a closed overlay lingers hidden until
    // its deletion).
    QWidget *shown(const char *name) const
    {
        for (QWidget *widget : window->findChildren<QWidget *>(QString::fromLatin1(name)))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }

    QWidget *page(const char *name) const
    {
        return window->findChild<QStackedWidget *>(QStringLiteral("viewMainStack"))->currentWidget()
                       == find(name)
                   ? find(name)
                   : nullptr;
    }

    // The points a click is tried at: the face of the control, or of the
    // half of a spin button that the answer names.
    static QList<std::pair<const char *, QPoint>> pointsFor(QWidget *widget, Answer answer)
    {
        QList<std::pair<const char *, QPoint>> points = facePoints(widget);
        if (answer != Answer::StepsUp && answer != Answer::StepsDown)
            return points;
        const int half = widget->height() / 2;
        for (auto &point : points) {
            QPoint &p = point.second;
            if (answer == Answer::StepsUp)
                p.setY(qBound(1, p.y() * half / widget->height(), half - 2));
            else
                p.setY(qBound(half + 1, half + p.y() * (widget->height() - half) / widget->height(),
                              widget->height() - 2));
        }
        return points;
    }

    // Clicks the control at each point and checks the answer. prepare puts
    // the window back into the state the table assumes before each click.
    void clickEverywhere(const Control &control, const std::function<void()> &prepare)
    {
        prepare();
        QWidget *widget = find(control.name);
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible()) << control.name;
        for (const auto &[where, point] : pointsFor(widget, control.answer)) {
            SCOPED_TRACE(std::string(control.name) + ", " + where);
            prepare();
            widget = find(control.name);
            ASSERT_NE(widget, nullptr);
            ASSERT_TRUE(widget->isVisible());
            auto *button = qobject_cast<QAbstractButton *>(widget);
            auto *slider = qobject_cast<QAbstractSlider *>(widget);
            int clicks = 0;
            QMetaObject::Connection counting;
            if (button)
                counting = QObject::connect(button, &QAbstractButton::clicked, button, [&clicks] { ++clicks; });
            // A chooser that closed may leave the window inactive; a person
            // clicks into an active window.
            if (!window->isActiveWindow()) {
                window->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            }
            if (control.answer == Answer::SwitchesOn) {
                ASSERT_FALSE(button->isChecked()) << "prepare leaves it off";
            }
            if (control.answer == Answer::TakesFocus && QApplication::focusWidget())
                QApplication::focusWidget()->clearFocus();
            const int before = slider ? slider->value() : 0;
            const int popups = popupWatcher.seen.size();

            UserPointer::click(widget, point);

            switch (control.answer) {
            case Answer::Clicks:
                EXPECT_EQ(clicks, 1);
                break;
            case Answer::SwitchesOn:
                EXPECT_TRUE(button->isChecked());
                break;
            case Answer::TakesFocus:
                EXPECT_TRUE(widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget()));
                break;
            case Answer::StepsUp:
                EXPECT_EQ(slider->value(), before + 1);
                break;
            case Answer::StepsDown:
                EXPECT_EQ(slider->value(), before - 1);
                break;
            case Answer::PicksRow: {
                auto *list = qobject_cast<CListView *>(widget);
                const int row = list->rowAt(point.y());
                EXPECT_EQ(list->value(), row >= 0 ? row : before);
                break;
            }
            case Answer::OpensChooser:
                EXPECT_EQ(clicks, 1);
                EXPECT_TRUE(waitFor([&] { return popupWatcher.seen.size() == popups + 1; }, 2000));
                break;
            }
            EXPECT_EQ(window->pos(), home) << "the window stays where it is";
            QObject::disconnect(counting);
        }
    }

    UserPointer::WarningGuard guard;
    PopupWatcher popupWatcher;
    QPoint home;
    const char *scope = nullptr;
};

// The template page's controls. Prepare switches the radio buttons under
// test off by selecting a sibling and puts the spin buttons mid-range.
const Control TemplateControls[] = {
    {"btnTemplateNumber", Answer::StepsUp},
    {"btnTemplateNumber", Answer::StepsDown},
    {"btnTemplate", Answer::OpensChooser},
    {"editTemplateName", Answer::TakesFocus},
    {"editVSTiName", Answer::TakesFocus},
    {"btnCC", Answer::SwitchesOn},
    {"btnRemote", Answer::SwitchesOn},
    {"btnSelectRow", Answer::Clicks},
    {"btnColumn2", Answer::SwitchesOn},
    {"btnColumn3", Answer::SwitchesOn},
    {"btnColumn4", Answer::SwitchesOn},
    {"btnColumn1", Answer::SwitchesOn},
    {"btnRowLower", Answer::SwitchesOn},
    {"btnRowUpper", Answer::SwitchesOn},
    {"btnResonance", Answer::SwitchesOn},
    {"btnPan", Answer::SwitchesOn},
    {"btnLevel", Answer::SwitchesOn},
    {"btnAssign1", Answer::SwitchesOn},
    {"btnAssign2", Answer::SwitchesOn},
    {"btnAssign3", Answer::SwitchesOn},
    {"btnAssign4", Answer::SwitchesOn},
    {"btnCutOff", Answer::SwitchesOn},
    {"btnRemotePanel", Answer::Clicks},
    {"txtRemoteControlParameter", Answer::TakesFocus},
    {"btnRemoteControlParameter", Answer::OpensChooser},
    {"btnCCPanel", Answer::Clicks},
    {"txtCCNumber", Answer::TakesFocus},
    {"spinCCNumber", Answer::StepsUp},
    {"spinCCNumber", Answer::StepsDown},
    {"editDisplayName", Answer::TakesFocus},
    {"btnCCNumberAndDisplayName", Answer::OpensChooser},
    {"btnMinus64to63", Answer::SwitchesOn},
    {"btn0to127", Answer::SwitchesOn},
    {"btnWindowStaysOnTop", Answer::Clicks},
    {"btnWindowStaysOnTop", Answer::Clicks},
    {"btnWindowMinimize", Answer::Clicks},
};

// The sibling that prepare switches on before a radio button is clicked.
const std::pair<const char *, const char *> OffBy[] = {
    {"btnCC", "btnRemote"},          {"btnRemote", "btnCC"},          {"btnColumn1", "btnColumn2"},
    {"btnColumn2", "btnColumn1"},    {"btnColumn3", "btnColumn1"},    {"btnColumn4", "btnColumn1"},
    {"btnRowUpper", "btnRowLower"},  {"btnRowLower", "btnRowUpper"},  {"btnCutOff", "btnResonance"},
    {"btnResonance", "btnCutOff"},   {"btnPan", "btnCutOff"},         {"btnLevel", "btnCutOff"},
    {"btnAssign1", "btnCutOff"},     {"btnAssign2", "btnCutOff"},     {"btnAssign3", "btnCutOff"},
    {"btnAssign4", "btnCutOff"},     {"btn0to127", "btnMinus64to63"}, {"btnMinus64to63", "btn0to127"},
};

} // namespace

TEST_F(UserPathTest, EveryControlOfTheTemplatePageAnswersAClickAnywhereOnIt)
{
    EditorMainWindow &w = start();
    for (const Control &control : TemplateControls) {
        const auto prepare = [&] {
            // The window's own button minimised it.
            if (w.isMinimized()) {
                w.showNormal();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            }
            if (!page("EditorTemplate"))
                w.viewTemplate();
            for (const auto &[name, sibling] : OffBy)
                if (qstrcmp(name, control.name) == 0)
                    qobject_cast<QAbstractButton *>(find(sibling))->click();
            for (const char *spin : {"btnTemplateNumber", "spinCCNumber"}) {
                auto *slider = qobject_cast<QAbstractSlider *>(find(spin));
                slider->setValue((slider->minimum() + slider->maximum()) / 2);
            }
        };
        clickEverywhere(control, prepare);
    }

    // The library button leaves the page; the library's Cancel comes back.
    for (const auto &[where, point] : facePoints(find("btnLibrary"))) {
        SCOPED_TRACE(where);
        UserPointer::click(find("btnLibrary"), point);
        ASSERT_NE(page("EditorLibrary"), nullptr);
        UserPointer::click(find("btnCancel"), find("btnCancel")->rect().center());
        ASSERT_NE(page("EditorTemplate"), nullptr);
        EXPECT_EQ(w.pos(), home);
    }
}

TEST_F(UserPathTest, EveryControlOfTheLibraryPageAnswersAClickAnywhereOnIt)
{
    EditorMainWindow &w = start();
    for (const char *name : {"Drums", "Keys", "Pads", "Strings", "Bass", "Leads", "Brass", "Organ", "Choir",
                             "Piano", "Synth", "Voices"})
        addUserBank(QString::fromLatin1(name));
    // A user bank selected: the page offers OK only for a bank it can open.
    const auto prepare = [&] {
        if (!page("EditorLibrary"))
            w.viewLibrary();
        selectBankRow(QStringLiteral("Drums"));
    };
    const Control controls[] = {
        {"listBank", Answer::PicksRow},
        {"listTemplate", Answer::PicksRow},
        {"scrollBank", Answer::TakesFocus},
        {"scrollTemplate", Answer::TakesFocus},
        {"btnCancel", Answer::Clicks},
        {"btnOK", Answer::Clicks},
    };
    for (const Control &control : controls)
        clickEverywhere(control, prepare);
}

// Each overlay, opened as a user opens it, with each of its controls.
TEST_F(UserPathTest, EveryControlOfEveryOverlayAnswersAClickAnywhereOnIt)
{
    EditorMainWindow &w = start();
    addUserBank(QStringLiteral("Old Set"));    // overwritten through the overwrite panel
    addUserBank(QStringLiteral("Spare Set"));  // offered for deletion
    const auto closeOverlays = [&] {
        for (EditorOverlap *overlay : w.findChildren<EditorOverlap *>(QString(), Qt::FindDirectChildrenOnly))
            overlay->close();
        ASSERT_TRUE(waitForNoOverlay());
    };
    int saved = 0;
    const auto typeBankName = [&](const QString &name) {
        qobject_cast<QLineEdit *>(shown("SaveAs")->findChild<QWidget *>(QStringLiteral("editBankName")))->setText(name);
    };
    struct Overlay
    {
        const char *name;  // of the overlay, or of the panel inside it
        std::function<void()> open;
        std::vector<Control> controls;
    };
    const std::vector<Overlay> overlays = {
        {"About", [&] { w.helpAbout(); }, {{"btnClose", Answer::Clicks}}},
        {"Setup",
         [&] { w.fileSetup(); },
         {{"btnMidiPort", Answer::OpensChooser},
          {"btnDAWName", Answer::OpensChooser},
          {"btnOK", Answer::Clicks},
          {"btnCancel", Answer::Clicks},
          {"btnClose", Answer::Clicks}}},
        {"SaveAs",
         [&] {
             w.fileSaveBankAs();
             typeBankName(QStringLiteral("New Set %1").arg(++saved));
         },
         {{"editBankName", Answer::TakesFocus},
          {"btnCancel", Answer::Clicks},
          {"btnClose", Answer::Clicks},
          {"btnOK", Answer::Clicks}}},
        {"OverwriteConfirm",
         [&] {
             w.fileSaveBankAs();
             typeBankName(QStringLiteral("Old Set"));
             qobject_cast<QAbstractButton *>(shown("SaveAs")->findChild<QWidget *>(QStringLiteral("btnOK")))->click();
         },
         {{"btnNo", Answer::Clicks}, {"btnYes", Answer::Clicks}}},
        {"CloseConfirm",
         [&] {
             editCurrentBank();
             w.close();
         },
         {{"editBankName", Answer::TakesFocus}, {"btnCancel", Answer::Clicks}, {"btnClose", Answer::Clicks}}},
        {"DeleteBank",
         [&] {
             w.viewLibrary();
             selectBankRow(QStringLiteral("Spare Set"));
             w.fileDeleteBank();
         },
         {{"btnNo", Answer::Clicks}, {"btnClose", Answer::Clicks}}},
        {"PortNotFound", [&] { w.showPortNotFound(); }, {{"btnOK", Answer::Clicks}}},
        {"PortOpenError", [&] { w.showPortOpenError(QStringLiteral("Tolvex QZ")); }, {{"btnOK", Answer::Clicks}}},
        {"RenameCaution", [&] { w.showRenameCaution(QStringLiteral("Old Set")); }, {{"btnOK", Answer::Clicks}}},
    };
    for (const Overlay &overlay : overlays) {
        SCOPED_TRACE(overlay.name);
        scope = overlay.name;
        for (const Control &control : overlay.controls) {
            const auto prepare = [&] {
                if (!shown(overlay.name)) {
                    closeOverlays();
                    overlay.open();
                }
                ASSERT_NE(shown(overlay.name), nullptr);
            };
            clickEverywhere(control, prepare);
        }
        scope = nullptr;
        closeOverlays();
        w.viewTemplate();
    }
}

// The synchronisation overlay, which opens by itself once a keyboard port
// is open.
TEST_F(UserPathTest, EveryControlOfTheSynchronisationOverlayAnswersAClickAnywhereOnIt)
{
    settings().remove("PortName");
    addKeyboard();
    keyboard->setSilent(true);
    EditorMainWindow &w = openActive();
    ASSERT_TRUE(waitFor([&] { return shown("AutoSync") != nullptr; }));
    home = w.pos();
    scope = "AutoSync";
    const auto prepare = [&] {
        if (!shown("AutoSync"))
            w.showAutoSync(false);
        ASSERT_NE(shown("AutoSync"), nullptr);
    };
    for (const Control &control : {Control{"btnMidiPort", Answer::OpensChooser}, Control{"btnCancel", Answer::Clicks},
                                   Control{"btnClose", Answer::Clicks}})
        clickEverywhere(control, prepare);
}

// A press on a knob's LCD and a drag from its centre carry the knob away
// (a knob drag starts) and never the window.
TEST_F(UserPathTest, ADragFromTheCentreOfAKnobDragsTheKnobNotTheWindow)
{
    EditorMainWindow &w = start();
    for (const char *name : {"btnCutOff", "btnResonance", "btnPan", "btnLevel", "btnAssign1", "btnAssign2",
                             "btnAssign3", "btnAssign4"}) {
        SCOPED_TRACE(name);
        DragWatcher drags;
        QWidget *knob = find(name);
        UserPointer::drag(knob, knob->rect().center(), QPoint(60, 0));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(drags.formats.size(), 1);
        EXPECT_TRUE(drags.formats.first().contains(QStringLiteral("knob")));
        EXPECT_EQ(w.pos(), home);
        // The pointer is free again: a small drag in the bank list moves
        // nothing either.
        w.viewLibrary();
        UserPointer::drag(find("listBank"), QPoint(20, 20), QPoint(4, 4), 2);
        EXPECT_EQ(w.pos(), home);
        w.viewTemplate();
    }

    // A press on the page's background does move the frameless window, until
    // the window loses the pointer: then the held button moves nothing more.
    QWidget *background = find("EditorTemplate");
    UserPointer::drag(background, QPoint(5, 200), QPoint(30, 20));
    EXPECT_EQ(w.pos(), home + QPoint(30, 20));
    const QPoint moved = w.pos();
    const QPoint grip = background->mapToGlobal(QPoint(5, 200));
    UserPointer::press(background, QPoint(5, 200));
    UserPointer::moveToGlobal(background, grip + QPoint(10, 0));
    EXPECT_EQ(w.pos(), moved + QPoint(10, 0));
    QEvent lost(QEvent::UngrabMouse);
    QCoreApplication::sendEvent(w.windowHandle(), &lost);
    UserPointer::moveToGlobal(background, grip + QPoint(40, 30));
    EXPECT_EQ(w.pos(), moved + QPoint(10, 0));
    UserPointer::release(background, background->mapFromGlobal(grip + QPoint(40, 30)));
}

// A press on a disabled control is handed to the window by the toolkit; it
// must not pick the window up.
TEST_F(UserPathTest, APressOnADisabledControlDoesNotMoveTheWindow)
{
    EditorMainWindow &w = start();
    auto *spin = qobject_cast<QAbstractSlider *>(find("spinCCNumber"));
    spin->setValue(spin->maximum());
    QWidget *upper = spin->childAt(spin->width() / 2, 2);
    ASSERT_NE(upper, nullptr);
    ASSERT_FALSE(upper->isEnabled());
    UserPointer::drag(spin, QPoint(spin->width() / 2, 2), QPoint(40, 30));
    EXPECT_EQ(w.pos(), home);
    EXPECT_EQ(spin->value(), spin->maximum());
}

// The CC number typed as a user types it: a double click opens the field's
// editor, the digits and Return go to whatever has the focus, and the
// keyboard holds the number.
TEST_F(UserPathTest, ACcNumberTypedIntoTheFieldReachesTheKeyboard)
{
    settings().remove("PortName");
    addKeyboard();
    EditorMainWindow &w = openActive();
    keyboard->pulseWatchPort();
    ASSERT_TRUE(waitFor([&] { return !w.findChild<QWidget *>(QStringLiteral("AutoSync")) && api->isOnline(); }));
    home = w.pos();
    const int templ = keyboard->currentTemplate();

    QWidget *field = find("txtCCNumber");
    UserPointer::doubleClick(field, field->rect().center());
    ASSERT_TRUE(waitFor([] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr; }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1234"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget())->text(), "123") << "at most 3 digits";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    EXPECT_EQ(qobject_cast<QAbstractSlider *>(field)->value(), 14);
    EXPECT_TRUE(waitFor([&] { return keyboard->ccNumber(templ, 0) == 14; }));
    EXPECT_TRUE(qobject_cast<QAbstractButton *>(find("btnCC"))->isChecked()) << "a CC edit switches to CC mode";
    EXPECT_EQ(w.pos(), home);
}

// A CC number edit ended with Return while the field holds no number (left
// empty, emptied again, or a lone sign): the field closes, the number stays.
TEST_F(UserPathTest, ReturnClosesTheCcNumberFieldLeftWithoutANumber)
{
    start();
    auto *field = qobject_cast<QAbstractSlider *>(find("txtCCNumber"));
    ASSERT_NE(field, nullptr);
    const int before = field->value();
    for (const char *typed : {"", "5\b", "-"}) {
        SCOPED_TRACE(typed);
        UserPointer::doubleClick(field, field->rect().center());
        ASSERT_TRUE(waitFor([] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr; }));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        for (const char *key = typed; *key; ++key) {
            if (*key == '\b')
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
            else
                QTest::keyClick(QApplication::focusWidget(), *key);
        }
        EXPECT_FALSE(editor->hasAcceptableInput());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(editor->isVisible()) << "the field closed";
        EXPECT_NE(QApplication::focusWidget(), editor);
        EXPECT_EQ(field->value(), before);
    }
}
