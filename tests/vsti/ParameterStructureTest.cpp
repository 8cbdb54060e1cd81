/*
 * Checks how a parameter structure in XML becomes a flat list of ids and group paths, and how that
 * list is applied to an instrument. The reading tests go from text through a DOM document to the
 * list, covering id expressions, templates with variables, and the limits that end endless or huge
 * expansions. The apply tests start from ready lists and check the parameter list and the path
 * lookup together, since both must agree afterwards.
 */
#include "vsti/ParameterStructure.h"

#include "tests/support/HostileXml.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

// Uses EXPECT because ASSERT can't be used in a function that returns a value. A failed read
// therefore still hands back whatever the list holds, and the caller's comparison runs too.
ParameterList readStructure(const QString &xml)
{
    QDomDocument document;
    EXPECT_TRUE(bool(document.setContent(xml)));
    ParameterList parameters;
    EXPECT_TRUE(ParameterStructure::read(document, parameters));
    return parameters;
}

TEST(ParameterStructureTest, EvaluatesIdExpressions)
{
    const StructureVariables variables{{QStringLiteral("base"), 10}, {QStringLiteral("x"), 3}};
    // Empty text, unknown names and a missing operand count as 0, so "1+" gives 1. Blanks around
    // names and numbers are ignored.
    const struct {
        const char *text;
        qint32 value;
    } cases[] = {
        {"2+3*4", 20},   // "*" binds loosest: (2+3)*4
        {"10-2-3", 11},  // right-grouped: 10-(2-3)
        {"-5", -5},
        {"2*8", 16},
        {" 42 ", 42},
        {"", 0},
        {"abc", 0},
        {"base+1", 11},
        {" x * base ", 30},
        {"2*3*4", 24},
        {"1+", 1},
        {"65536*65536", 0},                 // wraps at 32 bits
        {"2147483647+1", -2147483647 - 1},
        {"4294967296", 0},                  // not a 32-bit number
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(evaluateIdExpression(QString::fromLatin1(c.text), variables), c.value);
    }
}

