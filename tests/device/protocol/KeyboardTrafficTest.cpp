// The editor's memory image talking to a simulated keyboard on the virtual
// MIDI driver: real ports, real input threads, the keyboard's own encoding.
#include "device/api/MemChangeObserver.h"
#include "device/api/memAPI.h"
#include "device/midi/TAppMIDIIn.h"
#include "device/api/ConnectionWatcher.h"
#include "platform/midi/VirtualMidiDriver.h"
#include "tests/device/protocol/BankContents.h"
#include "tests/device/protocol/ScratchSettings.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/keyboard/SimulatedKeyboard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QTimerEvent>

#include <atomic>
#include <functional>

namespace {

using Bytes = KeyboardSysEx::Bytes;
using platform::VirtualMidiDriver;

const MemAddress FileName(0, MemAddress::FileNameItem, -1, -1);
const MemAddress CurrentTemplate(0, MemAddress::CurrentTemplateNumberItem, -1, -1);

// Lets queued traffic settle when the test expects nothing to happen.
void settle(int ms = 200)
{
    waitFor([] { return false; }, ms);
}

VirtualMidiDriver &freshDriver()
{
    VirtualMidiDriver &driver = VirtualMidiDriver::install();
    driver.reset();
    return driver;
}

QString text(const std::string &s)
{
    return QString::fromLatin1(s.c_str());
}

// The keyboard's memory in the form of BankContents::items.
QStringList keyboardItems(const SimulatedKeyboard &keyboard)
{
    QStringList lines;
    for (int t = 0; t < MemAddress::TemplateCount; ++t) {
        lines.append(QString("%1 name [%2] vsti [%3] type %4")
                         .arg(t)
                         .arg(text(keyboard.templateName(t)), text(keyboard.vstiName(t)))
                         .arg(keyboard.controlType(t)));
        for (int k = 0; k < MemAddress::KnobCount; ++k) {
            lines.append(QString("%1/%2 [%3] cc %4 format %5 remote %6")
                             .arg(t)
                             .arg(k)
                             .arg(text(keyboard.displayName(t, k)))
                             .arg(keyboard.ccNumber(t, k))
                             .arg(keyboard.displayFormat(t, k))
                             .arg(keyboard.remoteNumber(t, k)));
        }
    }
    return lines;
}

class KeyboardTrafficTest : public ::testing::Test
{
protected:
    KeyboardTrafficTest()
    {
        QObject::connect(&api, &memAPI::completeBulkReceive, [this] { ++completions; });
        QObject::connect(&api, &memAPI::notifiedCurrentTemplateNumber, [this] { ++templateReports; });
        QObject::connect(&api, &memAPI::portActivated, [this] { ++activations; });
    }

    void SetUp() override
    {
        ASSERT_TRUE(api.reopenPorts(keyboard.watchInputPort(), keyboard.dataInputPort(), keyboard.outputPort()));
    }

    // Waits until the data port has handled everything the keyboard sent
    // before: one port's messages are handled in order, so a marker change
    // that has arrived means all earlier ones have.
    bool drainDataPort()
    {
        const MemAddress marker(0, 29, 7, MemAddress::CcNumberItem);
        const int next = (api.valueCell(marker)->value() + 1) % 128;
        keyboard.sendRaw(KeyboardSysEx::parameterChange(0x10, 29, 0x14, {std::uint8_t(next)}));
        return waitFor([&] { return api.valueCell(marker)->value() == next; });
    }

    ScratchSettings scratchSettings;
    VirtualMidiDriver &driver = freshDriver();
    SimulatedKeyboard keyboard{driver};
    memAPI api; // closes its ports before the keyboard goes
    std::atomic<int> completions{0};
    std::atomic<int> templateReports{0};
    std::atomic<int> activations{0};
};

} // namespace

