/*
 * Plugs named ports into a virtual MIDI driver, creates a port accessor and compares what it lists
 * with what it leaves in QSettings. The subject is the link between a device name, its number and
 * a lasting identifier. A second accessor created on the same settings plays the next program run,
 * so a test sets up the driver's ports, and any lists it wants found, before it calls create().
 * The settings folder comes from the fixture and is shared by the accessors of one test, which is
 * how identifiers pass from one to the next.
 */
#include "device/midi/TWinMIDIPortAccessor.h"
#include "tests/device/midi/VirtualPortsFixture.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PortAccessorTest : public VirtualPortsFixture
{
protected:
    void addInputs(const std::vector<std::string> &names)
    {
        for (const auto &name : names)
            driver->addInput(name);
    }
    // A key that was never written reads as an empty list, so the size checks that follow a call
    // also catch a list that was not stored.
    QStringList stored(const char *key)
    {
        QSettings settings;
        return settings.value(QStringLiteral("/preferences/SystemPorts/") + QLatin1String(key)).toStringList();
    }
    // Has to run before create() to play the lists of an earlier run. QSettings objects on one
    // file share their state within a process, so the accessor sees the value without a sync.
    void store(const char *key, const QStringList &value)
    {
        QSettings settings;
        settings.setValue(QStringLiteral("/preferences/SystemPorts/") + QLatin1String(key), value);
    }
    QList<QUuid> inputIds(const TWinMIDIPortAccessor &accessor)
    {
        QList<QUuid> ids;
        accessor.portIds(TMIDIPortAccessor::kInputSide, ids);
        return ids;
    }
};

TEST_F(PortAccessorTest, FirstRunStoresEveryPortAndLaterRunsFindThemByName)
{
    addInputs({"Tolvex QZ-1", "Tolvex QZ-2", "Tolvex QZ-3"});
    std::unique_ptr<TWinMIDIPortAccessor> first(TWinMIDIPortAccessor::create());
    // A stored entry is number, semicolon, device name and a direction suffix. The listing drops
    // the suffix: "1;Tolvex QZ-1<[Inp]>" is listed as "1;Tolvex QZ-1".
    EXPECT_EQ(stored("Input/portNames"),
              QStringList({"1;Tolvex QZ-1<[Inp]>", "2;Tolvex QZ-2<[Inp]>", "3;Tolvex QZ-3<[Inp]>"}));
    const QStringList ids = stored("Input/portIds");
    ASSERT_EQ(ids.size(), 3);
    // 32 hexadecimal digits, four hyphens and two braces make the 38 characters of an identifier's
    // text.
    for (const QString &id : ids)
        EXPECT_EQ(id.size(), 38);
    QStringList listed = first->inputPortNames();
    listed.sort();
    EXPECT_EQ(listed, QStringList({"1;Tolvex QZ-1", "2;Tolvex QZ-2", "3;Tolvex QZ-3"}));
    const QList<QUuid> byNumber = inputIds(*first);
    ASSERT_EQ(byNumber.size(), 3);
    EXPECT_EQ(first->portNumber(byNumber[0]), 1u);
    EXPECT_EQ(first->portDisplayName(byNumber[2]), "Tolvex QZ-3");
    // An identifier no port has, random or null, gives number 0 and a placeholder name. Real ports
    // count from 1, so 0 cannot be mistaken for one.
    EXPECT_EQ(first->portName(QUuid::createUuid()), "0;<unknown port name>");
    EXPECT_EQ(first->portNumber(QUuid()), 0u);

    // Next run, devices in another order: the same identifiers, new numbers.
    driver->reset();
    addInputs({"Tolvex QZ-3", "Tolvex QZ-1", "Tolvex QZ-2"});
    std::unique_ptr<TWinMIDIPortAccessor> second(TWinMIDIPortAccessor::create());
    EXPECT_EQ(stored("Input/portIds"), ids);
    EXPECT_EQ(stored("Input/portNames").size(), 3);
    // ids[2] was stored for QZ-3, which the driver now lists first, so the name carries number 1;
    // ids[0] belongs to QZ-1, now second.
    EXPECT_EQ(second->portName(QUuid(ids[2])), "1;Tolvex QZ-3");
    EXPECT_EQ(second->portName(QUuid(ids[0])), "2;Tolvex QZ-1");
}

