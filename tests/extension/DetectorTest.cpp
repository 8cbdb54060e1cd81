/*
 * Checks how the detector turns the host's list of MIDI ports into remote devices. A test fills
 * the list, calls detect() and looks at what the mock setup recorded: devices created, ports
 * assigned and existence queries. Success sets the global detectDone, after which initialize()
 * refuses; a failed run leaves it unset so that detection can be tried again. The port name rule
 * itself is tested at the end without a host.
 */
#include "extension/DeviceSetupManager.h"
#include "extension/ModuleState.h"
#include "extension/QZ_Detect.h"
#include "tests/support/mockhost/MockDeviceSetup.h"
#include "tests/support/mockhost/MockHostApplication.h"

#include <gtest/gtest.h>

namespace {

// The class the detector has to name when it creates a remote device; the first test compares all
// sixteen bytes.
const uint8_t kRemoteDeviceClass[16] = {0xE6, 0x3F, 0xFE, 0x69, 0x38, 0xE6, 0x7C, 0x45,
                                        0x85, 0xBF, 0xA2, 0x37, 0xF8, 0xE4, 0xB7, 0x12};

// A host whose service has initialised, with a device list and a
// remote-device setup; each test fills the list.
class DetectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application.offer(&devices);
        application.offer(&setup);
        // The host pointer and detectDone are globals shared by all tests, so they are set here
        // and reset in TearDown.
        hostApplication = &application;
        detectDone = false;
    }
    void TearDown() override
    {
        // Zero means the test gave back each reference it queried. The mocks are counted only
        // after this, when the detector can no longer hold them.
        EXPECT_EQ(detector->release(), 0u);
        hostApplication = nullptr;
        detectDone = false;
        EXPECT_EQ(application.references(), 1);
        EXPECT_EQ(devices.references(), 1);
        EXPECT_EQ(setup.references(), 1);
        for (const auto& entry : setup.created())
            EXPECT_EQ(entry->references(), 1);
    }

    // Ports enter the host's list in the order of these calls, and pairing depends on that order.
    // The fixture owns the entries; the list gets plain pointers, which stay valid when the vector
    // grows.
    MockDeviceEntry* port(const char16_t* name, bool input, const char* kind = "midi", const char* className = "system")
    {
        ports.push_back(std::make_unique<MockDeviceEntry>(name, input, kind, className));
        devices.add(ports.back().get());
        return ports.back().get();
    }

    MockHostApplication application;
    MockDeviceList devices;
    MockRemoteDeviceSetup setup;
    std::vector<std::unique_ptr<MockDeviceEntry>> ports;
    // Reference counted: created with one reference, which TearDown releases instead of deleting
    // the object.
    QZ_Detect* detector = new QZ_Detect;
};

} // namespace

TEST_F(DetectorTest, CreatesOneDeviceForTheKeyboardsPortsIgnoringDecoys)
{
    // The decoys fail for one reason each: number 1, number 20, an audio port, a network port, a
    // port without a name and a null entry. Only the last input and output in capitals form a
    // pair.
    port(u"Tolvex QZ-1", true);
    port(u"Tolvex QZ-1", false);
    port(u"Tolvex QZ-20", true);
    port(u"TOLVEX QZ-2", false, "audio");
    port(u"TOLVEX QZ-2", true, "midi", "network");
    port(u"TOLVEX QZ-2", true)->setNameless();
    devices.add(nullptr);
    MockDeviceEntry* input = port(u"TOLVEX QZ-2", true);
    port(u"Other Port-2", false);
    MockDeviceEntry* output = port(u"TOLVEX QZ-2", false);

    EXPECT_EQ(detector->initialize(nullptr), kResultOk);
    EXPECT_EQ(detector->detect(), kResultOk);
    ASSERT_EQ(setup.created().size(), 1u);
    const MockRemoteDeviceEntry& created = *setup.created()[0];
    EXPECT_EQ(created.index, 0);
    EXPECT_EQ(created.mode, 1);
    // The input is assigned first, then the output.
    EXPECT_EQ(created.assignedPorts, (std::vector<IDeviceEntry*>{input, output}));
    EXPECT_EQ(setup.lastClassId, std::vector<uint8_t>(kRemoteDeviceClass, kRemoteDeviceClass + 16));
    EXPECT_EQ(setup.existenceQueries(), std::vector<std::string>{"Tolvex QZ|0"});
    EXPECT_TRUE(detectDone);
    EXPECT_EQ(detector->initialize(nullptr), kResultFalse) << "done for good";
}

TEST_F(DetectorTest, PairingByNameIsCaseSensitive)
{
    // Both names fit the pattern, which ignores case, but input and output must be spelled alike
    // to form a pair.
    port(u"Tolvex QZ-2", true);
    port(u"tolvex qz-2", false);
    EXPECT_EQ(detector->detect(), kResultFalse);
    EXPECT_TRUE(setup.created().empty());
    EXPECT_FALSE(detectDone);
}