TEST_F(KeyboardTrafficTest, ReceivesTheKeyboardsDumpIntoBank2)
{
    const QStringList bank0 = BankContents::items(api, 0);
    ASSERT_TRUE(api.requestBulkDump());
    ASSERT_TRUE(waitFor([&] { return completions.load() == 1; }));
    settle();

    EXPECT_EQ(completions.load(), 1);
    const std::vector<Bytes> requests{KeyboardSysEx::dumpRequest(0), KeyboardSysEx::dumpRequest(1)};
    EXPECT_EQ(keyboard.received(), requests) << "nothing but the two requests goes to the keyboard";
    EXPECT_EQ(BankContents::items(api, 2), keyboardItems(keyboard));
    EXPECT_EQ(api.bankAvailable(2)->value(), 1);
    EXPECT_EQ(BankContents::items(api, 0), bank0);
    EXPECT_FALSE(api.isBulkReceiveEnabled());

    // The rest of a synchronisation: bank 2 becomes the current bank, and the
    // keyboard is asked for its current template.
    api.copyBank(2, 0);
    keyboard.changeTemplate(12);
    ASSERT_TRUE(waitFor([&] { return templateReports.load() == 1; }));
    ASSERT_TRUE(api.setValue(CurrentTemplate, 3)); // offline: not sent
    api.setOnline(1);
    ASSERT_TRUE(api.requestCurrentTemplateNumber());
    ASSERT_TRUE(waitFor([&] { return templateReports.load() == 2; }));
    EXPECT_EQ(api.valueCell(CurrentTemplate)->value(), 12);
    EXPECT_EQ(BankContents::items(api, 0), keyboardItems(keyboard));
}

TEST_F(KeyboardTrafficTest, CompletesOnlyWhenEveryBlockArrivedIntact)
{
    struct Case
    {
        const char *what;
        std::function<void(SimulatedKeyboard &)> fault;
        int completions;
    };
    const Case cases[] = {
        {"messages in 37-byte pieces", [](SimulatedKeyboard &k) { k.setSplitSize(37); }, 1},
        {"a block-1 block with a wrong checksum", [](SimulatedKeyboard &k) { k.corruptChecksum(1, 7); }, 0},
        {"a block-0 block left out", [](SimulatedKeyboard &k) { k.dropBlock(0, 12); }, 0},
    };
    for (const Case &c : cases) {
        completions = 0;
        keyboard.clearFaults();
        c.fault(keyboard);
        keyboard.setVstiName(29, c.what); // the last block of the dump
        ASSERT_TRUE(api.requestBulkDump());
        ASSERT_TRUE(waitFor([&] {
            return api.stringValue(MemAddress(2, 29, MemAddress::VstiNameItem, -1)) == text(keyboard.vstiName(29));
        })) << c.what;
        ASSERT_TRUE(drainDataPort());
        EXPECT_EQ(completions.load(), c.completions) << c.what;
        EXPECT_EQ(api.bankAvailable(2)->value(), c.completions) << c.what;
        api.endBulkReceive(); // what the synchronisation screen does when it stops waiting
    }
}

TEST_F(KeyboardTrafficTest, SendsBank0SoTheKeyboardHoldsIt)
{
    BankContents::fill(api, 0, 11);
    api.setValue(CurrentTemplate, 6);
    keyboard.startWatchTraffic(std::chrono::milliseconds(20));
    api.setOnline(1);
    keyboard.clearReceived();

    EXPECT_TRUE(api.sendBank(0));
    ASSERT_TRUE(keyboard.waitForReceived(65));
    const std::vector<Bytes> received = keyboard.received();
    ASSERT_EQ(received.size(), 65u);
    for (int i = 0; i < 64; ++i) {
        const int block = i < 32 ? 0 : 1;
        const int position = i % 32;
        const std::uint8_t high = position == 0 ? 0x0E : position == 31 ? 0x0F : std::uint8_t(0x10 + block);
        const std::uint8_t middle = position == 0 || position == 31 ? std::uint8_t(block) : std::uint8_t(position - 1);
        EXPECT_EQ(received[i][7], high) << i;
        EXPECT_EQ(received[i][8], middle) << i;
        EXPECT_TRUE(KeyboardSysEx::bulkChecksumOk(received[i])) << i;
    }
    EXPECT_EQ(received[64], KeyboardSysEx::parameterChange(0x0A, 0, 0, {6}));
    EXPECT_EQ(keyboard.rejectedCount(), 0);
    EXPECT_EQ(keyboardItems(keyboard), BankContents::items(api, 0));
    EXPECT_EQ(keyboard.currentTemplate(), 6);

    // The keyboard confirms the template number: reported, nothing sent back.
    ASSERT_TRUE(waitFor([&] { return templateReports.load() == 1; }));
    // A template chosen in the editor is sent, and its echo is taken as such.
    keyboard.clearReceived();
    ASSERT_TRUE(api.setValue(CurrentTemplate, 9));
    ASSERT_TRUE(waitFor([&] { return templateReports.load() == 2; }));
    EXPECT_TRUE(api.pendingTemplateNumbers().isEmpty());
    EXPECT_EQ(keyboard.received(), std::vector<Bytes>{KeyboardSysEx::parameterChange(0x0A, 0, 0, {9})});
    EXPECT_EQ(api.valueCell(CurrentTemplate)->value(), 9);
    EXPECT_TRUE(api.isOnline());
}

