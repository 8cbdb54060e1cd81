#pragma once

#include "extension/base/RefCountedObject.h"
#include "extension/host/IPluginFactory.h"

#include <cstdint>

// The module's class factory: describes the module's classes to the host and
// creates their instances. One factory exists per process at a time.
class CPluginFactory : public RefCountedObject<CPluginFactory, IPluginFactory3> {
public:
    // Makes a new object with one reference, or null.
    using CreateFunction = FUnknown* (*)(void* context);

    explicit CPluginFactory(const PFactoryInfo& info);

    tresult QZ_HOSTCALL getFactoryInfo(PFactoryInfo* info) override;
    int32_t QZ_HOSTCALL countClasses() override;
    tresult QZ_HOSTCALL getClassInfo(int32_t index, PClassInfo* info) override;
    tresult QZ_HOSTCALL createInstance(const TUID classId, const TUID interfaceId, void** object) override;
    tresult QZ_HOSTCALL getClassInfo2(int32_t index, PClassInfo2* info) override;
    tresult QZ_HOSTCALL getClassInfoUnicode(int32_t index, PClassInfoW* info) override;
    tresult QZ_HOSTCALL setHostContext(FUnknown* context) override;
    virtual ~CPluginFactory();

    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    bool registerClass(const PClassInfo2* info, CreateFunction create, void* context);
    bool registerClassInfo(const PClassInfo* info, CreateFunction create, void* context);

    // The process's factory with the module's three classes, made on the
    // first call. The first call hands over the creation reference; later
    // calls while it lives add one.
    static IPluginFactory* getFactory();

    // Whether the host's product information allowed listing the classes.
    enum HostListState { kNoHostContext = 0, kClassesListed = 1, kClassesHidden = 2 };

private:
    friend class RefCountedObject<CPluginFactory, IPluginFactory3>;
    // The factory's interfaces, all answered by IPluginFactory3.
    void* interfaceFor(const TUID iid);

    struct ClassEntry {
        PClassInfo2 info;
        PClassInfoW unicodeInfo;
        CreateFunction create;
        void* context;
        bool unicodeOnly;
    };

    static constexpr int32_t kGrowth = 10;

    bool validIndex(int32_t index) const { return index >= 0 && index < m_count; }

    PFactoryInfo m_info;
    ClassEntry* m_classes = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    std::atomic<int32_t> m_hostListState{kNoHostContext};
};

// Copies text into a fixed field, cut at the field's width; the rest of the
// field is zero, and a text of the full width or longer fills it without a
// terminator.
void copyField(char* field, int32_t width, const char* text);
void copyField(char16_t* field, int32_t width, const char* text);
