/*
 * Holds the process-wide choice of MIDI driver, made once at the first request unless a driver was
 * set before it.
 */
#include "platform/midi/MidiDriver.h"

#include "platform/midi/AlsaMidiDriver.h"
#include "platform/midi/VirtualMidiDriver.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {
std::atomic<MidiDriver *> g_current{nullptr};
std::once_flag g_defaultChosen;
} // namespace

MidiDriver &MidiDriver::current()
{
    std::call_once(g_defaultChosen, [] {
        if (g_current.load())
            return;
        const char *choice = std::getenv("QZ_MIDI_DRIVER");
        MidiDriver *chosen = nullptr;
        if (choice && std::strcmp(choice, "virtual") == 0)
            chosen = &VirtualMidiDriver::instance();
        else
            chosen = &AlsaMidiDriver::instance();
        MidiDriver *expected = nullptr;
        // Exchanges only against null, so a driver set by another thread since the check above
        // stays and the default is dropped.
        g_current.compare_exchange_strong(expected, chosen);
    });
    return *g_current.load();
}

void MidiDriver::setCurrent(MidiDriver *driver)
{
    g_current.store(driver);
}

} // namespace platform