TEST_F(DetectorTest, TwoPairsOfTheSameNameGetTwoDevicesWithTheirOwnOutputs)
{
    MockDeviceEntry* in1 = port(u"Tolvex QZ-2", true);
    MockDeviceEntry* out1 = port(u"Tolvex QZ-2", false);
    MockDeviceEntry* in2 = port(u"Tolvex QZ-2", true);
    MockDeviceEntry* out2 = port(u"Tolvex QZ-2", false);
    EXPECT_EQ(detector->detect(), kResultOk);
    ASSERT_EQ(setup.created().size(), 2u);
    EXPECT_EQ(setup.created()[0]->index, 0);
    EXPECT_EQ(setup.created()[1]->index, 1);
    // The second input must pass over the output that the first one already took, although all
    // four names are equal.
    EXPECT_EQ(setup.created()[0]->assignedPorts, (std::vector<IDeviceEntry*>{in1, out1}));
    EXPECT_EQ(setup.created()[1]->assignedPorts, (std::vector<IDeviceEntry*>{in2, out2}));
}

TEST_F(DetectorTest, ExistingRemoteDeviceCountsAsDone)
{
    port(u"Tolvex QZ-2", true);
    port(u"Tolvex QZ-2", false);
    // Both ports are present, so the missing creation can only come from the device that already
    // exists.
    setup.addExistingDevice("Tolvex QZ");
    EXPECT_EQ(detector->detect(), kResultOk);
    EXPECT_TRUE(setup.created().empty());
    EXPECT_TRUE(detectDone);
}

TEST_F(DetectorTest, FailuresOfTheHostLeaveDetectionUndone)
{
    port(u"Tolvex QZ-2", true);
    port(u"Tolvex QZ-2", false);

    // The failures are set up from the last step of detection back to the first, so each one is
    // met before those set earlier.
    setup.setCreationFails(true);
    EXPECT_EQ(detector->detect(), kResultFalse);
    setup.setCreationFails(false);
    setup.setBindingOffered(false);
    EXPECT_EQ(detector->detect(), kResultFalse);
    // The device was created, but without its binding interface no port can be assigned, and
    // detection counts as failed.
    EXPECT_TRUE(setup.created()[0]->assignedPorts.empty());

    application.withdraw(IRemoteDeviceSetup::iid);
    // A missing remote setup gives its own result code, while a missing device list gives only a
    // false result.
    EXPECT_EQ(detector->detect(), kNoInterface);
    application.withdraw(IDeviceList::iid);
    EXPECT_EQ(detector->detect(), kResultFalse);
    EXPECT_FALSE(detectDone);

    hostApplication = nullptr;
    EXPECT_EQ(detector->detect(), kResultFalse);
    EXPECT_EQ(detector->initialize(nullptr), kResultFalse);
}

TEST_F(DetectorTest, InterfacesAndInformation)
{
    // The reserved field starts with an address that can be recognised, to show that the call
    // leaves it unchanged.
    DetectorInfo info{nullptr, &info, nullptr};
    EXPECT_EQ(detector->getDetectorInfo(&info), kResultOk);
    EXPECT_STREQ(info.category, "Remote Devices");
    EXPECT_EQ(info.reserved, &info);
    EXPECT_STREQ(info.detectionKind, "Plug and Play");
    EXPECT_EQ(detector->getDetectorInfo(nullptr), kInvalidArgument);

    void* answer = nullptr;
    ASSERT_EQ(detector->queryInterface(IDetector::iid.data(), &answer), kResultOk);
    EXPECT_EQ(answer, static_cast<IDetector*>(detector));
    // The query added a reference, so releasing it leaves the fixture's own.
    EXPECT_EQ(static_cast<IDetector*>(answer)->release(), 1u);
    ASSERT_EQ(detector->queryInterface(FUnknown::iid.data(), &answer), kResultOk);
    // The detector has several interface bases, so the query for FUnknown must settle on one of
    // them.
    EXPECT_EQ(answer, static_cast<IPluginBase*>(detector));
    // Gives back the reference of the second query; otherwise the release in TearDown would not
    // reach zero.
    detector->release();
    EXPECT_EQ(detector->queryInterface(IHostContext::iid.data(), &answer), kNoInterface);
    // A refused query also clears the pointer, which still held the previous answer.
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(detector->terminate(), kResultOk);
}

TEST(DeviceSetupManager, PortNamesMatchExactlyOrByContainingIgnoringCase)
{
    const std::vector<PortPattern> patterns = {{"Tolvex QZ", 2}};
    struct Case {
        const char* name;
        bool exact, contained;
    };
    // The pattern stands for the name "Tolvex QZ-2". An exact match wants the whole name, a loose
    // one finds it anywhere: "Tolvex QZ-20" passes only the loose test, and "Tolvex QZ 2" fails
    // both because the hyphen is missing.
    for (const Case& c : {Case{"Tolvex QZ-2", true, true}, Case{"tolvex qz-2", true, true},
                          Case{"Tolvex QZ-20", false, true}, Case{"MIDI Tolvex QZ-2", false, true},
                          Case{"Tolvex QZ-1", false, false}, Case{"Tolvex QZ 2", false, false}}) {
        EXPECT_EQ(DeviceSetupManager::matchesPattern(c.name, patterns, true), c.exact) << c.name;
        EXPECT_EQ(DeviceSetupManager::matchesPattern(c.name, patterns, false), c.contained) << c.name;
    }
    EXPECT_FALSE(DeviceSetupManager::matchesPattern(nullptr, patterns, false));
    EXPECT_FALSE(DeviceSetupManager::matchesPattern("Tolvex QZ-2", {}, false));
}
