/*
 * Describes the module's classes to a plug-in host and creates them on request. getFactory()
 * builds one factory, publishes it in an atomic pointer that the destructor clears, and registers
 * the classes in a growing array whose entries pair the descriptions with a creator function. The
 * host reads entries by index, while createInstance() searches them by class id. setHostContext()
 * decides only what countClasses() reports: lookups by index and creation work whatever the
 * listing state.
 */
#include "extension/CPluginFactory.h"

#include "extension/ModuleClasses.h"
#include "extension/host/IProductInfo.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Holds no reference of its own, so the factory dies with its last user and a later getFactory()
// makes a new one.
std::atomic<CPluginFactory*> factoryInstance{nullptr};

template <class Char, size_t Width>
void copyInto(Char (&field)[Width], const char* text)
{
    copyField(field, static_cast<int32_t>(Width), text);
}

PClassInfoW unicodeRecord(const PClassInfo2& info)
{
    PClassInfoW wide;
    std::memset(&wide, 0, sizeof wide);
    std::memcpy(wide.cid, info.cid, sizeof wide.cid);
    wide.cardinality = info.cardinality;
    std::memcpy(wide.category, info.category, sizeof wide.category);
    std::memcpy(wide.subCategories, info.subCategories, sizeof wide.subCategories);
    wide.classFlags = info.classFlags;
    // The 8-bit fields need not end in a terminator, so they are widened by
    // length rather than as texts.
    auto widen = [](char16_t* target, const char* source, size_t width) {
        // The width is tested first, so a completely filled field is not read past its end. Going
        // through unsigned char turns byte 0xE9 into U+00E9; a signed char would be sign-extended
        // to 0xFFE9.
        for (size_t i = 0; i < width && source[i]; ++i)
            target[i] = static_cast<char16_t>(static_cast<unsigned char>(source[i]));
    };
    widen(wide.name, info.name, sizeof info.name);
    widen(wide.vendor, info.vendor, sizeof info.vendor);
    widen(wide.version, info.version, sizeof info.version);
    widen(wide.sdkVersion, info.sdkVersion, sizeof info.sdkVersion);
    return wide;
}

const PFactoryInfo& factoryRecord()
{
    // A local static is built once, on the first call, even when several threads arrive together.
    static const PFactoryInfo record = [] {
        PFactoryInfo info;
        std::memset(&info, 0, sizeof info);
        copyInto(info.vendor, "Tolvex Corporation");
        info.flags = PFactoryInfo::kUnicode;
        return info;
    }();
    return record;
}

const PClassInfo2& serviceRecord()
{
    static const PClassInfo2 record = [] {
        PClassInfo2 info;
        std::memset(&info, 0, sizeof info);
        std::memcpy(info.cid, serviceClassId().data(), sizeof info.cid);
        info.cardinality = 1;
        copyInto(info.category, "Service");
        copyInto(info.name, "Tolvex QZ Extension");
        copyInto(info.version, "1.6.3");
        return info;
    }();
    return record;
}

PClassInfo classRecord(const FUID& classId, int32_t cardinality, const char* category, const char* name)
{
    PClassInfo info;
    std::memset(&info, 0, sizeof info);
    std::memcpy(info.cid, classId.data(), sizeof info.cid);
    info.cardinality = cardinality;
    copyInto(info.category, category);
    copyInto(info.name, name);
    return info;
}

const PClassInfo& remoteDeviceRecord()
{
    static const PClassInfo record =
        classRecord(remoteDeviceClassId(), PClassInfo::kManyInstances, "Remote Devices", "Tolvex QZ");
    return record;
}

const PClassInfo& detectorRecord()
{
    static const PClassInfo record = classRecord(detectorClassId(), 1, "Device Detection", "");
    return record;
}

} // namespace

void copyField(char* field, int32_t width, const char* text)
{
    std::memset(field, 0, static_cast<size_t>(width));
    // A null text leaves the field all zero.
    for (int32_t i = 0; text && i < width && text[i]; ++i)
        field[i] = text[i];
}

void copyField(char16_t* field, int32_t width, const char* text)
{
    // The width counts char16_t units, hence the multiplication for memset. Each byte below
    // becomes one unit, so multi-byte UTF-8 text would not be decoded.
    std::memset(field, 0, static_cast<size_t>(width) * sizeof(char16_t));
    for (int32_t i = 0; text && i < width && text[i]; ++i)
        field[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
}

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : m_info(info) {}

CPluginFactory::~CPluginFactory()
{
    CPluginFactory* self = this;
    // Clears the pointer only if it still names this object, so destroying a separately
    // constructed factory leaves the published one in place. A failed exchange writes into its
    // first argument, which is why a local copy is passed.
    factoryInstance.compare_exchange_strong(self, nullptr);
    std::free(m_classes);
}

IPluginFactory* CPluginFactory::getFactory()
{
    if (CPluginFactory* existing = factoryInstance.load()) {
        existing->addRef();
        return existing;
    }
    // The nothrow form turns a failed allocation into a null result for the caller instead of an
    // exception.
    auto* factory = new (std::nothrow) CPluginFactory(factoryRecord());
    if (!factory)
        return nullptr;
    factoryInstance = factory;
    // The order of registration fixes the host's indices: service 0, remote device 1, detector 2.
    factory->registerClass(&serviceRecord(), &createServiceInstance, nullptr);
    factory->registerClassInfo(&remoteDeviceRecord(), &createRemoteDeviceInstance, nullptr);
    factory->registerClassInfo(&detectorRecord(), &createDetectorInstance, nullptr);
    return factory;
}

void* CPluginFactory::interfaceFor(const TUID iid)
{
    // The pointer is converted to IPluginFactory3 before it becomes a void*, since the caller will
    // use it as an interface. No reference is added here.
    if (FUnknown::iid.equals(iid) || IPluginFactory::iid.equals(iid) || IPluginFactory2::iid.equals(iid)
        || IPluginFactory3::iid.equals(iid))
        return static_cast<IPluginFactory3*>(this);
    return nullptr;
}

tresult QZ_HOSTCALL CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (info)
        *info = m_info;
    return kResultOk;
}

