// The template page's knobs under the real X pointer (xvfb-run, pressed and
// moved with xdotool): a click anywhere on a knob's LCD or on a column knob
// selects it, and a drag from the centre of one LCD onto another swaps the
// two knobs, all without moving the frameless window. Without a display or
// xdotool the test is skipped.
#include "OverlayFixture.h"

#include "tests/support/UserPointer.h"

#include <QAbstractButton>
#include <QProcess>
#include <QStandardPaths>

namespace {

class PointerXvfbTest : public OverlayFixture
{
protected:
    void SetUp() override
    {
        OverlayFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a display with a pointer";
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            GTEST_SKIP() << "needs xdotool (scripts/setup.sh installs it)";
    }

    void TearDown() override
    {
        const QStringList warnings = guard.warnings();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        OverlayFixture::TearDown();
    }

    // Runs xdotool with the arguments while this program goes on handling
    // its events (a drag runs its own loop meanwhile).
    void pointer(const QStringList &arguments)
    {
        QProcess process;
        process.start(xdotool, arguments);
        ASSERT_TRUE(process.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return process.state() == QProcess::NotRunning; }, 10000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        QTest::qWait(50);
    }

    static QString text(int value) { return QString::number(value); }

    QStringList moveTo(QWidget *widget, const QPoint &local)
    {
        const QPoint global = widget->mapToGlobal(local);
        return {QStringLiteral("mousemove"), text(global.x()), text(global.y())};
    }

    QAbstractButton *button(const char *name) const
    {
        return window->findChild<QAbstractButton *>(QString::fromLatin1(name));
    }

    QString displayName(int knob) const
    {
        return api->stringValue(MemAddress(0, 0, knob, MemAddress::DisplayNameItem));
    }

    UserPointer::WarningGuard guard;
    QString xdotool;
};

} // namespace

TEST_F(PointerXvfbTest, KnobsAreSelectedAnywhereAndDraggedWithoutTheWindow)
{
    EditorMainWindow &w = open();
    w.move(60, 50);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(waitFor([&] { return w.pos() == QPoint(60, 50); }));
    const QPoint home = w.pos();

    // Every point of each LCD knob and of each column knob selects it.
    const char *const others[][2] = {{"btnResonance", "btnCutOff"}, {"btnColumn2", "btnColumn1"}};
    const char *const knobs[] = {"btnCutOff", "btnResonance", "btnPan", "btnLevel", "btnAssign1",
                                 "btnAssign2", "btnAssign3", "btnAssign4", "btnColumn1", "btnColumn2",
                                 "btnColumn3", "btnColumn4"};
    for (const char *name : knobs) {
        const bool column = QByteArray(name).startsWith("btnColumn");
        const char *other = others[column][qstrcmp(name, others[column][0]) == 0 ? 1 : 0];
        for (const auto &[where, point] : UserPointer::facePoints(button(name))) {
            SCOPED_TRACE(std::string(name) + ", " + where);
            button(other)->click();
            ASSERT_FALSE(button(name)->isChecked());
            pointer(moveTo(button(name), point) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
            EXPECT_TRUE(waitFor([&] { return button(name)->isChecked(); }, 2000));
            EXPECT_EQ(w.pos(), home);
        }
    }

    // A slow drag from the centre of Cutoff's LCD onto Pan's swaps them.
    api->setStringValue(MemAddress(0, 0, 0, MemAddress::DisplayNameItem), QStringLiteral("First"));
    api->setStringValue(MemAddress(0, 0, 2, MemAddress::DisplayNameItem), QStringLiteral("Third"));
    QAbstractButton *from = button("btnCutOff");
    QAbstractButton *to = button("btnPan");
    const QPoint start = from->rect().center();
    const QPoint end = from->mapFromGlobal(to->mapToGlobal(to->rect().center()));
    QStringList steps = moveTo(from, start) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= 12; ++i)
        steps += QStringList{QStringLiteral("sleep"), QStringLiteral("0.03")}
            + moveTo(from, start + (end - start) * i / 12);
    steps += QStringList{QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mouseup"), QStringLiteral("1")};
    pointer(steps);
    EXPECT_TRUE(waitFor([&] { return displayName(0) == "Third" && displayName(2) == "First"; }, 3000))
        << displayName(0).toStdString() << " / " << displayName(2).toStdString();
    EXPECT_EQ(w.pos(), home) << "the window stays where it was";

    // And the window is not left moving: a small drag on the bank list
    // afterwards moves nothing.
    w.viewLibrary();
    QWidget *list = window->findChild<QWidget *>(QStringLiteral("listBank"));
    pointer(moveTo(list, QPoint(20, 20)) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")}
            + moveTo(list, QPoint(24, 24)) + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_EQ(w.pos(), home);
}
