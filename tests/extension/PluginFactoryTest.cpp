/*
 * Tests the plug-in factory as a host meets it: the module is loaded, its exported function hands
 * out the factory, and the factory lists class records and creates objects. The fixture owns one
 * factory reference from SetUp to TearDown, and a test gives back what it takes beyond that, since
 * TearDown expects its own release to return 0. Two tests at the end do without the module and
 * work directly on the field copying and on a factory of their own.
 */
#include "extension/CPluginFactory.h"
#include "extension/host/IHWRemote.h"
#include "extension/host/IDetector.h"
#include "tests/extension/ModuleClassIds.h"
#include "tests/support/mockhost/MockHostApplication.h"
#include "tests/support/mockhost/MockModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The host's view: the module loaded from disk and its factory.
class PluginFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module.isLoaded()) << module.error();
        factory = static_cast<IPluginFactory3*>(module.getPluginFactory());
        ASSERT_NE(factory, nullptr);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, when there may be no
        // factory to release.
        if (factory) {
            EXPECT_EQ(factory->release(), 0u);
        }
        EXPECT_EQ(host.references(), 1);
        EXPECT_EQ(host.productInfo().references(), 1);
    }

    MockModule module;
    IPluginFactory3* factory = nullptr;
    MockHostApplication host;
};

} // namespace

TEST_F(PluginFactoryTest, ModuleShowsOnlyItsThreeExports)
{
    EXPECT_TRUE(module.initDll());
    EXPECT_TRUE(module.exitDll());
    EXPECT_FALSE(module.exportsSymbol("hostApplication"));
    EXPECT_FALSE(module.exportsSymbol("_ZN14CPluginFactory10getFactoryEv"));

    std::vector<std::string> exports = module.definedExports();
    std::sort(exports.begin(), exports.end());
    EXPECT_EQ(exports, (std::vector<std::string>{"ExitDll", "GetPluginFactory", "InitDll"}));
    const std::vector<std::string> needed = module.neededLibraries();
    // With an empty list the loop below would check nothing and pass.
    EXPECT_FALSE(needed.empty()) << "the module's file could not be read";
    for (const std::string& library : needed)
        EXPECT_EQ(library.find("Qt"), std::string::npos) << "the module must not load " << library;
}

TEST_F(PluginFactoryTest, FirstCallHandsOverTheCreationReferenceLaterCallsAddOne)
{
    // The fixture's own reference counts as 1, so addRef makes 2; the second getPluginFactory call
    // below does the same.
    EXPECT_EQ(factory->addRef(), 2u);
    EXPECT_EQ(factory->release(), 1u);
    IPluginFactory* again = module.getPluginFactory();
    EXPECT_EQ(again, factory);
    EXPECT_EQ(again->release(), 1u);

    void* answer = nullptr;
    EXPECT_EQ(factory->queryInterface(IPluginFactory2::iid.data(), &answer), kResultOk);
    EXPECT_EQ(answer, static_cast<void*>(factory));
    factory->release();
    // The variable still holds the factory here, so the null check after this call shows that a
    // refused query clears it.
    EXPECT_EQ(factory->queryInterface(IHWRemote::iid.data(), &answer), kNoInterface);
    EXPECT_EQ(answer, nullptr);

    // Once the last reference is gone the next call builds a new factory,
    // with its classes registered again.
    EXPECT_EQ(factory->release(), 0u);
    // The old pointer is dead after the last release, so the member must be replaced: TearDown
    // releases whatever it holds.
    factory = static_cast<IPluginFactory3*>(module.getPluginFactory());
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->addRef(), 2u);
    EXPECT_EQ(factory->release(), 1u);
    PClassInfo detector;
    EXPECT_EQ(factory->getClassInfo(2, &detector), kResultOk);
    EXPECT_STREQ(detector.category, "Device Detection");
    EXPECT_EQ(factory->getClassInfo(3, &detector), kInvalidArgument);
}

