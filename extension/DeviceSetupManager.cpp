/*
 * Finds the keyboard's MIDI ports in the host's device list and sets up remote devices for them.
 * findPorts must run first, since it fills m_pairs, and createRemoteDevices then works through
 * those pairs. The pairs hold plain pointers into the device list, which is why the list is kept
 * as a member.
 */
#include "extension/DeviceSetupManager.h"

#include "extension/base/String.h"
#include "extension/base/TextCompare.h"
#include "extension/host/IHostContext.h"

#include <cstdio>

DeviceSetupManager::DeviceSetupManager(IHostContext* hostApplication) : m_hostApplication(hostApplication) {}

bool DeviceSetupManager::matchesPattern(const char* portName, const std::vector<PortPattern>& patterns, bool exact)
{
    if (!portName || patterns.empty())
        return false;
    for (const PortPattern& pattern : patterns) {
        char expected[256];
        // Base name "Tolvex QZ" with number 2 gives "Tolvex QZ-2". Text that does not fit is cut
        // at 255 characters, and a null base name leaves just "-2".
        std::snprintf(expected, sizeof expected, "%s-%d", pattern.baseName ? pattern.baseName : "",
                      pattern.portNumber);
        if (exact ? equalsText(portName, expected, true) : containsText(portName, expected, true))
            return true;
    }
    return false;
}

bool DeviceSetupManager::findPorts(const std::vector<PortPattern>& patterns, bool exact)
{
    // Emptied before the list is replaced below, so no pair outlives the list its entries belong
    // to, and a failed search leaves no old pairs behind.
    m_pairs.clear();
    if (!m_hostApplication || patterns.empty())
        return false;
    m_deviceList = FUnknownPtr<IDeviceList>::fromService(m_hostApplication);
    if (!m_deviceList)
        return false;

    std::vector<IDeviceEntry*> inputs;
    std::vector<IDeviceEntry*> outputs;
    const int32_t count = m_deviceList->count();
    for (int32_t i = 0; i < count; ++i) {
        IDeviceEntry* entry = m_deviceList->entry(i);
        // Only system MIDI ports are considered; everything else in the device list is passed
        // over.
        if (!entry || !entry->isKind("midi") || !entry->isClass("system"))
            continue;
        const char16_t* name = entry->name();
        if (!name)
            continue;
        String narrowName(name);
        if (!matchesPattern(narrowName.narrowText(), patterns, exact))
            continue;
        (entry->isInput() ? inputs : outputs).push_back(entry);
    }

    // Each output serves one input: with two ports of the same name, each
    // input gets its own output.
    std::vector<bool> paired(outputs.size(), false);
    for (IDeviceEntry* input : inputs) {
        for (size_t o = 0; o < outputs.size(); ++o) {
            // Two inputs named "Tolvex QZ-2" take the first and the second output of that name. An
            // input with no free output left gets no pair.
            if (!paired[o] && equalsWide(input->name(), outputs[o]->name(), false)) {
                paired[o] = true;
                m_pairs.push_back({input, outputs[o]});
                break;
            }
        }
    }
    return !m_pairs.empty();
}

bool DeviceSetupManager::hasRemoteDevice(const char* name)
{
    if (!m_hostApplication || !name)
        return false;
    auto setup = FUnknownPtr<IRemoteDeviceSetup>::fromService(m_hostApplication);
    return setup && setup->remoteDeviceExists(name, 0);
}

tresult DeviceSetupManager::createRemoteDevices(const uint8_t* classId)
{
    if (!m_hostApplication || !classId)
        return kInvalidArgument;
    auto setup = FUnknownPtr<IRemoteDeviceSetup>::fromService(m_hostApplication);
    if (!setup)
        return kNoInterface;
    // Stays kResultFalse when there are no pairs, for instance because findPorts has not run.
    tresult result = kResultFalse;
    for (size_t i = 0; i < m_pairs.size(); ++i) {
        FUnknown* device = setup->createRemoteDevice(classId, static_cast<int32_t>(i), 1);
        // A pair that fails is skipped and the rest are still tried, so kResultOk does not mean
        // that every pair was assigned.
        if (!device)
            continue;
        FUnknownPtr<IRemotePortBinding> binding(device);
        if (!binding)
            continue;
        binding->assignPort(m_pairs[i].input);
        binding->assignPort(m_pairs[i].output);
        result = kResultOk;
    }
    return result;
}