TEST(ParameterStructureTest, ReadsGroupsTemplatesAndValues)
{
    // Several elements must leave no trace: the second use of id 16, a parameter without a name or
    // with an empty id, a group without a name including its contents, a group whose template is
    // missing, and anything inside an unknown element. In a values list, entries without a name or
    // "=" assign nothing.
    const ParameterList parameters = readStructure(QStringLiteral(R"(
        <VSTParametersStructure>
          <Template name="T">
            <Param name="Gain" id="base"/>
            <Param name="Pan" id="next"/>
            <Param name="Same" id="x"/>
          </Template>
          <Param name="Master" id="2*8"/>
          <Param name="Duplicate" id="16"/>
          <Param id="1"/>
          <Param name="No id" id=""/>
          <Group name="Osc">
            <Param name="Wave" id="1"/>
            <Group name="Voice A" template="T" values="base=10; next = base+1 ;x;;=4"/>
            <Group name="Voice B" template="T" values="base=20;next=base+1;x=5"/>
            <Group name="Nowhere" template="Missing"/>
            <Other><Param name="Hidden" id="3"/></Other>
          </Group>
          <Group><Param name="Unnamed group" id="4"/></Group>
        </VSTParametersStructure>)"));

    // Each result is the evaluated id plus 4201: "2*8" gives 16 and so 4217. Assignments see the
    // earlier ones in their list, so in Voice A next = base+1 is 11 and Pan becomes 4212. Voice B
    // starts from its own values and gets 21, hence 4222.
    const ParameterList expected{
        {4217, {"Master"}},
        {4202, {"Osc", "Wave"}},
        {4211, {"Osc", "Voice A", "Gain"}},
        {4212, {"Osc", "Voice A", "Pan"}},
        {4201, {"Osc", "Voice A", "Same"}}, // "x" alone keeps x's former value, none: 0
        {4221, {"Osc", "Voice B", "Gain"}},
        {4222, {"Osc", "Voice B", "Pan"}},
        {4206, {"Osc", "Voice B", "Same"}},
    };
    EXPECT_EQ(parameters, expected);
}

TEST(ParameterStructureTest, TemplateThatIncludesItselfStopsAtTheRepeat)
{
    // A template already being expanded is not entered again, whether it names itself (Again) or
    // is reached through another (Back inside Ping). Without the stop, Again would add P with n=2
    // as 4203 and go on.
    const ParameterList parameters = readStructure(QStringLiteral(R"(
        <VSTParametersStructure>
          <Template name="Loop">
            <Param name="P" id="n"/>
            <Group name="Again" template="Loop" values="n=n+1"/>
            <Group name="Other" template="Ping"/>
          </Template>
          <Template name="Ping">
            <Param name="Q" id="100"/>
            <Group name="Back" template="Loop"/>
          </Template>
          <Group name="Top" template="Loop" values="n=1"/>
        </VSTParametersStructure>)"));

    const ParameterList expected{
        {4202, {"Top", "P"}},
        {4301, {"Top", "Other", "Q"}},
    };
    EXPECT_EQ(parameters, expected);
}

TEST(ParameterStructureTest, NestingIsBounded)
{
    QString xml = QStringLiteral("<VSTParametersStructure>");
    // The groups are left open here, so each one lies inside the last. Every parameter has its own
    // id, which keeps the duplicate rule from shortening the list.
    for (int depth = 1; depth <= 200; ++depth)
        xml += QStringLiteral("<Group name=\"g\"><Param name=\"p\" id=\"%1\"/>").arg(depth);
    for (int depth = 1; depth <= 200; ++depth)
        xml += QStringLiteral("</Group>");
    xml += QStringLiteral("</VSTParametersStructure>");

    const ParameterList parameters = readStructure(xml);
    ASSERT_EQ(parameters.size(), ParameterStructure::kMaxNesting);
    // The deepest path holds one name for each permitted group plus the parameter's own name.
    EXPECT_EQ(parameters.last().path.size(), ParameterStructure::kMaxNesting + 1);
}

TEST(ParameterStructureTest, TemplatesThatMultiplyStopAtTheVisitLimit)
{
    // Each template uses the next one twice: 2^40 parameters if walked to the end.
    QString xml = QStringLiteral("<VSTParametersStructure>");
    // The values number the uses like a binary tree: 1, then 2 and 3, then 4 to 7. Ids thus differ
    // until they wrap, and no template contains itself, so neither the duplicate rule nor the
    // repeat rule ends the walk early.
    for (int level = 0; level < 40; ++level) {
        xml += QStringLiteral("<Template name=\"T%1\"><Param name=\"p\" id=\"n\"/>"
                              "<Group name=\"a\" template=\"T%2\" values=\"n=n*2\"/>"
                              "<Group name=\"b\" template=\"T%2\" values=\"n=n*2+1\"/></Template>")
                   .arg(level)
                   .arg(level + 1);
    }
    xml += QStringLiteral("<Group name=\"top\" template=\"T0\" values=\"n=1\"/></VSTParametersStructure>");

    const ParameterList parameters = readStructure(xml);
    // Reaching the limit is not a failure: read still returns true and what was gathered so far is
    // kept.
    EXPECT_FALSE(parameters.isEmpty());
    EXPECT_LE(parameters.size(), ParameterStructure::kMaxElementVisits);
}

TEST(ParameterStructureTest, OtherDocumentsAreNotStructures)
{
    QDomDocument document;
    // The parameter inside is well formed, so only the root element's name can be the reason for
    // the refusal.
    ASSERT_TRUE(bool(document.setContent(QStringLiteral("<Structure><Param name=\"a\" id=\"1\"/></Structure>"))));
    ParameterList parameters;
    EXPECT_FALSE(ParameterStructure::read(document, parameters));
    EXPECT_TRUE(parameters.isEmpty());
}

// Structure files come from the scanner or lie beside a plug-in: documents
// built to stall or exhaust the parser are refused before it sees them.
TEST(ParameterStructureTest, HostileDocumentsAreRefusedBeforeParsing)
{
    const QByteArray good = "<VSTParametersStructure><Param name=\"a\" id=\"1\"/></VSTParametersStructure>";
    QDomDocument document;
    // A good document in UTF-16 must pass, which shows that the refusals below aren't due to the
    // encoding alone.
    ASSERT_TRUE(ParameterStructure::parse(hostile::utf16(good, QStringConverter::Utf16BE, false), document));
    for (const HostileXml &c : hostile::documents({}, "VSTParametersStructure", "<Param name=\"a\" id=\"1\"/>")) {
        // A new document for each case, so a null root element proves that this very content was
        // not loaded.
        QDomDocument refused;
        EXPECT_FALSE(ParameterStructure::parse(c.content, refused)) << c.what;
        EXPECT_TRUE(refused.documentElement().isNull()) << c.what;
    }
}

// An instrument's two views of its parameters: the ordered list and the lookup by id. When an id
// occurs twice in the list, the lookup keeps the later path.
struct Instrument {
    ParameterList parameters;
    QHash<qint32, ParameterPath> paths;

    explicit Instrument(const ParameterList &list) : parameters(list)
    {
        for (const VSTiParameter &p : list)
            paths.insert(p.id, p.path);
    }
};

TEST(ParameterStructureTest, MergeMovesKnownParametersAndAppendsNewOnes)
{
    Instrument synth({{1, {"Cutoff"}}, {2, {"Resonance"}}});
    // With true as the last argument the instrument's own order wins. Id 1 stays in front and only
    // takes its new path, id 2 stays though the structure doesn't name it, and id 3 goes to the
    // end.
    ParameterStructure::apply({{3, {"Env", "Attack"}}, {1, {"Filter", "Cutoff"}}}, synth.parameters,
                              synth.paths, true);

    EXPECT_EQ(synth.parameters,
              (ParameterList{{1, {"Filter", "Cutoff"}}, {2, {"Resonance"}}, {3, {"Env", "Attack"}}}));
    EXPECT_EQ(synth.paths.value(1), (ParameterPath{"Filter", "Cutoff"}));
    EXPECT_EQ(synth.paths.value(3), (ParameterPath{"Env", "Attack"}));
}

TEST(ParameterStructureTest, ArrangeKeepsOnlyFormerParametersInStructureOrder)
{
    const qint32 kept = ParameterStructure::kKeptParameterId;
    // With false the structure decides order and membership, but it can't add ids the instrument
    // lacked. The kept id is the exception: it survives unnamed and moves to the front, even from
    // second place.
    const struct {
        const char *what;
        ParameterList former;
        ParameterList structure;
        ParameterList result;
    } cases[] = {
        {"reordered and regrouped, unknown dropped",
         {{1, {"A"}}, {2, {"B"}}, {3, {"C"}}},
         {{3, {"G", "C"}}, {9, {"New"}}, {1, {"G", "A"}}},
         {{3, {"G", "C"}}, {1, {"G", "A"}}}},
        {"nothing named", {{1, {"A"}}}, {{5, {"E"}}}, {}},
        {"kept id stays first", {{1, {"A"}}, {kept, {"Program"}}}, {{5, {"E"}}, {1, {"G", "A"}}},
         {{kept, {"Program"}}, {1, {"G", "A"}}}},
        {"kept id named again is held twice", {{kept, {"Program"}}}, {{kept, {"G", "Prog"}}},
         {{kept, {"Program"}}, {kept, {"G", "Prog"}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Instrument synth(c.former);
        ParameterStructure::apply(c.structure, synth.parameters, synth.paths, false);
        EXPECT_EQ(synth.parameters, c.result);
        // Building the lookup from the expected list also proves that dropped ids are gone from
        // it. For the id held twice, the later path {"G", "Prog"} is the one expected.
        Instrument expected(c.result);
        EXPECT_EQ(synth.paths, expected.paths);
    }
}

} // namespace
