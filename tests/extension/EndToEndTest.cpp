// The module as the host workstation runs it: loaded from disk, its factory,
// the detector finding the keyboard, the remote device the host attaches,
// and the service serving the keyboard from the host's idle calls.
#include "extension/host/DeviceSetup.h"
#include "extension/host/IDetector.h"
#include "extension/host/IHWRemote.h"
#include "extension/host/IPluginFactory.h"
#include "tests/extension/ModuleClassIds.h"
#include "tests/extension/ReplyText.h"
#include "tests/support/mockhost/MockApplicationState.h"
#include "tests/support/mockhost/MockCommandService.h"
#include "tests/support/mockhost/MockDeviceSetup.h"
#include "tests/support/mockhost/MockHostApplication.h"
#include "tests/support/mockhost/MockModule.h"
#include "tests/support/mockhost/MockRemoteDeviceHost.h"
#include "tests/support/mockhost/MockStudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a complete system-exclusive message. The head has to bring the 0xF0 start byte; the
// default tail adds the 0xF7 end byte.
Bytes message(std::initializer_list<uint8_t> head, const std::string& text = {}, std::initializer_list<uint8_t> tail = {0xF7})
{
    Bytes bytes(head);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.insert(bytes.end(), tail);
    return bytes;
}

// Plays the host's part against the loaded module. SetUp creates the service and the detector
// through the factory, connectKeyboard() adds the remote device, and from then on a test sends
// with keyboardSends() and reads with awaitReply(). TearDown lets go of everything in reverse and
// checks that no reference is left on either side.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module.isLoaded()) << module.error();
        ASSERT_TRUE(module.initDll());
        for (MockDeviceEntry* port : {&keyboardIn, &keyboardOut, &otherNumberIn, &otherNumberOut, &capitalsIn,
                                      &loneOut, &audioPort})
            devices.add(port);
        // The interfaces are offered before any module object exists, so each one can find them
        // when it is initialised.
        app.offer<IDeviceList>(&devices);
        app.offer<IRemoteDeviceSetup>(&remoteSetup);
        studio.offerServices(app);
        app.offer<ICommandService>(&commands);
        app.offer<IApplicationState>(&state);
        drive = &studio.synthInstrument->addParameter("drive", 4711, u"Drive", 0, 10, 5);
        drive->setUpdateHandler(&studio.updates);

        // What the host does when it loads the module: factory, service, detector.
        factory = static_cast<IPluginFactory3*>(module.getPluginFactory());
        ASSERT_NE(factory, nullptr);
        // The factory gets the host context before it creates its first object.
        factory->setHostContext(app.unknown());
        // The service, the detector and the remote device.
        ASSERT_EQ(factory->countClasses(), 3);
        ASSERT_EQ(create(kServiceClass, IPluginBase::iid, service), kResultOk);
        ASSERT_EQ(service->initialize(app.unknown()), kResultOk);
        ASSERT_EQ(create(kDetectorClass, IPluginBase::iid, detector), kResultOk);
    }

    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp or a test has failed, so each pointer may
        // still be null. The remote device is detached from its host before it is released.
        if (remote) {
            remote->detachHost();
            remote->release();
        }
        if (service) {
            // The service is terminated before its last reference goes; a result other than zero
            // means something still holds it.
            EXPECT_EQ(service->terminate(), kResultOk);
            EXPECT_EQ(service->release(), 0u);
        }
        if (detector) {
            EXPECT_EQ(detector->release(), 0u);
        }
        if (factory) {
            EXPECT_EQ(factory->release(), 0u);
        }
        // The module is left only after its objects are gone, because their code lives in it.
        EXPECT_TRUE(module.exitDll());
        // With the module finished, a higher count here means it kept a reference or a
        // registration in the host.
        EXPECT_EQ(app.references(), 1);
        EXPECT_EQ(remoteHost.references(), 1);
        EXPECT_EQ(studio.updates.registrationCount(), 0);
        EXPECT_EQ(studio.tree.outstandingReferences(), 0);
    }

    // Interface and iid must belong together, because the cast from the void pointer checks
    // nothing.
    template <class Interface>
    tresult create(const uint8_t* classId, const FUID& iid, Interface*& object)
    {
        void* answer = nullptr;
        const tresult result = factory->createInstance(classId, iid.data(), &answer);
        object = static_cast<Interface*>(answer);
        return result;
    }

    // Detection, the remote device the host then creates and attaches, and
    // the service started by the next idle call on an active project with the
    // instrument track selected.
    void connectKeyboard()
    {
        void* answer = nullptr;
        // The query adds a reference to the detector, which is released after detection so that
        // TearDown can reach zero.
        ASSERT_EQ(detector->queryInterface(IDetector::iid.data(), &answer), kResultOk);
        auto* detection = static_cast<IDetector*>(answer);
        ASSERT_EQ(detector->initialize(app.unknown()), kResultOk);
        EXPECT_EQ(detection->detect(), kResultOk);
        detection->release();

        // The mock setup only records the device the detector asked for, so the test creates and
        // attaches it as the host would.
        ASSERT_EQ(create(kRemoteDeviceClass, IHWRemote::iid, remote), kResultOk);
        ASSERT_TRUE(remote->attachHost(&remoteHost));
        studio.selectTrack(*studio.synthTrack);
        studio.projects.activate(studio.project.unknown());
        // Command 0 carries the track name. Waiting for it shows that the service has started, and
        // also uses up this first name, so a later wait for command 0 finds the next one.
        awaitReply(0x00);
    }

    // Looks at direct children only and compares the identifier exactly; null when none has it.
    MockHostObject* childOfSynth(const char* identifier)
    {
        for (int32_t i = 0; i < studio.synthChannel->getChildCount(); ++i) {
            IHostObject* child = studio.synthChannel->getChild(i);
            if (std::string(child->getIdentifier()) == identifier)
                return static_cast<MockHostObject*>(child);
        }
        return nullptr;
    }

    // The keyboard sends a system-exclusive message on its port.
    void keyboardSends(const Bytes& bytes)
    {
        HostMidiMessage midi{bytes, true, -1};
        remote->onMidiMessage(&midi);
    }

    // Runs the host's idle calls until a reply with the command reaches the
    // keyboard's port; returns it (empty after twenty seconds).
    Bytes awaitReply(uint8_t command)
    {
        // A steady clock keeps the time limit right when the system time is changed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            studio.idle.idle();
            const auto sent = remoteHost.sentSysEx();
            // The search goes on behind the last reply returned. Replies with other commands
            // before the match are passed over for good, but when nothing matches the position
            // stays and they can still be found later.
            for (size_t i = consumed; i < sent.size(); ++i) {
                // The command is the sixth byte, so shorter messages are skipped before it is
                // read.
                if (sent[i].size() > 5 && sent[i][5] == command) {
                    consumed = i + 1;
                    return sent[i];
                }
            }
            // Gives other threads time to run between two idle calls.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return {};
    }

    // Declared first and so destroyed last, after the mock host objects below.
    MockModule module;
    MockHostApplication app;
    MockStudio studio;
    MockCommandService commands;
    MockApplicationState state;
    MockDeviceList devices;
    MockRemoteDeviceSetup remoteSetup;
    MockRemoteDeviceHost remoteHost;
    // The keyboard's pair, and ports that only look like it.
    MockDeviceEntry keyboardIn{u"Tolvex QZ-2", true};
    MockDeviceEntry keyboardOut{u"Tolvex QZ-2", false};
    MockDeviceEntry otherNumberIn{u"Tolvex QZ-1", true};
    MockDeviceEntry otherNumberOut{u"Tolvex QZ-1", false};
    // Fits the name pattern when case is ignored, but no output is spelled the same way, so it
    // finds no partner.
    MockDeviceEntry capitalsIn{u"TOLVEX QZ-2", true};
    MockDeviceEntry loneOut{u"Tolvex QZ-20", false};
    // Has the keyboard's exact name and differs only in its kind.
    MockDeviceEntry audioPort{u"Tolvex QZ-2", true, "audio"};
    MockParameter* drive = nullptr;

    IPluginFactory3* factory = nullptr;
    IPluginBase* service = nullptr;
    IPluginBase* detector = nullptr;
    IHWRemote* remote = nullptr;
    // Index of the first sent message that awaitReply() has not yet passed.
    size_t consumed = 0;
};

