// The bound line editor's edit cycle, and the change notifier.
#include "controls/CLineEdit.h"
#include "controls/CSimpleNotifier.h"
#include "tests/controls/ControlsFixture.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QValidator>

using namespace ControlsTesting;

namespace {

// The first number of an address is the bank; the notifier test below changes only that number to
// reach another bank's name.
const MemAddress TemplateName(0, 0, MemAddress::TemplateNameItem, -1);
const MemAddress BankName(0, MemAddress::BankNameItem, -1, -1);

// A window that records the keys that reach it.
class KeyRecorder : public QWidget
{
public:
    QList<int> keys;

protected:
    // The base handler is not called, so a key that an editor ignores and Qt passes on to its
    // parent ends up in this list.
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

class LineEditTest : public BoundControlsTest
{
protected:
    void SetUp() override
    {
        // The cell is filled before the binding, so the editor starts with "Lead" without any test
        // typing it.
        api.setStringValue(TemplateName, QStringLiteral("Lead"));
        window.resize(200, 40);
        edit = new CLineEdit(&window);
        edit->setGeometry(10, 10, 120, 16);
        // This editor is never bound; it only gives the focus somewhere to go.
        other = new CLineEdit(&window);
        other->setGeometry(10, 30, 120, 16);
        bind(edit, QStringLiteral("templateName"));
        window.show();
        // Focus changes reach the editors only in an active window, so without this the edit cycle
        // would not start or end.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Reads the cell and not the editor, so a test can tell written text from text that is only
    // shown.
    QString name() const { return api.stringValue(TemplateName); }

    // The window owns both editors as children and deletes them with itself, so the plain pointers
    // below need no cleanup.
    KeyRecorder window;
    CLineEdit *edit = nullptr;
    CLineEdit *other = nullptr;
};

} // namespace

TEST_F(LineEditTest, EscapeRestoresTheTextAndLeavesTheCellAlone)
{
    QSignalSpy started(edit, &CLineEdit::started);
    QSignalSpy aborted(edit, &CLineEdit::aborted);
    QSignalSpy accepted(edit, &CLineEdit::accepted);
    EXPECT_EQ(edit->text(), QStringLiteral("Lead"));

    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(started.count(), 1);
    // The click leaves the cursor where it hit the text; End makes sure that " 2" is appended,
    // giving "Lead 2".
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral(" 2"));
    EXPECT_EQ(name(), QStringLiteral("Lead")) << "nothing is written while editing";

    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("Lead"));
    EXPECT_EQ(name(), QStringLiteral("Lead"));
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(aborted.count(), 1);
    EXPECT_EQ(accepted.count(), 0);

    // The key is sent to the widget directly, so it arrives although the editor has just given up
    // the focus.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(aborted.count(), 1) << "Escape while idle does nothing";
}

TEST_F(LineEditTest, ReturnWritesTheTrimmedTextOnce)
{
    edit->setEndTrim(true);
    QSignalSpy accepted(edit, &CLineEdit::accepted);
    QTest::mouseClick(edit, Qt::LeftButton);
    // With everything selected, the first typed key replaces "Lead".
    edit->selectAll();
    // The blank in front must survive; only the two blanks and the tab at the end are cut.
    QTest::keyClicks(edit, QStringLiteral(" Pad 2  \t"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(name(), QStringLiteral(" Pad 2"));
    EXPECT_EQ(edit->text(), QStringLiteral(" Pad 2"));
    EXPECT_EQ(accepted.count(), 1) << "Return and the focus loss it causes accept once";
    // The edit is already over, so a further accept must not signal again.
    edit->accept();
    EXPECT_EQ(accepted.count(), 1);
}

TEST_F(LineEditTest, LosingTheFocusAcceptsEvenAnUntouchedText)
{
    QSignalSpy accepted(edit, &CLineEdit::accepted);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_FALSE(edit->isEditing());

    // The X lands wherever the click put the cursor, so the check below compares the cell with the
    // editor and not with a fixed text.
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, QStringLiteral("X"));
    QTest::mouseClick(other, Qt::LeftButton);
    // The spy keeps counting from the untouched edit above, so this is one more accept and not
    // two.
    EXPECT_EQ(accepted.count(), 2);
    EXPECT_EQ(name(), edit->text());
}

TEST_F(LineEditTest, LosingTheFocusWithUnacceptableTextAborts)
{
    // "Lead" itself matches the pattern, so the text that the abort restores is acceptable.
    edit->setValidatorRegExp(QStringLiteral("[A-Z][a-z]+"));
    QSignalSpy aborted(edit, &CLineEdit::aborted);
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("P")); // intermediate: needs a small letter
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(aborted.count(), 1);
    EXPECT_EQ(edit->text(), QStringLiteral("Lead"));
    EXPECT_EQ(name(), QStringLiteral("Lead"));
}

