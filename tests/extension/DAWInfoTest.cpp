/*
 * Checks how the host's product name, version and build texts become an edition code and numbers,
 * and which answers about validity, support and the assign command follow from them. Each case
 * fills a mock product, builds a DAWInfo from it and compares all results. A number that cannot be
 * read is reported as -1.
 */
#include "extension/DAWInfo.h"
#include "tests/support/mockhost/MockProductInfo.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// An absent text means the host does not supply that item, which differs from supplying an
// unreadable one.
struct HostCase {
    std::optional<std::u16string> name, version, build;
    int32_t edition;
    int32_t major, minor, sub, build_;
    bool valid, supported, olderAssign;
};

} // namespace

TEST(DAWInfo, EditionVersionAndSupportRules)
{
    // Names are matched without regard to case, and digits are picked out of surrounding letters:
    // "7beta.1.2" gives 7, 1, 2 and "b42x" gives 42. Being valid takes a known edition and all
    // four numbers, so "6.5" fails for its missing third part. The assign command depends on the
    // edition too: 5.5.0 needs the older one in edition 5 but not in edition 6.
    const HostCase cases[] = {
        {u"Veltra Crest 6", u"Version 6.0.2", u"Build 100", 4, 6, 0, 2, 100, true, true, false},
        {u"OSTRIK 5", u"5.5.0", u"1", 6, 5, 5, 0, 1, true, true, false},
        {u"Ostrik", u"5.1.3", u"1", 6, 5, 1, 3, 1, true, true, true},
        {u"Veltra 5", u"5.5.0", u"7", 5, 5, 5, 0, 7, true, true, true},
        {u"Veltra NL 5", u"5.0.0", u"1", 1, 5, 0, 0, 1, true, false, true},
        {u"Veltra Atelier", u"7beta.1.2", u"b42x", 4, 7, 1, 2, 42, true, true, false},
        {u"veltra primer", u"4.5.0", u"1", 3, 4, 5, 0, 1, true, false, true},
        {u"Veltra XR", u"6.5", u"1", 2, 6, -1, -1, 1, false, false, false},
        {u"Veltra Basis", u"Version 6", u"1", 3, -1, -1, -1, 1, false, false, true},
        {u"Veltra", u"6.0.1", std::nullopt, 5, 6, 0, 1, -1, false, false, false},
        {u"Other Host", u"6.0.0", u"1", 0, 6, 0, 0, 1, false, false, false},
        {std::nullopt, std::nullopt, std::nullopt, 0, -1, -1, -1, -1, false, false, true},
    };
    for (const HostCase& c : cases) {
        MockProductInfo product;
        product.setName(c.name);
        product.setVersion(c.version);
        product.setBuild(c.build);
        DAWInfo info(&product);
        const std::string label(c.name ? std::string(c.name->begin(), c.name->end()) : "(none)");
        EXPECT_EQ(info.editionCode(), c.edition) << label;
        EXPECT_EQ(info.major(), c.major) << label;
        EXPECT_EQ(info.minor(), c.minor) << label;
        EXPECT_EQ(info.sub(), c.sub) << label;
        EXPECT_EQ(info.build(), c.build_) << label;
        EXPECT_EQ(info.isValid(), c.valid) << label;
        EXPECT_EQ(info.isSupportedHost(), c.supported) << label;
        EXPECT_EQ(info.needsOlderAssignCommand(), c.olderAssign) << label;
        EXPECT_EQ(product.references(), 1) << "the product information is only read";
    }
}

TEST(DAWInfo, VersionTextAndComparison)
{
    MockProductInfo product;
    product.setName(u"Veltra Crest");
    product.setVersion(u"Version 6.0.2");
    product.setBuild(u"Build 100");
    DAWInfo info(&product);
    EXPECT_STREQ(info.versionText(), "6.0.2");
    EXPECT_STREQ(info.productName(), "Veltra Crest");

    // An argument of -1 leaves that part out. Against 6.0.2, (6, -1, 9) skips the minor number and
    // compares 2 with 9, giving -1, while (5, 9, 9) is decided by the major number alone.
    EXPECT_EQ(info.compare(-1, -1, -1), 0);
    EXPECT_EQ(info.compare(6, 0, 2), 0);
    EXPECT_EQ(info.compare(6, 0, 3), -1);
    EXPECT_EQ(info.compare(5, 9, 9), 1);
    EXPECT_EQ(info.compare(6, -1, 9), -1);
    EXPECT_EQ(info.compare(-1, 0, -1), 0);

    // A null product is allowed and gives edition 0 and an invalid result.
    DAWInfo none(nullptr);
    EXPECT_EQ(none.editionCode(), 0);
    EXPECT_FALSE(none.isValid());
}
