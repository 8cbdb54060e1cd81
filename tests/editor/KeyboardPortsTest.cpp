// Which MIDI devices count as a keyboard, and which of their ports are used.
#include "editor/sync/KeyboardPorts.h"

#include <gtest/gtest.h>

namespace {

// Entries for ports 1..count of a device, identifiers counting up from first.
QStringList ports(const QString &device, int first, QList<int> numbers = {1, 2, 3})
{
    QStringList entries;
    // Identifiers follow the order of the list, not the port numbers: first 1 with {3, 1, 2} gives
    // port 3 identifier 1, port 1 identifier 2 and port 2 identifier 3.
    for (int number : numbers)
        entries << QStringLiteral("%1;%2-%3").arg(first++).arg(device).arg(number);
    return entries;
}

} // namespace

TEST(KeyboardPortsTest, AKeyboardUsesInputOneToWatchInputThreeForDataAndOutputThree)
{
    // Inputs get identifiers 4, 5, 6 and outputs 7, 8, 9, so no two ports share a number and a
    // mix-up would show: 4 is input 1, 6 is input 3, 9 is output 3.
    const auto records = findKeyboardPorts(ports("Tolvex QZ", 4), ports("Tolvex QZ", 7));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0], (KeyboardPortRecord{"Tolvex QZ", 4, 6, 9}));
}

TEST(KeyboardPortsTest, OnlyDevicesWithTheMakersWordAndExactlyPortsOneToThreeBothWays)
{
    struct Case { const char *what; QStringList inputs; QStringList outputs; QStringList expected; };
    const Case cases[] = {
        {"maker in any case after its capital", ports("2- TOLVEX QZ 61", 1), ports("2- TOLVEX QZ 61", 1), {"2- TOLVEX QZ 61"}},
        {"lower-case first letter", ports("tolvex QZ", 1), ports("tolvex QZ", 1), {}},
        {"product word missing", ports("Tolvex Synth", 1), ports("Tolvex Synth", 1), {}},
        {"two inputs only", ports("Tolvex QZ", 1, {1, 3}), ports("Tolvex QZ", 1), {}},
        {"a fourth output", ports("Tolvex QZ", 1), ports("Tolvex QZ", 1, {1, 2, 3, 4}), {}},
        {"no outputs", ports("Tolvex QZ", 1), {}, {}},
        {"ports in any order", ports("Tolvex QZ", 1, {3, 1, 2}), ports("Tolvex QZ", 1, {2, 3, 1}), {"Tolvex QZ"}},
        {"two keyboards", ports("Tolvex QZ B", 1) + ports("Tolvex QZ A", 4),
         ports("Tolvex QZ A", 1) + ports("Tolvex QZ B", 4), {"Tolvex QZ A", "Tolvex QZ B"}},
    };
    for (const Case &c : cases) {
        QStringList names;
        for (const KeyboardPortRecord &record : findKeyboardPorts(c.inputs, c.outputs))
            names << record.deviceName;
        // Names are compared in the order of the records, so the last case also fixes that A comes
        // before B, although the inputs list B first.
        EXPECT_EQ(names, c.expected) << c.what;
    }
}

TEST(KeyboardPortsTest, EntriesOfAnotherFormArePassedOver)
{
    // Three of these would add up to ports 1, 2 and 3 of one keyboard if an empty identifier, a
    // letter as identifier or a missing semicolon were let through.
    const QStringList noise{
        "", ";Tolvex QZ-1", "x;Tolvex QZ-2", "5;", "5;-3", "5;Tolvex QZ-", "5;Tolvex QZ-x", "5 Tolvex QZ-3",
    };
    EXPECT_TRUE(findKeyboardPorts(noise, noise).isEmpty());
    // Noise beside a whole keyboard neither hides it nor adds ports to it.
    const auto records = findKeyboardPorts(noise + ports("Tolvex QZ", 1), ports("Tolvex QZ", 4) + noise);
    ASSERT_EQ(records.size(), 1);
    // The real entries keep their own identifiers: inputs 1 to 3, outputs 4 to 6.
    EXPECT_EQ(records[0], (KeyboardPortRecord{"Tolvex QZ", 1, 3, 6}));
}