// Outside an edit the binding works both ways at once: the editor's text goes to the cell, and a
// change of the cell comes back to the editor.
TEST_F(LineEditTest, WhileIdleEveryTextChangeIsWritten)
{
    edit->setText(QStringLiteral("Bass"));
    EXPECT_EQ(name(), QStringLiteral("Bass"));
    api.setStringValue(TemplateName, QStringLiteral("Keys"));
    EXPECT_EQ(edit->text(), QStringLiteral("Keys"));
}

TEST_F(LineEditTest, NoKeyReachesTheWindow)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    // Return ends the edit, so the keys after it meet an idle editor, while the second editor gets
    // the same keys unbound. The list mixes keys that a line edit uses with some, such as F5, that
    // it would normally pass to its parent.
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down, Qt::Key_A,
                        Qt::Key_Escape, Qt::Key_F5}) {
        QTest::keyClick(edit, key);
        QTest::keyClick(other, key);
    }
    EXPECT_TRUE(window.keys.isEmpty());
}

TEST_F(LineEditTest, TheValidatorMatchesTheWholeTextAndIsReplaced)
{
    EXPECT_EQ(edit->validator(), nullptr);
    edit->setValidatorRegExp(QStringLiteral("[a-z]*"));
    edit->setValidatorRegExp(QStringLiteral("[a-z]+"));
    // Validators are children of the editor, so a replaced one that was only detached would still
    // be counted here.
    EXPECT_EQ(edit->findChildren<QValidator *>().size(), 1);
    QString text = QStringLiteral("ab1");
    int position = 0;
    // "ab" alone would match, but no further typing can make "ab1" match, so the answer is Invalid
    // and not Intermediate.
    EXPECT_EQ(edit->validator()->validate(text, position), QValidator::Invalid)
        << "a match of part of the text is not enough";
    text = QStringLiteral("ab");
    EXPECT_EQ(edit->validator()->validate(text, position), QValidator::Acceptable);
    text = QStringLiteral("AB");
    EXPECT_EQ(edit->validator()->validate(text, position), QValidator::Invalid) << "case-sensitive";
    edit->setValidatorRegExp(QString());
    EXPECT_EQ(edit->validator(), nullptr);
    // Removing the validator must delete the child too, not just unset it.
    EXPECT_TRUE(edit->findChildren<QValidator *>().isEmpty());
}

class SimpleNotifierTest : public BoundControlsTest
{
};

TEST_F(SimpleNotifierTest, FiresOnBindingAndOnEveryChangeOfItsCell)
{
    CSimpleNotifier notifier(QStringLiteral("bankName"));
    QSignalSpy updates(&notifier, &CSimpleNotifier::update);
    // The factory has to be set before connectMemory(); the next test shows that nothing is
    // connected without it.
    notifier.setControllerFactory(&factory);
    notifier.connectMemory();
    // Binding counts as the first update, so a listener gets the present state without waiting for
    // a change.
    EXPECT_EQ(updates.count(), 1);
    api.setStringValue(BankName, QStringLiteral("Live"));
    EXPECT_EQ(updates.count(), 2);
    api.setStringValue(MemAddress(1, MemAddress::BankNameItem, -1, -1), QStringLiteral("Other"));
    EXPECT_EQ(updates.count(), 2) << "another bank's name is not its cell";
}

TEST_F(SimpleNotifierTest, WithoutAFactoryItNeverFires)
{
    CSimpleNotifier notifier(QStringLiteral("bankName"));
    QSignalSpy updates(&notifier, &CSimpleNotifier::update);
    notifier.connectMemory();
    api.setStringValue(BankName, QStringLiteral("Live"));
    // Gives anything still queued the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(updates.count(), 0);
    EXPECT_FALSE(notifier.isActive());
}
