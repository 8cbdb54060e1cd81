/*
 * Models the ports and remote devices a module can look up and connect. The test builds the port
 * entries, which MockDeviceList hands out as plain pointers, while MockRemoteDeviceSetup creates
 * and owns its remote entries. Existence queries, the last class identifier and assigned ports are
 * recorded as they arrive, so a test can compare them afterwards.
 */
#pragma once

#include "extension/host/DeviceSetup.h"
#include "tests/support/mockhost/RefCountedMock.h"

#include <memory>
#include <string>
#include <vector>

// One port of the host's device setup.
class MockDeviceEntry : public RefCountedMock<IDeviceEntry> {
public:
    MockDeviceEntry(std::u16string name, bool input, std::string kind = "midi", std::string className = "system")
        : m_name(std::move(name)), m_input(input), m_kind(std::move(kind)), m_className(std::move(className))
    {
    }
    void setNameless() { m_nameless = true; }

    void QZ_HOSTCALL reserved3() override {}
    // A null kind matches nothing; it is tested first because comparing a std::string with a null
    // pointer is undefined.
    bool QZ_HOSTCALL isKind(const char* kind) override { return kind && m_kind == kind; }
    bool QZ_HOSTCALL isClass(const char* className) override { return className && m_className == className; }
    bool QZ_HOSTCALL isInput() override { return m_input; }
    const char16_t* QZ_HOSTCALL name() override { return m_nameless ? nullptr : m_name.c_str(); }

private:
    std::u16string m_name;
    bool m_input;
    std::string m_kind;
    std::string m_className;
    bool m_nameless = false;
};

// The host's list of ports; the test keeps the entries alive (null entries
// stand for gaps in the host's list).
class MockDeviceList : public RefCountedMock<IDeviceList> {
public:
    void add(MockDeviceEntry* entry) { m_entries.push_back(entry); }

    int32_t QZ_HOSTCALL count() override { return static_cast<int32_t>(m_entries.size()); }
    IDeviceEntry* QZ_HOSTCALL entry(int32_t index) override
    {
        // With two entries, indexes 0 and 1 are answered, while -1 and 2 give null, just as a null
        // entry does. No reference is added for the caller.
        return index >= 0 && index < count() ? m_entries[static_cast<size_t>(index)] : nullptr;
    }

private:
    std::vector<MockDeviceEntry*> m_entries;
};

// A remote-device entry the host created, with the ports assigned to it.
class MockRemoteDeviceEntry : public RefCountedMock<IRemotePortBinding> {
public:
    MockRemoteDeviceEntry(int32_t index, int32_t mode, bool offersBinding)
        : index(index), mode(mode), m_offersBinding(offersBinding)
    {
    }

    tresult QZ_HOSTCALL queryInterface(const TUID iid, void** object) override
    {
        // Refuses just the port binding interface and clears the result, so a test can have a
        // device that is created but cannot be given ports.
        if (!m_offersBinding && IRemotePortBinding::iid.equals(iid)) {
            if (object)
                *object = nullptr;
            return kNoInterface;
        }
        return RefCountedMock<IRemotePortBinding>::queryInterface(iid, object);
    }
    tresult QZ_HOSTCALL assignPort(IDeviceEntry* port) override
    {
        // Keeps the bare pointer in call order without adding a reference; null and repeated ports
        // are recorded too.
        assignedPorts.push_back(port);
        return kResultOk;
    }

    const int32_t index;
    const int32_t mode;
    std::vector<IDeviceEntry*> assignedPorts;

private:
    bool m_offersBinding;
};

// The host's remote-device setup: the names of the devices it has and the
// entries it creates.
class MockRemoteDeviceSetup : public RefCountedMock<IRemoteDeviceSetup> {
public:
    // Only names added here count as existing: createRemoteDevice() does not change the answer.
    void addExistingDevice(std::string name) { m_existing.push_back(std::move(name)); }
    // Whether createRemoteDevice succeeds, and whether its entries offer port binding.
    void setCreationFails(bool fails) { m_creationFails = fails; }
    // Read when an entry is created, so entries made earlier keep their setting.
    void setBindingOffered(bool offered) { m_bindingOffered = offered; }

    const std::vector<std::unique_ptr<MockRemoteDeviceEntry>>& created() const { return m_created; }
    const std::vector<std::string>& existenceQueries() const { return m_queries; }

    void QZ_HOSTCALL reserved3() override {}
    void QZ_HOSTCALL reserved4() override {}
    void QZ_HOSTCALL reserved5() override {}
    bool QZ_HOSTCALL remoteDeviceExists(const char* name, int32_t scope) override
    {
        // Logged before the lookup, for hits and misses alike: name "A" with scope 2 becomes
        // "A|2", and a null name becomes "null|2".
        m_queries.push_back(std::string(name ? name : "null") + "|" + std::to_string(scope));
        for (const std::string& existing : m_existing) {
            if (name && existing == name)
                return true;
        }
        return false;
    }
    FUnknown* QZ_HOSTCALL createRemoteDevice(const TUID classId, int32_t index, int32_t mode) override
    {
        // Copies 16 bytes of the identifier before the failure check, so a refused creation still
        // shows what was asked for.
        lastClassId.assign(classId, classId + 16);
        if (m_creationFails)
            return nullptr;
        // Each entry has its own allocation, so pointers returned earlier stay valid when the
        // vector grows.
        m_created.push_back(std::make_unique<MockRemoteDeviceEntry>(index, mode, m_bindingOffered));
        return m_created.back()->unknown();
    }

    std::vector<uint8_t> lastClassId;

private:
    std::vector<std::string> m_existing;
    std::vector<std::string> m_queries;
    std::vector<std::unique_ptr<MockRemoteDeviceEntry>> m_created;
    bool m_creationFails = false;
    bool m_bindingOffered = true;
};