int32_t QZ_HOSTCALL CPluginFactory::countClasses()
{
    // With three classes registered this still answers 0 until setHostContext() has found product
    // information that permits the listing.
    return m_hostListState == kClassesListed ? m_count : 0;
}

tresult QZ_HOSTCALL CPluginFactory::getClassInfo(int32_t index, PClassInfo* info)
{
    if (!info || !validIndex(index))
        return kInvalidArgument;
    const ClassEntry& entry = m_classes[index];
    if (entry.unicodeOnly) {
        std::memset(info, 0, sizeof *info);
        return kResultFalse;
    }
    // Copies just the leading part of the larger record, so PClassInfo2 must begin with the same
    // layout as PClassInfo.
    std::memcpy(info, &entry.info, sizeof *info);
    return kResultOk;
}

tresult QZ_HOSTCALL CPluginFactory::getClassInfo2(int32_t index, PClassInfo2* info)
{
    if (!info || !validIndex(index))
        return kInvalidArgument;
    const ClassEntry& entry = m_classes[index];
    if (entry.unicodeOnly) {
        std::memset(info, 0, sizeof *info);
        return kResultFalse;
    }
    *info = entry.info;
    return kResultOk;
}

tresult QZ_HOSTCALL CPluginFactory::getClassInfoUnicode(int32_t index, PClassInfoW* info)
{
    if (!info || !validIndex(index))
        return kInvalidArgument;
    *info = m_classes[index].unicodeInfo;
    return kResultOk;
}

tresult QZ_HOSTCALL CPluginFactory::createInstance(const TUID classId, const TUID interfaceId, void** object)
{
    if (!object)
        return kInvalidArgument;
    *object = nullptr;
    if (!classId || !interfaceId)
        return kNoInterface;
    for (int32_t i = 0; i < m_count; ++i) {
        const ClassEntry& entry = m_classes[i];
        // Class ids are compared as raw bytes, and the first match decides: if an id were
        // registered twice, the later entry would never be created.
        if (std::memcmp(entry.info.cid, classId, sizeof entry.info.cid) != 0)
            continue;
        FUnknown* instance = entry.create(entry.context);
        if (!instance)
            return kNoInterface;
        void* answer = nullptr;
        // The creator's reference is given up on both paths. On success the count goes from 1 to 2
        // with the query and back to 1, which the host then owns; on failure the release takes it
        // from 1 to 0 and the new object goes away.
        if (instance->queryInterface(interfaceId, &answer) != kResultOk || !answer) {
            instance->release();
            return kNoInterface;
        }
        instance->release();
        *object = answer;
        return kResultOk;
    }
    return kNoInterface;
}

tresult QZ_HOSTCALL CPluginFactory::setHostContext(FUnknown* context)
{
    if (!context)
        return kResultOk;
    void* answer = nullptr;
    // A context without product information is no error; the listing state stays as it was.
    if (context->queryInterface(IProductInfo::iid.data(), &answer) != kResultOk || !answer)
        return kResultOk;
    auto* productInfo = static_cast<IProductInfo*>(answer);
    m_hostListState = productInfo->hidesClassListing() ? kClassesHidden : kClassesListed;
    // Balances the reference that the successful query added.
    productInfo->release();
    return kResultOk;
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunction create, void* context)
{
    if (!info || !create)
        return false;
    if (m_count == m_capacity) {
        const int32_t capacity = m_capacity + kGrowth;
        // Capacity grows from 0 to 10, then to 20 at the eleventh class; with a null pointer
        // realloc allocates afresh. Entries are moved as plain bytes and freed without
        // destructors, so ClassEntry must stay trivially copyable. On failure the old array and
        // m_capacity remain valid.
        void* grown = std::realloc(m_classes, static_cast<size_t>(capacity) * sizeof(ClassEntry));
        if (!grown)
            return false;
        m_classes = static_cast<ClassEntry*>(grown);
        m_capacity = capacity;
    }
    ClassEntry& entry = m_classes[m_count];
    // The record is copied, so the caller's may be temporary, as in registerClassInfo(). The
    // context is kept as a bare pointer and must stay valid as long as its creator can be called.
    entry.info = *info;
    entry.unicodeInfo = unicodeRecord(*info);
    entry.create = create;
    entry.context = context;
    entry.unicodeOnly = false;
    // Counted last, so validIndex() admits the entry only once it is filled.
    ++m_count;
    return true;
}

bool CPluginFactory::registerClassInfo(const PClassInfo* info, CreateFunction create, void* context)
{
    if (!info)
        return false;
    PClassInfo2 extended;
    std::memset(&extended, 0, sizeof extended);
    // Fills the shared leading part; the fields that only PClassInfo2 has stay zero.
    std::memcpy(&extended, info, sizeof *info);
    return registerClass(&extended, create, context);
}
