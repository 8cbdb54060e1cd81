/*
 * Checks what memAPI sends to the keyboard and whom it notifies when data is edited, copied or
 * swapped, using a virtual MIDI driver in place of real ports. Each test opens ports and goes
 * online if it needs to send, clears the traffic so far, acts, and then counts the messages that
 * reached the output. Observers write their labels to a shared log, which shows both who was
 * called and in which order. Sending depends on the bank: edits leave for the keyboard only from
 * bank 0, the current one.
 */
#include "RecordingObserver.h"

#include "device/api/memAPI.h"
#include "platform/midi/VirtualMidiDriver.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <memory>
#include <string>

namespace {

using platform::VirtualMidiDriver;

// The editor's side of the keyboard's ports, on the virtual MIDI driver:
// input 1 is the watch port, input 2 the data port, output 1 the port the
// editor sends to.
const std::string WatchIn = "QZ Watch";
const std::string DataIn = "QZ Data";
const std::string KeyboardOut = "QZ Out";
constexpr unsigned WatchPort = 1;
constexpr unsigned DataPort = 2;
constexpr unsigned OutPort = 1;

const MemAddress EditFlag0(0, 32, -1, -1);
const MemAddress TemplateNumber0(0, 34, -1, -1);

class MemApiDeviceTest : public ::testing::Test
{
protected:
    // The order of the addInput calls fixes the port numbers: the first added is port 1, the
    // second port 2. The extra bank gets index 3 and serves as a bank that is not the current one.
    void SetUp() override
    {
        driver.reset();
        driver.addInput(WatchIn);
        driver.addInput(DataIn);
        driver.addOutput(KeyboardOut);
        api = std::make_unique<memAPI>();
        api->newBank();
    }

    void TearDown() override
    {
        // The api goes first, while the driver still has the ports it may hold open.
        api.reset();
        driver.reset();
    }

    void goOnline()
    {
        // A failed assertion leaves only this helper, not the calling test. Traffic caused by
        // going online is dropped, so the tests count from zero.
        ASSERT_TRUE(api->reopenPorts(WatchPort, DataPort, OutPort));
        api->setOnline(1);
        clearSent();
    }

    // Long messages leave through the driver's queue after the send call
    // returns: wait for the expected number, then count once no more arrive.
    std::size_t sentCount(std::size_t expected = 0) const
    {
        // One deadline covers both loops, so a missing message costs ten seconds at most and then
        // shows as a wrong count.
        QDeadlineTimer deadline(10000);
        while (driver.sent(KeyboardOut).size() < expected && !deadline.hasExpired())
            QThread::msleep(5);
        std::size_t count = driver.sent(KeyboardOut).size();
        // Returns once the count has stayed the same for 40 ms. Messages beyond the expected
        // number are counted as well, and an expected 0 still gets this quiet period to reveal an
        // unwanted send.
        for (;;) {
            QThread::msleep(40);
            const std::size_t now = driver.sent(KeyboardOut).size();
            if (now == count || deadline.hasExpired())
                return now;
            count = now;
        }
    }

    // Forgets what was sent so far, after waiting for the expected number of
    // messages still on their way, so a slow machine cannot leak them into
    // the next count.
    void clearSent(std::size_t expected = 0)
    {
        sentCount(expected);
        driver.clearSent(KeyboardOut);
    }

    std::unique_ptr<RecordingObserver> watch(const MemAddress &address, const char *label)
    {
        // The observer deregisters through the api when destroyed and writes to the log when
        // called, so it must die before both. Held as a local in a test, it does, because TearDown
        // runs later.
        return std::make_unique<RecordingObserver>(*api, address, QString::fromLatin1(label), &log);
    }