TEST_F(KeyboardTrafficTest, EditsOfBank0ReachTheKeyboardOnlyWhileOnline)
{
    keyboard.startWatchTraffic(std::chrono::milliseconds(20));
    api.setOnline(1);
    keyboard.clearReceived();

    ASSERT_TRUE(api.setValue(MemAddress(0, 4, 2, MemAddress::CcNumberItem), 74));
    ASSERT_TRUE(keyboard.waitForReceived(1));
    EXPECT_EQ(keyboard.received(), std::vector<Bytes>{KeyboardSysEx::parameterChange(0x10, 4, 0x0F, {74})});
    EXPECT_EQ(keyboard.ccNumber(4, 2), 74);

    keyboard.clearReceived();
    ASSERT_TRUE(api.setValue(MemAddress(0, 5, 7, MemAddress::RemoteNumberItem), 300000000));
    ASSERT_TRUE(api.setStringValue(MemAddress(0, 5, 7, MemAddress::DisplayNameItem), "Cut"));
    ASSERT_TRUE(keyboard.waitForReceived(8));
    EXPECT_EQ(keyboard.received().front(),
              KeyboardSysEx::parameterChange(0x10, 5, 0x69, KeyboardSysEx::remoteNumberBytes(300000000)));
    EXPECT_EQ(keyboard.remoteNumber(5, 7), 300000000u & 0x0FFFFFFFu);
    EXPECT_EQ(keyboard.displayName(5, 7), "Cut");
    EXPECT_EQ(keyboard.rejectedCount(), 0);

    // The keyboard's own template choice is followed and not sent back.
    keyboard.clearReceived();
    keyboard.changeTemplate(17);
    // The report is emitted after the value is stored: wait for the report.
    ASSERT_TRUE(waitFor([&] { return templateReports.load() == 1; }));
    EXPECT_EQ(api.valueCell(CurrentTemplate)->value(), 17);
    ASSERT_TRUE(drainDataPort());
    settle();
    EXPECT_TRUE(keyboard.received().empty()) << "what the keyboard reported is not sent back";

    api.setOnline(0);
    ASSERT_TRUE(api.setValue(MemAddress(0, 4, 2, MemAddress::CcNumberItem), 75));
    ASSERT_TRUE(api.setStringValue(MemAddress(0, 4, MemAddress::TemplateNameItem, -1), "Offline"));
    settle();
    EXPECT_TRUE(keyboard.received().empty());
    EXPECT_EQ(keyboard.ccNumber(4, 2), 74);
}

TEST_F(KeyboardTrafficTest, AnEditMadeWhileADumpIsWrittenIsStillSent)
{
    // Makes an edit of bank 0 at the very moment the dump writes bank 2.
    struct EditDuringDump : MemChangeObserver
    {
        std::atomic<bool> done{false};
        void memChanged() override
        {
            if (!done.exchange(true))
                m_memAPI->setValue(MemAddress(0, 3, 1, MemAddress::CcNumberItem), 99);
        }
    } editor;
    editor.setMemApi(&api);
    const MemAddress dumpedItem(2, 17, MemAddress::TemplateNameItem, -1);
    api.addObserver(dumpedItem, &editor);

    keyboard.startWatchTraffic(std::chrono::milliseconds(20));
    api.setOnline(1);
    ASSERT_TRUE(api.requestBulkDump());
    ASSERT_TRUE(waitFor([&] { return completions.load() == 1; }));
    api.removeObserver(&editor);
    ASSERT_TRUE(editor.done);
    ASSERT_TRUE(keyboard.waitForReceived(3, std::chrono::seconds(5))); // two dump requests and the edit
    EXPECT_EQ(keyboard.received().back(), KeyboardSysEx::parameterChange(0x10, 3, 0x0E, {99}));
    EXPECT_EQ(keyboard.ccNumber(3, 1), 99);
}