TEST_F(PluginFactoryTest, FactoryInformation)
{
    PFactoryInfo info;
    // Filling with 0xAA first means the empty strings below must have been written, not left over
    // from zeroed memory.
    std::memset(&info, 0xAA, sizeof info);
    EXPECT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Tolvex Corporation");
    EXPECT_STREQ(info.url, "");
    EXPECT_STREQ(info.email, "");
    EXPECT_EQ(info.flags, 16);
    // Unlike the class record calls, which refuse a null destination, this one reports success.
    EXPECT_EQ(factory->getFactoryInfo(nullptr), kResultOk);
}

TEST_F(PluginFactoryTest, ClassesAreListedOnlyWhenTheHostAnswersNo)
{
    EXPECT_EQ(factory->countClasses(), 0);
    PClassInfo info;
    EXPECT_EQ(factory->getClassInfo(2, &info), kResultOk) << "the records answer before listing";

    // Three situations give a count of 0: no host context, a host without product information, and
    // one that wants the listing hidden. The context is set again after each change of the mock's
    // answers.
    host.offerProductInfo(false);
    EXPECT_EQ(factory->setHostContext(host.unknown()), kResultOk);
    EXPECT_EQ(factory->countClasses(), 0);

    host.offerProductInfo(true);
    host.productInfo().setHidesClassListing(false);
    EXPECT_EQ(factory->setHostContext(host.unknown()), kResultOk);
    EXPECT_EQ(factory->countClasses(), 3);

    host.productInfo().setHidesClassListing(true);
    EXPECT_EQ(factory->setHostContext(host.unknown()), kResultOk);
    EXPECT_EQ(factory->countClasses(), 0);
    EXPECT_EQ(factory->setHostContext(nullptr), kResultOk);
}