    VirtualMidiDriver &driver = VirtualMidiDriver::install();
    std::unique_ptr<memAPI> api;
    QStringList log;
};

TEST_F(MemApiDeviceTest, InputPortsOpenAsAPairOrNotAtAll)
{
    EXPECT_FALSE(api->openInputPorts(DataPort, DataPort)); // one port cannot serve both
    EXPECT_FALSE(driver.isInputOpen(DataIn));

    // The watch port fails while the data port could open. Both must end up closed, since input is
    // only usable as a pair.
    driver.setOpenFails(WatchIn, true);
    EXPECT_FALSE(api->openInputPorts(WatchPort, DataPort));
    EXPECT_FALSE(driver.isInputOpen(DataIn)); // released again

    driver.setOpenFails(WatchIn, false);
    EXPECT_TRUE(api->openInputPorts(WatchPort, DataPort));
    // A second open is refused, yet the ports already open stay open, as the next two checks show.
    EXPECT_FALSE(api->openInputPorts(WatchPort, DataPort));
    EXPECT_TRUE(driver.isInputOpen(WatchIn));
    EXPECT_TRUE(driver.isInputOpen(DataIn));

    api->closePorts();
    EXPECT_FALSE(driver.isInputOpen(WatchIn));
    EXPECT_FALSE(driver.isInputOpen(DataIn));
}

TEST_F(MemApiDeviceTest, OutputPortOpensOnceAndReopenTriesItOnlyAfterTheInputs)
{
    // A failing input ends reopenPorts early, so the output stays closed even though it could have
    // been opened.
    driver.setOpenFails(DataIn, true);
    EXPECT_FALSE(api->reopenPorts(WatchPort, DataPort, OutPort));
    EXPECT_FALSE(driver.isOutputOpen(KeyboardOut));
    EXPECT_FALSE(api->requestBulkDump()); // no output port

    driver.setOpenFails(KeyboardOut, true);
    EXPECT_FALSE(api->openOutputPort(OutPort));
    driver.setOpenFails(KeyboardOut, false);
    EXPECT_TRUE(api->openOutputPort(OutPort));
    EXPECT_FALSE(api->openOutputPort(OutPort));
    EXPECT_TRUE(driver.isOutputOpen(KeyboardOut));

    driver.setOpenFails(DataIn, false);
    // The output is already open here. openOutputPort refuses that state, but reopenPorts succeeds
    // in it.
    EXPECT_TRUE(api->reopenPorts(WatchPort, DataPort, OutPort));
    EXPECT_TRUE(driver.isOutputOpen(KeyboardOut));
    EXPECT_TRUE(driver.isInputOpen(DataIn));
}

TEST_F(MemApiDeviceTest, EditIsSentOnlyWhenOnlineAutoSendBankZeroAndNotSuppressed)
{
    ASSERT_TRUE(api->reopenPorts(WatchPort, DataPort, OutPort));
    struct Case { const char *what; bool online; bool autoSend; int bank; bool suppressed; std::size_t sent; };
    // Every row after the first breaks exactly one condition, so an unexpected message points at
    // the condition that was ignored.
    const Case cases[] = {
        {"all hold", true, true, 0, false, 1},
        {"offline", false, true, 0, false, 0},
        {"auto-send off", true, false, 0, false, 0},
        {"bank 3", true, true, 3, false, 0},
        {"suppressed", true, true, 0, true, 0},
    };
    // Raised before each write, so every row stores a new value. An unchanged value would make
    // setValue return false and send nothing.
    int value = 10;
    for (const Case &c : cases) {
        api->setOnline(c.online ? 1 : 0);
        api->setAutoSend(c.autoSend);
        if (c.suppressed)
            api->beginSuppressSend();
        clearSent();
        EXPECT_TRUE(api->setValue(MemAddress(c.bank, 4, 2, 1), ++value)) << c.what;
        // Called for its waiting only; the messages themselves are fetched on the next line.
        sentCount(c.sent);
        const auto sent = driver.sent(KeyboardOut);
        ASSERT_EQ(sent.size(), c.sent) << c.what;
        if (c.sent) {
            // One parameter change: F0 43 10 7F 09 AH AM AL value F7.
            const VirtualMidiDriver::Bytes &m = sent.front().bytes;
            ASSERT_EQ(m.size(), 10u);
            EXPECT_EQ(m[0], 0xF0);
            EXPECT_EQ(m[2], 0x10);
            // Byte 6 is AM, the middle part of the address, which carries the template: 4 in this
            // case. Byte 8 is the value, 11 for the first row.
            EXPECT_EQ(m[6], 4); // template
            EXPECT_EQ(m[8], value);
            EXPECT_EQ(m[9], 0xF7);
        }
        api->setAutoSend(true);
        // Runs for each row, though only the last one opened a bracket. The arguments name bank 1,
        // so no template is sent, and the four earlier calls without a bracket must not weaken the
        // suppression in the last row.
        api->endSuppressSend(1, 0);
    }
}

TEST_F(MemApiDeviceTest, OfflineEditIsNotSentLater)
{
    ASSERT_TRUE(api->reopenPorts(WatchPort, DataPort, OutPort));
    EXPECT_TRUE(api->setStringValue(MemAddress(0, 1, 8, -1), QStringLiteral("Offline")));
    // Going online does not catch up on edits made before; the offline name stays in memory
    // without being sent.
    api->setOnline(1);
    EXPECT_EQ(sentCount(), 0u);
    EXPECT_TRUE(api->setStringValue(MemAddress(0, 1, 8, -1), QStringLiteral("Online")));
    // "Online" has six characters, but the whole field is sent, so the rest of a longer old name
    // on the keyboard is overwritten.
    EXPECT_EQ(sentCount(13), 13u); // one change per character of the 13-character field
}

TEST_F(MemApiDeviceTest, TemplateNumberAwaitsItsEchoOnlyWhenSent)
{
    goOnline();
    auto flag = watch(EditFlag0, "editFlag");
    EXPECT_TRUE(api->setValue(TemplateNumber0, 7));
    EXPECT_EQ(sentCount(1), 1u);
    // A sent number is remembered until the keyboard reports it back, so the echo can be told
    // apart from a selection made on the keyboard.
    EXPECT_EQ(api->pendingTemplateNumbers(), QList<int>{7});
    EXPECT_TRUE(log.isEmpty()); // selecting a template is no edit

    // Taking an echo removes it from the list, so a second report of 7 counts as a new selection.
    EXPECT_TRUE(api->takeTemplateNumberEcho(7));
    EXPECT_FALSE(api->takeTemplateNumberEcho(7));

    api->setValue(TemplateNumber0, 9);
    // Going offline drops the numbers still waiting, and closing the ports below does the same,
    // because their echoes can no longer be relied on.
    api->setOnline(0);
    EXPECT_TRUE(api->pendingTemplateNumbers().isEmpty());
    api->setOnline(1);
    api->setValue(TemplateNumber0, 10);
    api->closePorts();
    EXPECT_TRUE(api->pendingTemplateNumbers().isEmpty());

    // A keyboard unplugged under an open port refuses the send at once.
    ASSERT_TRUE(api->reopenPorts(WatchPort, DataPort, OutPort));
    driver.removeOutput(KeyboardOut);
    // The value is stored, so setValue returns true, but the send failed and no echo may be
    // awaited.
    EXPECT_TRUE(api->setValue(TemplateNumber0, 11));
    EXPECT_TRUE(api->pendingTemplateNumbers().isEmpty());
}

TEST_F(MemApiDeviceTest, TrafficRequestsAndBankSends)
{
    goOnline();
    // Asking for a dump also switches bulk reception on, and it stays on until endBulkReceive is
    // called.
    EXPECT_TRUE(api->requestBulkDump());
    EXPECT_TRUE(api->isBulkReceiveEnabled());
    EXPECT_EQ(sentCount(2), 2u);
    api->endBulkReceive();
    EXPECT_FALSE(api->isBulkReceiveEnabled());

    clearSent();
    EXPECT_TRUE(api->requestCurrentTemplateNumber());
    ASSERT_EQ(sentCount(1), 1u);
    // One byte shorter than the ten-byte parameter change, since a request carries no value.
    EXPECT_EQ(driver.sent(KeyboardOut).front().bytes.size(), 9u);

    clearSent();
    EXPECT_TRUE(api->sendBank(0));
    EXPECT_EQ(sentCount(65), 65u); // 64 bulk messages, then the template number
    // The ten-byte length identifies the last message as a parameter change, so the template
    // number follows the bulk data.
    EXPECT_EQ(driver.sent(KeyboardOut).back().bytes.size(), 10u);

    driver.removeOutput(KeyboardOut);
    EXPECT_FALSE(api->sendBank(0));
    EXPECT_FALSE(api->sendCurrentTemplateNumber());
}

TEST_F(MemApiDeviceTest, SwapWithTheCurrentBankNotifiesAndSendsIt)
{
    goOnline();
    auto current = watch(MemAddress(0, 3, 0, 1), "bank0");
    auto other = watch(MemAddress(3, 3, 0, 1), "bank3");
    api->setValue(MemAddress(3, 3, 0, 1), 100);
    // Setting the value in bank 3 has already called its observer, so the log is emptied before
    // the swap.
    log.clear();
    clearSent();

    api->swapBanks(3, 0);
    // The second bank of the call is notified first, then the first one.
    EXPECT_EQ(log, (QStringList{"bank0", "bank3"}));
    EXPECT_EQ(sentCount(64), 64u); // the bank without the template number
    EXPECT_EQ(api->valueCell(MemAddress(0, 3, 0, 1))->value(), 100);
}

TEST_F(MemApiDeviceTest, CopyTemplateOntoAnEqualOneStillSendsIt)
{
    goOnline();
    auto target = watch(MemAddress(0, 5, 8, -1), "target");
    auto flag = watch(EditFlag0, "editFlag");
    // Source first, then destination. Both templates are fresh and equal, so nobody is notified
    // and the edit flag stays 0, yet the six messages of the template go out to bring the keyboard
    // in line.
    api->copyTemplate(3, 2, 0, 5);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(api->valueCell(EditFlag0)->value(), 0);
    EXPECT_EQ(sentCount(6), 6u);

    clearSent();
    // This edit is in bank 3 and sends nothing itself, so the six messages counted below come from
    // the copy alone.
    api->setStringValue(MemAddress(3, 2, 8, -1), QStringLiteral("Copied"));
    api->copyTemplate(3, 2, 0, 5);
    EXPECT_EQ(log, (QStringList{"target", "editFlag"}));
    EXPECT_EQ(api->stringValue(MemAddress(0, 5, 8, -1)), QStringLiteral("Copied"));
    EXPECT_EQ(sentCount(6), 6u); // the template, never the edit flag's write

    clearSent();
    api->copyTemplate(0, 5, 3, 9); // into another bank: nothing sent
    EXPECT_EQ(sentCount(), 0u);
}

TEST_F(MemApiDeviceTest, CopyInsideAPasteBracketKeepsSendingSuppressed)
{
    goOnline();
    api->setStringValue(MemAddress(3, 0, 8, -1), QStringLiteral("Pasted"));
    api->beginSuppressSend();
    // If this copy ended the suppression around it, the write to bank 0 on the next line would
    // send a message.
    api->copyTemplate(3, 0, 3, 1);
    EXPECT_TRUE(api->setValue(MemAddress(0, 0, 0, 1), 5));
    EXPECT_EQ(sentCount(), 0u);

    // The arguments are the bank and template that were pasted into. Closing the bracket sends
    // that template only if the bank is 0 and the editor is online.
    api->endSuppressSend(3, 0); // a paste into bank 3: nothing goes out
    EXPECT_EQ(sentCount(), 0u);
    api->endSuppressSend(0, 4);
    // One whole template takes six messages; the edit made while suppressed is not sent on its
    // own.
    EXPECT_EQ(sentCount(6), 6u);
    api->setOnline(0);
    clearSent();
    api->endSuppressSend(0, 4);
    EXPECT_EQ(sentCount(), 0u);
}

TEST_F(MemApiDeviceTest, SwapTemplatesNotifiesBothAndMarksOnlyTheSecondBankEdited)
{
    goOnline();
    api->setStringValue(MemAddress(3, 0, 8, -1), QStringLiteral("From 3"));
    // Starts the flag at 0, so the 1 checked below can only come from the swap.
    api->setValue(EditFlag0, 0);
    auto a = watch(MemAddress(3, 0, 8, -1), "a");
    auto b = watch(MemAddress(0, 2, 8, -1), "b");
    clearSent();

    api->swapTemplates(3, 0, 0, 2);
    // As with banks, the second place in the call is notified before the first.
    EXPECT_EQ(log, (QStringList{"b", "a"}));
    EXPECT_EQ(api->valueCell(EditFlag0)->value(), 1);
    EXPECT_EQ(api->valueCell(MemAddress(3, 32, -1, -1))->value(), 0);
    // Only template 2 of bank 0 belongs to the keyboard's data, so one template of six messages is
    // sent. The next swap has both sides in bank 0 and sends two, 12 messages.
    EXPECT_EQ(sentCount(6), 6u);

    clearSent();
    api->swapTemplates(0, 2, 0, 3);
    EXPECT_EQ(sentCount(12), 12u);
}

TEST_F(MemApiDeviceTest, SwapKnobsNotifiesBothAndSendsBoth)
{
    goOnline();
    api->setValue(MemAddress(0, 5, 2, 1), 20);
    api->setValue(EditFlag0, 0);
    auto a = watch(MemAddress(0, 5, 2, 1), "knob2");
    auto b = watch(MemAddress(0, 5, 6, 1), "knob6");
    clearSent(1); // the CC number set above

    // Each knob is sent in full, 7 + 1 + 1 + 1 = 10 messages, even where the swap left its name as
    // it was. Two knobs make 20.
    api->swapKnobs(0, 5, 2, 0, 5, 6);
    EXPECT_EQ(log, (QStringList{"knob6", "knob2"}));
    EXPECT_EQ(api->valueCell(MemAddress(0, 5, 6, 1))->value(), 20);
    EXPECT_EQ(api->valueCell(EditFlag0)->value(), 1);
    // Each knob: seven name characters, CC number, format, remote number.
    EXPECT_EQ(sentCount(20), 20u);
}

TEST_F(MemApiDeviceTest, BankCopiesAndBackupNotifyTheDestination)
{
    api->setStringValue(MemAddress(0, 30, -1, -1), QStringLiteral("Live"));
    auto backup = watch(MemAddress(1, 30, -1, -1), "backup");
    auto copy = watch(MemAddress(3, 30, -1, -1), "copy");
    // The backup goes from bank 0 to bank 1, which starts unavailable and becomes available
    // through the copy.
    api->backupCurrentBank();
    EXPECT_EQ(api->stringValue(MemAddress(1, 30, -1, -1)), QStringLiteral("Live"));
    EXPECT_EQ(api->bankAvailable(1)->value(), 1);
    api->copyBankFromCurrent(3);
    EXPECT_EQ(log, (QStringList{"backup", "copy"}));
    // Banks 0 to 3 exist by now, so the new one gets index 4.
    EXPECT_EQ(api->newBank(), 4);
    api->copyBank(3, 4);
    // The name has travelled from bank 0 to 3 and on to 4, which shows that copyBank takes the
    // source first.
    EXPECT_EQ(api->stringValue(MemAddress(4, 30, -1, -1)), QStringLiteral("Live"));
    EXPECT_EQ(sentCount(), 0u);
}

} // namespace