TEST_F(EndToEndTest, DetectionCreatesOneRemoteDeviceForTheKeyboardsPorts)
{
    connectKeyboard();
    ASSERT_EQ(remoteSetup.created().size(), 1u);
    const auto& entry = *remoteSetup.created()[0];
    EXPECT_EQ(entry.index, 0);
    const std::vector<IDeviceEntry*> assigned = {&keyboardIn, &keyboardOut};
    EXPECT_EQ(entry.assignedPorts, assigned);
    // connectKeyboard() created the remote device with this same id, so the detector and the
    // factory agree on it.
    EXPECT_EQ(remoteSetup.lastClassId, Bytes(kRemoteDeviceClass, kRemoteDeviceClass + 16));
    // Done: the detector refuses to run again.
    EXPECT_EQ(detector->initialize(app.unknown()), kResultFalse);
}

TEST_F(EndToEndTest, KeyboardConversation)
{
    connectKeyboard();
    childOfSynth("Quick Controls")->parameter("QDestination3")->setFixedText(u"Cutoff");

    // Eight assignments of nine digits: volume, pan, instrument parameter 4711, quick control 3
    // and four empty knobs. The name request follows without waiting, so the messages must take
    // effect in the order they were sent.
    keyboardSends(message({0xF0, 0x43, 0x10, 0x7F, 0x09, 0x01},
                          "100001025" "100004201" "000004711" "100000003" + repeat("200000000", 4)));
    keyboardSends(message({0xF0, 0x43, 0x10, 0x7F, 0x09, 0x0A}));
    const std::string names = field("Volume", 24) + field("Pan Left-Right", 24) + field("Drive", 24) +
                              field("Q3:Cutoff", 24) + repeat(field("*No Assign", 24), 4);
    EXPECT_EQ(awaitReply(0x02), message({0xF0, 0x43, 0x10, 0x7F, 0x09, 0x02}, names));

    // Asks for the name of knob 5, one of the empty ones; the reply repeats the index before the
    // name.
    keyboardSends({0xF0, 0x43, 0x10, 0x7F, 0x09, 0x04, 0x05, 0xF7});
    EXPECT_EQ(awaitReply(0x03), message({0xF0, 0x43, 0x10, 0x7F, 0x09, 0x03, 0x05}, field("*No Assign", 24)));

    // The value text of the instrument parameter holds a character the
    // keyboard cannot show: it and the rest of the text become dashes.
    drive->setFixedText(u"2 \u00b5s delay");
    // Knob 2 holds the drive parameter, so its reply carries the text set above in a field of
    // eight characters.
    keyboardSends({0xF0, 0x43, 0x10, 0x7F, 0x09, 0x06, 0x02, 0xF7});
    EXPECT_EQ(awaitReply(0x05), message({0xF0, 0x43, 0x10, 0x7F, 0x09, 0x05, 0x02}, "2 ------"));

    MockParameter* pan = childOfSynth("Panner")->parameter("panX");
    // Without the flag the focused parameter would not count as assignable and no reply would
    // come.
    pan->setFlag(true);
    studio.focus.setFocused(pan->unknown());
    keyboardSends({0xF0, 0x43, 0x10, 0x7F, 0x09, 0x09, 0xF7});
    // The number has the form used in the assignment message above, so the keyboard can send it
    // back as it is.
    EXPECT_EQ(awaitReply(0x08), message({0xF0, 0x43, 0x10, 0x7F, 0x09, 0x08}, "100004201"));
    // Takes the focus off the parameter before TearDown checks the references.
    studio.focus.setFocused(nullptr);
}

TEST_F(EndToEndTest, SelectingAnotherTrackSendsItsName)
{
    connectKeyboard();
    studio.selectTrack(*studio.audioTrack);
    // A track name fills a field of twelve characters, half the length of a knob name.
    EXPECT_EQ(awaitReply(0x00), message({0xF0, 0x43, 0x10, 0x7F, 0x09, 0x00}, field("Audio Track", 12)));
}

} // namespace
