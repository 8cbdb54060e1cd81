// libFuzzer target: arbitrary system-exclusive input from the keyboard's port
// goes through the remote device, the receiving queue and its worker into the
// service, whose idle calls dispatch it and send replies back through the
// device's outgoing worker. Every reply the host receives is checked.
//
// Input: a list of records, each a kind byte and its arguments:
//   kind % 8 == 0: length, then that many bytes as one system-exclusive message
//   kind % 8 == 1: the same, with the extension's header put in front
//   kind % 8 == 2: control index and value, as the host reports a control
//   kind % 8 == 3: a host change: select a track or focus a parameter
//   kind % 8 == 4: a two-byte length (low byte first, up to twice the longest
//                  message the device takes), then that many bytes as one
//                  message with the header in front
//   otherwise:     one to four idle calls once the receiving queue is drained
//
// One host session serves every input, as one host runs the extension for
// hours: building it per input started the workers' threads each time.
#include "extension/CommandSet.h"
#include "extension/ModuleState.h"
#include "extension/QZ_HKI.h"
#include "extension/QZ_HWRemote.h"
#include "extension/SysExQueue.h"
#include "tests/support/mockhost/MockApplicationState.h"
#include "tests/support/mockhost/MockCommandService.h"
#include "tests/support/mockhost/MockHostApplication.h"
#include "tests/support/mockhost/MockRemoteDeviceHost.h"
#include "tests/support/mockhost/MockStudio.h"

#include <cstdint>
#include <cstdlib>
#include <thread>

namespace {

// The length of each reply the service may send, by command.
int replyLength(uint8_t command)
{
    switch (command) {
    case CommandSet::kTrackName: return CommandSet::kTrackNameLength;
    case CommandSet::kAllKnobNames: return CommandSet::kAllKnobNamesLength;
    case CommandSet::kKnobName: return CommandSet::kKnobNameLength;
    case CommandSet::kKnobValue: return CommandSet::kKnobValueLength;
    case CommandSet::kParameterNumber: return CommandSet::kParameterNumberLength;
    case CommandSet::kAllKnobValues: return CommandSet::kAllKnobValuesLength;
    default: return -1;
    }
}

// The host's MIDI output: aborts on a reply that is not well formed, keeps nothing.
class CheckingDeviceHost : public MockRemoteDeviceHost {
public:
    bool QZ_HOSTCALL sendSysEx(const uint8_t* message) override
    {
        if (!CommandSet::startsWithHeader(message))
            std::abort();
        const int length = replyLength(message[CommandSet::kCommandPosition]);
        if (length < 0)
            std::abort();
        for (int i = CommandSet::kPayloadPosition; i < length - 1; ++i)
            if (message[i] & 0x80)
                std::abort();
        if (message[length - 1] != CommandSet::kEnd)
            std::abort();
        return true;
    }
};

// One host session with the keyboard attached, built and torn down per input.
class Session {
public:
    Session()
    {
        studio.offerServices(app);
        app.offer<ICommandService>(&commands);
        app.offer<IApplicationState>(&state);
        studio.synthInstrument->addParameter("drive", 4711, u"Dr\u00efve", 0, 10, 5).setUpdateHandler(&studio.updates);

        service = new QZ_HKI;
        service->initialize(app.unknown());
        remote = new QZ_HWRemote;
        remote->attachHost(&deviceHost);
        studio.selectTrack(*studio.synthTrack);
        studio.projects.activate(studio.project.unknown());
        idle(3);
    }

    ~Session()
    {
        settle();
        remote->detachHost();
        remote->release();
        service->terminate();
        service->release();
    }

    void run(const uint8_t* data, size_t size)
    {
        size_t position = 0;
        auto next = [&]() -> uint8_t { return position < size ? data[position++] : 0; };
        while (position < size) {
            const uint8_t kind = next();
            switch (kind % 8) {
            case 0:
            case 1: {
                std::vector<uint8_t> bytes;
                if (kind % 8 == 1)
                    bytes.assign(CommandSet::kHeader, CommandSet::kHeader + CommandSet::kHeaderLength);
                const size_t length = next();
                for (size_t i = 0; i < length && position < size; ++i)
                    bytes.push_back(next());
                HostMidiMessage message{bytes, true, -1};
                remote->onMidiMessage(&message);
                break;
            }
            case 4: {
                std::vector<uint8_t> bytes(CommandSet::kHeader, CommandSet::kHeader + CommandSet::kHeaderLength);
                const size_t low = next();
                const size_t length = (low | size_t(next()) << 8) % (2 * QZ_HWRemote::kMaxSysExLength);
                for (size_t i = 0; i < length && position < size; ++i)
                    bytes.push_back(next());
                HostMidiMessage message{bytes, true, -1};
                remote->onMidiMessage(&message);
                break;
            }
            case 2: {
                const uint8_t control = next();
                const uint8_t value = next();
                remote->onControlValue(control % 24, value);
                break;
            }
            case 3:
                hostChange(next());
                break;
            default:
                settle();
                idle(kind % 4 + 1);
                break;
            }
        }
        settle();
        idle(6);
        forgetLogs();
    }

private:
    // The mock host records every call and value change for the tests that
    // read them back; here nothing reads them, and over millions of inputs
    // they would fill the memory.
    void forgetLogs()
    {
        deviceHost.log().clear();
        studio.tree.clearParameterLogs();
    }

    void idle(int calls)
    {
        for (int i = 0; i < calls; ++i)
            studio.idle.idle();
    }

    // Waits until the receiving queue's worker has handed everything over.
    static void settle()
    {
        for (int spin = 0; spin < 1000000; ++spin) {
            receivingQueue().lock();
            const int32_t waiting = receivingQueue().count();
            receivingQueue().unlock();
            if (waiting == 0)
                return;
            std::this_thread::yield();
        }
    }

    void hostChange(uint8_t change)
    {
        MockProjectNode* tracks[] = {studio.synthTrack, studio.midiTrack, studio.audioTrack};
        switch (change % 4) {
        case 0:
            studio.selectTrack(*tracks[(change / 4) % 3]);
            break;
        case 1:
            studio.focus.setFocused((change / 4) % 2 ? studio.synthChannel->parameter("volume")->unknown()
                                                     : nullptr);
            break;
        case 2:
            studio.synthChannel->parameter("volume")->changeByHost(change / 4 * 16);
            break;
        default:
            studio.projects.activate(studio.project.unknown());
            break;
        }
    }

    MockStudio studio;
    MockHostApplication app;
    MockCommandService commands;
    MockApplicationState state;
    CheckingDeviceHost deviceHost;
    QZ_HKI* service = nullptr;
    QZ_HWRemote* remote = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Never destroyed: the workers it started run until the process ends.
    static Session* const session = new Session;
    session->run(data, size);
    return 0;
}