TEST_F(KeyboardTrafficTest, AnAwaitedEchoIsTakenOnlyInItsTurn)
{
    keyboard.startWatchTraffic(std::chrono::milliseconds(20));
    api.setOnline(1);
    keyboard.setSilent(true); // takes what the editor sends, echoes nothing by itself
    keyboard.clearReceived();
    ASSERT_TRUE(api.setValue(CurrentTemplate, 9));
    ASSERT_TRUE(keyboard.waitForReceived(1));
    EXPECT_EQ(api.pendingTemplateNumbers(), QList<int>{9});

    // The user picks a template on the keyboard before the echo comes.
    keyboard.sendRaw(KeyboardSysEx::parameterChange(0x0A, 0, 0, {17}));
    ASSERT_TRUE(waitFor([&] { return templateReports.load() == 1; }));
    EXPECT_EQ(api.valueCell(CurrentTemplate)->value(), 17);
    EXPECT_EQ(api.pendingTemplateNumbers(), QList<int>{9});

    // The late echo is taken off the list and does not undo the keyboard's choice.
    keyboard.sendRaw(KeyboardSysEx::parameterChange(0x0A, 0, 0, {9}));
    ASSERT_TRUE(waitFor([&] { return templateReports.load() == 2; }));
    EXPECT_EQ(api.valueCell(CurrentTemplate)->value(), 17);
    EXPECT_TRUE(api.pendingTemplateNumbers().isEmpty());

    // An echo awaited when the keyboard went away swallows no later report.
    ASSERT_TRUE(api.setValue(CurrentTemplate, 5));
    api.setOnline(0);
    ASSERT_TRUE(api.setValue(CurrentTemplate, 6)); // offline: neither sent nor awaited
    api.setOnline(1);
    keyboard.sendRaw(KeyboardSysEx::parameterChange(0x0A, 0, 0, {5}));
    ASSERT_TRUE(waitFor([&] { return templateReports.load() == 3; }));
    EXPECT_EQ(api.valueCell(CurrentTemplate)->value(), 5);
    ASSERT_TRUE(keyboard.waitForReceived(2));
    const std::vector<Bytes> sent{KeyboardSysEx::parameterChange(0x0A, 0, 0, {9}),
                                  KeyboardSysEx::parameterChange(0x0A, 0, 0, {5})};
    EXPECT_EQ(keyboard.received(), sent) << "only the editor's own choices went out";
}