TEST_F(PluginFactoryTest, ClassRecords)
{
    PClassInfo2 service;
    ASSERT_EQ(factory->getClassInfo2(0, &service), kResultOk);
    EXPECT_EQ(std::memcmp(service.cid, kServiceClass, 16), 0);
    EXPECT_EQ(service.cardinality, 1);
    EXPECT_STREQ(service.category, "Service");
    EXPECT_STREQ(service.name, "Tolvex QZ Extension");
    EXPECT_STREQ(service.version, "1.6.3");
    EXPECT_EQ(service.classFlags, 0u);

    PClassInfo remote;
    ASSERT_EQ(factory->getClassInfo(1, &remote), kResultOk);
    EXPECT_EQ(std::memcmp(remote.cid, kRemoteDeviceClass, 16), 0);
    // The largest int32_t, in effect no limit on instances, where the other two classes have 1.
    EXPECT_EQ(remote.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(remote.category, "Remote Devices");
    EXPECT_STREQ(remote.name, "Tolvex QZ");

    PClassInfo2 detector;
    ASSERT_EQ(factory->getClassInfo2(2, &detector), kResultOk);
    EXPECT_EQ(std::memcmp(detector.cid, kDetectorClass, 16), 0);
    EXPECT_EQ(detector.cardinality, 1);
    EXPECT_STREQ(detector.category, "Device Detection");
    EXPECT_STREQ(detector.name, "");
    EXPECT_STREQ(detector.version, "") << "registered without the extended fields";

    PClassInfoW wide;
    ASSERT_EQ(factory->getClassInfoUnicode(0, &wide), kResultOk);
    EXPECT_EQ(std::u16string(wide.name), u"Tolvex QZ Extension");
    EXPECT_EQ(std::u16string(wide.version), u"1.6.3");
    EXPECT_EQ(std::u16string(wide.vendor), u"");
    EXPECT_STREQ(wide.category, "Service");
    EXPECT_EQ(wide.cardinality, 1);

    // The valid indices are 0 to 2, so these are the nearest values outside on either side.
    for (int32_t index : {3, -1}) {
        EXPECT_EQ(factory->getClassInfo(index, &remote), kInvalidArgument);
        EXPECT_EQ(factory->getClassInfo2(index, &service), kInvalidArgument);
        EXPECT_EQ(factory->getClassInfoUnicode(index, &wide), kInvalidArgument);
    }
    EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo2(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfoUnicode(0, nullptr), kInvalidArgument);
}

TEST_F(PluginFactoryTest, CreateInstance)
{
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(factory->createInstance(kRemoteDeviceClass, IHWRemote::iid.data(), &first), kResultOk);
    ASSERT_EQ(factory->createInstance(kRemoteDeviceClass, IPluginBase::iid.data(), &second), kResultOk);
    EXPECT_NE(first, second);
    // A new object carries one reference, owned by the caller. The void pointer has to be cast to
    // the same interface that was requested, as it carries no type.
    EXPECT_EQ(static_cast<IHWRemote*>(first)->release(), 0u);
    EXPECT_EQ(static_cast<IPluginBase*>(second)->release(), 0u);

    void* detector = nullptr;
    ASSERT_EQ(factory->createInstance(kDetectorClass, IDetector::iid.data(), &detector), kResultOk);
    EXPECT_EQ(static_cast<IDetector*>(detector)->release(), 0u);

    // Pointing the variable at itself gives it a value other than null, so the check below proves
    // that failure clears it.
    void* answer = &answer;
    EXPECT_EQ(factory->createInstance(kRemoteDeviceClass, IDetector::iid.data(), &answer), kNoInterface);
    EXPECT_EQ(answer, nullptr);
    const uint8_t unknownClass[16] = {1};
    answer = &answer;
    EXPECT_EQ(factory->createInstance(unknownClass, IHWRemote::iid.data(), &answer), kNoInterface);
    EXPECT_EQ(answer, nullptr);
}

TEST(PluginFactoryRecords, FieldsAreCutAtTheirWidthWithoutTerminator)
{
    // A full field has no room for a terminator, so it is read back with an explicit length.
    char field[8];
    copyField(field, 8, "exactly8+more");
    EXPECT_EQ(std::string(field, 8), "exactly8");
    // The field still holds exactly8, so the six bytes after ab must be zeroed by the copy.
    copyField(field, 8, "ab");
    EXPECT_EQ(std::string(field, 8), std::string("ab\0\0\0\0\0\0", 8));

    char16_t wide[4];
    // Bytes above 0x7F widen to the code point of the same value: 0xE9 becomes U+00E9, where a
    // sign-extended char would give U+FFE9.
    copyField(wide, 4, "\xE9t\xE9s");
    EXPECT_EQ(std::u16string(wide, 4), u"\u00E9t\u00E9s");
}

TEST(PluginFactoryTable, GrowsPastItsFirstTenClasses)
{
    PFactoryInfo info;
    std::memset(&info, 0, sizeof info);
    auto* factory = new CPluginFactory(info);
    auto createNothing = [](void*) -> FUnknown* { return nullptr; };
    PClassInfo record;
    std::memset(&record, 0, sizeof record);
    for (uint8_t i = 0; i < 25; ++i) {
        // The first id byte is the index, so record 24 can be recognised after the table has
        // grown.
        record.cid[0] = i;
        ASSERT_TRUE(factory->registerClassInfo(&record, createNothing, nullptr));
    }
    // A missing creation function or record is refused and must take no slot: index 25 stays
    // invalid below.
    EXPECT_FALSE(factory->registerClassInfo(&record, nullptr, nullptr));
    EXPECT_FALSE(factory->registerClass(nullptr, createNothing, nullptr));

    PClassInfo last;
    ASSERT_EQ(factory->getClassInfo(24, &last), kResultOk);
    EXPECT_EQ(last.cid[0], 24);
    EXPECT_EQ(factory->getClassInfo(25, &last), kInvalidArgument);

    // A class whose creation fails gives no object.
    void* answer = &answer;
    EXPECT_EQ(factory->createInstance(last.cid, FUnknown::iid.data(), &answer), kNoInterface);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(factory->release(), 0u);
}
