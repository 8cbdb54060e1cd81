// A bound control edited by the user while the keyboard is online: the edit
// reaches the simulated keyboard on the virtual MIDI driver.
#include "controls/CLineEdit.h"
#include "controls/CTextSlider.h"
#include "controls/FormHelpers.h"
#include "platform/midi/VirtualMidiDriver.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/keyboard/SimulatedKeyboard.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace ControlsTesting;

namespace {

// The port registry stores port identities: keep them out of the user's settings.
struct ScratchSettings
{
    ScratchSettings()
    {
        static QTemporaryDir folder;
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    }
};

platform::VirtualMidiDriver &freshDriver()
{
    platform::VirtualMidiDriver &driver = platform::VirtualMidiDriver::install();
    driver.reset();
    return driver;
}

} // namespace

TEST(ControlsKeyboardTest, ADirectEditOfBank0ReachesTheKeyboardAsAParameterChange)
{
    ScratchSettings scratchSettings;
    platform::VirtualMidiDriver &driver = freshDriver();
    SimulatedKeyboard keyboard{driver};
    memAPI api;
    ControllerFactory factory{&api};
    ASSERT_TRUE(api.reopenPorts(keyboard.watchInputPort(), keyboard.dataInputPort(), keyboard.outputPort()));
    keyboard.startWatchTraffic(std::chrono::milliseconds(20));
    api.setOnline(1);
    keyboard.clearReceived();

    QWidget window;
    auto *ccNumber = new CTextSlider(&window);
    ccNumber->setNamedAddress(QStringLiteral("cutoff/ccNumber"));
    ccNumber->setDirectEdit(true);
    ccNumber->setEditMaxLength(3);
    ccNumber->setGeometry(10, 10, 40, 16);
    attachControllerFactory(&factory, &window);
    setBankIndexRecursive(&window, 0);
    setTemplateIndexRecursive(&window, 4);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::mouseDClick(ccNumber, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return ccNumber->editor()->hasFocus(); }));
    QTest::keyClicks(ccNumber->editor(), QStringLiteral("12"));
    QTest::keyClick(ccNumber->editor(), Qt::Key_Return);

    ASSERT_TRUE(keyboard.waitForReceived(1));
    QTest::qWait(100); // the edit flag set with it never goes out
    EXPECT_EQ(keyboard.received(), std::vector<KeyboardSysEx::Bytes>{KeyboardSysEx::parameterChange(0x10, 4, 0x0D, {12})});
    EXPECT_EQ(keyboard.ccNumber(4, 0), 12);
    EXPECT_EQ(api.valueCell(MemAddress(0, MemAddress::EditFlagItem, -1, -1))->value(), 1);
    api.setOnline(0);
}