TEST_F(KeyboardTrafficTest, HostileInputFromTheKeyboardChangesNoFileName)
{
    api.setStringValue(FileName, "/home/user/QZ/bank.qzb");
    BankContents::fill(api, 0, 21);
    ASSERT_TRUE(drainDataPort());
    // Everything but the marker item that drainDataPort() moves.
    auto bank0 = [&] { return BankContents::items(api, 0).filter(QRegularExpression("^(?!29/7 )")); };
    const QStringList before = bank0();

    const Bytes hostile[] = {
        {0xF0, 0x43, 0x10, 0x7F, 0x09, 0x10, 0x1F, 0x00, 0x41, 0xF7},             // template 31: the file name
        {0xF0, 0x43, 0x10, 0x7F, 0x09, 0x10, 0x1E, 0x00, 0x41, 0xF7},             // template 30: the bank name
        {0xF0, 0x43, 0x10, 0x7F, 0x09, 0x10, 0x00, 0x7A, 0x41, 0xF7},             // an address in neither table
        {0xF0, 0x43, 0x10, 0x7F, 0x09, 0x10, 0x00, 0x0D, 0xF7},                   // change without its value
        {0xF0, 0x43, 0x10, 0x7F, 0x09, 0x10, 0x00, 0x0D, 0x01, 0x02, 0xF7},       // one value byte too many
        {0xF0, 0x43, 0x10, 0x7F, 0x09, 0x10, 0x00, 0x4D, 0x01, 0xF7},             // remote number, one byte
        {0xF0, 0x43, 0x00, 0x7F, 0x09, 0x00, 0x77, 0x10, 0x1F, 0x00, 0x00, 0xF7}, // block claiming 119 bytes
        {0xF0, 0x43, 0x10},
        {0xF7},
        KeyboardSysEx::bulkMessage(0x10, 31, 0, Bytes(KeyboardSysEx::kBlock0Size, 0x41)), // a whole block, template 31
    };
    for (const Bytes &message : hostile)
        keyboard.sendRaw(message);
    ASSERT_TRUE(drainDataPort());
    EXPECT_EQ(bank0(), before);
    EXPECT_EQ(api.stringValue(FileName), "/home/user/QZ/bank.qzb");

    QRandomGenerator random(5);
    for (int i = 0; i < 500; ++i) {
        Bytes bytes(random.bounded(1, 200));
        for (std::uint8_t &b : bytes)
            b = std::uint8_t(random.bounded(256));
        if (i % 2 == 0)
            bytes.insert(bytes.begin(), {0xF0, 0x43, std::uint8_t(random.bounded(2) << 4), 0x7F, 0x09});
        keyboard.sendRaw(bytes);
    }
    ASSERT_TRUE(drainDataPort());
    EXPECT_EQ(completions.load(), 0);
    for (int bank = 0; bank < api.bankCount(); ++bank) {
        EXPECT_EQ(api.stringValue(MemAddress(bank, MemAddress::FileNameItem, -1, -1)),
                  bank == 0 ? QString("/home/user/QZ/bank.qzb") : QString())
            << bank;
    }
}

namespace {

// Counts the watcher's ticks and the events it has taken, so the test can
// step from one tick to the next.
class CountingWatcher : public ConnectionWatcher
{
public:
    using ConnectionWatcher::ConnectionWatcher;
    std::atomic<int> ticks{0};
    std::atomic<int> events{0};

    bool process(MPEVENT *event) override
    {
        const bool handled = ConnectionWatcher::process(event);
        ++events;
        return handled;
    }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        ConnectionWatcher::timerEvent(event);
        ++ticks;
    }
};

} // namespace

TEST_F(KeyboardTrafficTest, WatchPortSilenceTakesTheKeyboardOffline)
{
    // A watcher of its own with a short period on the keyboard's watch port.
    api.closePorts();
    CountingWatcher watcher(keyboard.watchInputPort(), &api, FTYPE_ALL, 100);
    TAppMIDIIn watchPort(&watcher);
    ASSERT_TRUE(watchPort.open(keyboard.watchInputPort(), FTYPE_ALL));
    auto waitTicks = [&](int n) {
        const int target = watcher.ticks + n;
        return waitFor([&] { return watcher.ticks >= target; });
    };
    // One message, waited for without running the event loop, so that no
    // tick can fall between sending it and the watcher seeing it however
    // slow the machine is.
    auto pulseSeen = [&] {
        const int seen = watcher.events;
        keyboard.pulseWatchPort();
        QDeadlineTimer deadline(5000);
        while (watcher.events <= seen && !deadline.hasExpired())
            QThread::msleep(1);
        return watcher.events > seen;
    };

    api.setOnline(1);
    for (int period = 0; period < 3; ++period) {
        ASSERT_TRUE(pulseSeen());
        ASSERT_TRUE(waitTicks(1));
        EXPECT_TRUE(api.isOnline()) << "a message in every period keeps it online, period " << period;
    }
    ASSERT_TRUE(waitTicks(1));
    EXPECT_FALSE(api.isOnline()) << "the second tick after the last message marks it offline";
    EXPECT_EQ(activations.load(), 0);

    // Traffic while offline reports the port active, each time.
    keyboard.pulseWatchPort();
    keyboard.pulseWatchPort();
    ASSERT_TRUE(waitFor([&] { return activations.load() == 2; }));
}
