/*
 * Checks the name and parameter lookups of VSTiInfo, the way it shortens names for devices, its
 * fixed track controls and the files its resets delete. The fixture owns one folder for the preset
 * and scanner side and one for user data. A test writes its input there first and then builds a
 * VSTiInfo over both, so the expected answers come from that preset and the built-in entries. The
 * last test works on the user folder instead and looks only at which files remain.
 */
#include "vsti/VSTiInfo.h"

#include "tests/support/FakeAppPathsRegistry.h"
#include "tests/vsti/TempTree.h"

#include <gtest/gtest.h>

namespace {

// Holds the duplicates that the lookups must settle: id 10 occurs twice in "Calyra Sonic SE" and
// "Lattice" is listed twice. In both cases the earlier entry is the one expected below. Id
// 100000009 lies one past the last quick control, 100000008, so it must be found as Lattice's own.
const QByteArray Preset = R"(<!DOCTYPE VSTiPreset>
<vstilist>
    <vsti name="Calyra Sonic SE">
        <group name="Osc">
            <parameter id="10" name="Shape"/>
            <group name="Env"><parameter id="11" name="Attack"/></group>
        </group>
        <parameter id="12" name="Gain"/>
        <parameter id="10" name="Repeated"/>
    </vsti>
    <vsti name="Lattice"><parameter id="100000009" name="Ninth"/></vsti>
    <vsti name="Lattice"><parameter id="1" name="Ignored"/></vsti>
    <vsti name=""><parameter id="1" name="Nameless"/></vsti>
</vstilist>
)";

class NameListsTest : public ::testing::Test
{
protected:
    // A null array writes no preset, while an empty but non-null one would still create the file.
    // Calls within one test share the folder, so a null call must come before those that write.
    std::unique_ptr<VSTiInfo> makeInfo(const QByteArray &preset)
    {
        if (!preset.isNull())
            m_presets.file("VSTiPreset.xml", preset);
        return std::make_unique<VSTiInfo>(m_presets.path(), m_presets.path(), m_userData.path(),
                                          std::make_shared<FakeAppPathsRegistry>());
    }

    TempTree m_presets;
    TempTree m_userData;
};

} // namespace

TEST_F(NameListsTest, PresetInstrumentsAnswerQueriesBesideThePseudoTracks)
{
    const auto info = makeInfo(Preset);
    // Preset instruments answer queries by name but are not listed here.
    EXPECT_EQ(info->vstiNames(), (QStringList{"Audio Track", "MIDI Track"}));
    EXPECT_EQ(info->parameters("Calyra Sonic SE"),
              (ParameterList{{10, {"Osc", "Shape"}}, {11, {"Osc", "Env", "Attack"}}, {12, {"Gain"}}}));
    EXPECT_EQ(info->parameters("Lattice"), (ParameterList{{100000009, {"Ninth"}}}));
    EXPECT_TRUE(info->parameters("Audio Track").isEmpty());
    EXPECT_TRUE(info->parameters("Unknown").isEmpty());

    // Device names are matched with case: "CalyraSonicS" finds its instrument, "calyrasonics"
    // gives an empty string.
    struct FindCase {
        const char *deviceName;
        const char *fullName;
    } finds[] = {
        {"CalyraSonicS", "Calyra Sonic SE"}, {"Lattice", "Lattice"},       {"Audio Track", "Audio Track"},
        {"MIDI Track", "MIDI Track"},        {"calyrasonics", ""},          {"Nothing", ""},
    };
    for (const FindCase &c : finds)
        EXPECT_EQ(info->findVSTiName(c.deviceName), QString(c.fullName)) << c.deviceName;

    // Track controls resolve for whatever instrument is asked, even an unknown one. Other ids need
    // that instrument's own parameter, so 100000009 works for "Lattice" but gives an empty path
    // for "Calyra Sonic SE".
    struct PathCase {
        const char *instrument;
        qint64 id;
        QStringList path;
    } paths[] = {
        {"Lattice", 100001025, {"Volume"}},
        {"Lattice", 100004201, {"Pan Left-Right"}},
        {"Unknown", 268435455, {"No Assign"}},
        {"Lattice", 100000001, {"QuickCtrl", "QuickCtrl1"}},
        {"Audio Track", 100000008, {"QuickCtrl", "QuickCtrl8"}},
        {"Lattice", 100000009, {"Ninth"}},
        {"Calyra Sonic SE", 100000009, {}},
        {"Lattice", 100000000, {}},
        {"Calyra Sonic SE", 11, {"Osc", "Env", "Attack"}},
        {"Calyra Sonic SE", 13, {}},
        {"Unknown", 10, {}},
    };
    for (const PathCase &c : paths)
        EXPECT_EQ(info->parameterPath(c.instrument, qint32(c.id)), c.path) << c.instrument << " " << c.id;
}