TEST_F(PortAccessorTest, InconsistentStoredListsAreDiscarded)
{
    struct Case
    {
        const char *what;
        QStringList names;
        QStringList ids;
    };
    const QString id = QUuid::createUuid().toString();
    const Case cases[] = {
        {"one identifier fewer", {"1;Pad-1<[Inp]>", "2;Pad-2<[Inp]>"}, {id}},
        {"invalid identifier", {"1;Pad-1<[Inp]>"}, {"not an id"}},
        {"name without semicolon", {"Pad-1<[Inp]>"}, {id}},
    };
    for (const Case &c : cases) {
        // Without the reset each round would add another Pad-1, and equal names count as separate
        // inputs.
        driver->reset();
        addInputs({"Pad-1"});
        store("Input/portNames", c.names);
        store("Input/portIds", c.ids);
        std::unique_ptr<TWinMIDIPortAccessor> accessor(TWinMIDIPortAccessor::create());
        EXPECT_EQ(stored("Input/portNames"), QStringList({"1;Pad-1<[Inp]>"})) << c.what;
        ASSERT_EQ(stored("Input/portIds").size(), 1) << c.what;
        // The lists are thrown away as a whole: where the stored identifier was itself valid, as
        // in the first and last case, Pad-1 still gets a new one.
        EXPECT_NE(stored("Input/portIds")[0], id) << c.what;
    }
}

TEST_F(PortAccessorTest, UnpluggedDeviceKeepsItsEntryWhileRunning)
{
    addInputs({"Pad-1", "Pad-2"});
    std::unique_ptr<TWinMIDIPortAccessor> accessor(TWinMIDIPortAccessor::create());
    driver->removeInput("Pad-2");
    accessor->refresh();
    EXPECT_TRUE(accessor->inputPortNames().contains("2;Pad-2"));
    EXPECT_EQ(accessor->inputPortNames().size(), 2);
}

TEST_F(PortAccessorTest, DevicesOfTheSameNameKeepOneIdentifierEach)
{
    addInputs({"Pad", "Pad"});
    driver->addOutput("Pad");
    std::unique_ptr<TWinMIDIPortAccessor> accessor(TWinMIDIPortAccessor::create());
    const QStringList ids = stored("Input/portIds");
    ASSERT_EQ(ids.size(), 2);
    // The two entries differ only in their number, so a lookup by name alone would give both
    // devices the first identifier.
    EXPECT_NE(ids[0], ids[1]);
    for (int run = 0; run < 3; ++run)
        accessor->refresh();
    std::unique_ptr<TWinMIDIPortAccessor> later(TWinMIDIPortAccessor::create());
    EXPECT_EQ(stored("Input/portIds"), ids);
    EXPECT_EQ(stored("Input/portNames").size(), 2);
    EXPECT_EQ(accessor->inputPortNames().size(), 2);
    EXPECT_EQ(later->inputPortNames().size(), 2);
    // Outputs have lists and numbers of their own: the output called Pad is number 1 although two
    // inputs share its name.
    EXPECT_EQ(later->outputPortNames(), QStringList({"1;Pad"}));
    EXPECT_EQ(stored("Output/portNames"), QStringList({"1;Pad<[Out]>"}));
}

TEST_F(PortAccessorTest, NamesWithSeparatorsAreFoundAgain)
{
    // The semicolon also divides number from name, so only the first one may count:
    // "1;Pad;Two<[Inp]>" must come back as port 1 named "Pad;Two". The comma is what an INI file
    // puts between the items of a list.
    addInputs({"Pad;Two", "Pad, Inc"});
    std::unique_ptr<TWinMIDIPortAccessor> accessor(TWinMIDIPortAccessor::create());
    const QStringList ids = stored("Input/portIds");
    accessor->refresh();
    std::unique_ptr<TWinMIDIPortAccessor> later(TWinMIDIPortAccessor::create());
    EXPECT_EQ(stored("Input/portIds"), ids);
    EXPECT_EQ(stored("Input/portNames"), QStringList({"1;Pad;Two<[Inp]>", "2;Pad, Inc<[Inp]>"}));
    QStringList listed = accessor->inputPortNames();
    listed.sort();
    EXPECT_EQ(listed, QStringList({"1;Pad;Two", "2;Pad, Inc"}));
}

} // namespace