TEST_F(NameListsTest, PseudoTracksComeWithoutPresetAndStepAsideForPresetOnes)
{
    EXPECT_EQ(makeInfo(QByteArray())->vstiNames(), (QStringList{"Audio Track", "MIDI Track"}));
    // With another doctype the preset is ignored, so its "MIDI Track" doesn't displace the
    // built-in one.
    EXPECT_EQ(makeInfo("<!DOCTYPE Other>\n<vstilist><vsti name=\"MIDI Track\"/></vstilist>")->vstiNames(),
              (QStringList{"Audio Track", "MIDI Track"}));
    // Under the right doctype the same name drops out of the list, and its parameters come from
    // the preset.
    const auto info = makeInfo("<!DOCTYPE VSTiPreset>\n<vstilist><vsti name=\"MIDI Track\">"
                               "<parameter id=\"1\" name=\"Velocity\"/></vsti></vstilist>");
    EXPECT_EQ(info->vstiNames(), QStringList{"Audio Track"});
    EXPECT_EQ(info->parameters("MIDI Track"), (ParameterList{{1, {"Velocity"}}}));
}

TEST(DeviceVSTiName, DropsBlanksAndKeepsTwelveCharacters)
{
    // Blanks go before the cut: "Calyra Sonic SE" becomes the 13 characters "CalyraSonicSE", then
    // loses the last. The two track names keep their blank.
    struct Case {
        const char *name;
        const char *device;
    } cases[] = {
        {"Calyra Sonic SE", "CalyraSonicS"},
        {"Twelve Chars", "TwelveChars"},
        {"ExactlyTwelv", "ExactlyTwelv"},
        {"ThirteenChars", "ThirteenChar"},
        {"ABCDEFGHIJK\U0001F600", "ABCDEFGHIJK"}, // a pair across the twelfth unit goes whole
        {"ABCDEFGHIJK\U0001F600Z", "ABCDEFGHIJK"},
        {"MIDI Track", "MIDI Track"},
        {"Audio Track", "Audio Track"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VSTiInfo::deviceVSTiName(c.name), QString(c.device)) << c.name;
}

TEST(TrackControlParameters, ListsTheElevenTrackControls)
{
    const ParameterList controls = VSTiInfo::trackControlParameters();
    ASSERT_EQ(controls.size(), 11);
    EXPECT_EQ(controls.at(0), (VSTiParameter{100001025, {"Volume"}}));
    EXPECT_EQ(controls.at(1), (VSTiParameter{100004201, {"Pan Left-Right"}}));
    EXPECT_EQ(controls.at(2), (VSTiParameter{268435455, {"No Assign"}}));
    EXPECT_EQ(controls.at(3), (VSTiParameter{100000001, {"QuickCtrl", "QuickCtrl1"}}));
    EXPECT_EQ(controls.at(10), (VSTiParameter{100000008, {"QuickCtrl", "QuickCtrl8"}}));
}

TEST_F(NameListsTest, ResetsDeleteTheScanFiles)
{
    const auto info = makeInfo(QByteArray());
    // Called again before the full reset because the update reset has already deleted one of the
    // files.
    const auto writeBoth = [&] {
        m_userData.file("VSTiDatabase.xml", "db");
        m_userData.file("NotSynthList.txt", "Synth.dll\n");
    };
    writeBoth();
    info->resetForUpdate();
    EXPECT_TRUE(QFile::exists(m_userData.path("VSTiDatabase.xml")));
    EXPECT_FALSE(QFile::exists(m_userData.path("NotSynthList.txt")));
    info->resetForUpdate(); // a missing file is no error

    writeBoth();
    info->resetForFullScan();
    EXPECT_FALSE(QFile::exists(m_userData.path("VSTiDatabase.xml")));
    EXPECT_FALSE(QFile::exists(m_userData.path("NotSynthList.txt")));
}
