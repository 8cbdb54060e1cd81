/*
 * Sends keyboard messages to the running service and compares the bytes it answers with. Messages
 * are handed to the service first and handled in an idle call, after which the replies are
 * collected, so a test can tell which idle call an answer belongs to. The fixture leaves the synth
 * track selected, the project active and the reply list empty. An assignment message gives the
 * eight knobs their parameters, and the later name, value and turn messages refer to a knob by its
 * index from 0 to 7.
 */
#include "tests/extension/ServiceFixture.h"

namespace {

// The service with the instrument track selected; knob assignments and
// requests arrive as the keyboard sends them.
class CommandSetTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        // The tests count on the number 4711, the title and the start value 5 inside the range 0
        // to 10: the value reply shows "5", and a knob turn has room to raise it.
        drive = &studio.synthInstrument->addParameter("drive", 4711, u"Drive", 0, 10, 5);
        drive->setUpdateHandler(&studio.updates);
        studio.synthChannel->parameter("volume")->setFixedText(u"-6.0 dB");
        start();
        studio.selectTrack(*studio.synthTrack);
        activateProject();
        // Discards what starting and activating sent, so that each test counts only replies to its
        // own messages.
        replies();
    }

    // Processes the messages with one idle call and returns the replies.
    std::vector<Bytes> request(std::initializer_list<Bytes> messages)
    {
        // The whole batch is received before the single idle call, so its replies show what one
        // idle call answers and in which order.
        for (const Bytes& message : messages)
            receive(message);
        idle();
        return replies();
    }

    // Replies use the same framing as requests, so one helper builds both.
    static Bytes reply(uint8_t command, const std::string& payload)
    {
        return keyboardMessage(command, payload);
    }

    // Belongs to the studio's instrument; the fixture only points to it.
    MockParameter* drive = nullptr;
};

// An assignment has nine digits: the first gives the kind, the other eight the number. 000004711
// is instrument parameter 4711, 100001025 the channel's volume, and 200000000 an empty knob.
const std::string kNoAssign = "200000000";
const std::string kFourNone = repeat(kNoAssign, 4);

TEST_F(CommandSetTest, KnobNameRequestAnswersWithThePaddedName)
{
    // Empties all eight knobs first, so the expected name does not depend on earlier assignments.
    request({keyboardMessage(CommandSet::kAssignments, repeat(kNoAssign, 8))});
    const auto sent = request({keyboardMessage(CommandSet::kRequestKnobName, "\x05")});
    ASSERT_EQ(sent.size(), 1u);
    // The payload repeats the knob index, then gives the name padded to 24 characters.
    EXPECT_EQ(sent[0], reply(CommandSet::kKnobName, "\x05" + field("*No Assign", 24)));
}

TEST_F(CommandSetTest, AllNamesAfterAnAssignment)
{
    // Knob 3 gets mixer number 3, the third quick control. Its name is put together from "Q3:" and
    // this destination text.
    childOf(studio.synthChannel, "Quick Controls")->parameter("QDestination3")->setFixedText(u"Cutoff");
    request({keyboardMessage(CommandSet::kAssignments,
                             "100001025" "100004201" "000004711" "100000003" + kFourNone)});
    const auto sent = request({keyboardMessage(CommandSet::kRequestAllKnobNames)});
    ASSERT_EQ(sent.size(), 1u);
    const std::string names = field("Volume", 24) + field("Pan Left-Right", 24) + field("Drive", 24) +
                              field("Q3:Cutoff", 24) + repeat(field("*No Assign", 24), 4);
    EXPECT_EQ(sent[0], reply(CommandSet::kAllKnobNames, names));
    // The constant covers the complete message, framing included, and not just the 8 x 24 name
    // characters.
    EXPECT_EQ(sent[0].size(), size_t(CommandSet::kAllKnobNamesLength));
}

TEST_F(CommandSetTest, KnobsWithTheSameAssignmentShareTheFirstOnesNameAndValue)
{
    request({keyboardMessage(CommandSet::kAssignments, "200000000" "000004711" "200000000" "000004711" + kFourNone)});
    auto sent = request({keyboardMessage(CommandSet::kRequestKnobName, "\x03"),
                         keyboardMessage(CommandSet::kRequestKnobValue, "\x03")});
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], reply(CommandSet::kKnobName, "\x03" + field("Drive", 24)));
    EXPECT_EQ(sent[1], reply(CommandSet::kKnobValue, "\x03" + field("5", 8)));
    // The owner is the index of the first knob with the same assignment: knobs 1 and 3 both hold
    // 4711, so knob 3 points to 1.
    EXPECT_EQ(service->knob(3).owner, 1);

    // A turn of the second knob moves the shared parameter.
    request({keyboardMessage(CommandSet::kKnobTurn, std::string("\x03\x01", 2))});
    idle();
    // Only a rise above the start value is required, so the step size of a turn can change without
    // breaking this test.
    EXPECT_GT(drive->value(), 5);
}

TEST_F(CommandSetTest, ValueFieldsFollowTheTextRule)
{
    // The micro sign is the third character, so "2 " stays and six dashes fill the field up to its
    // eight places.
    drive->setFixedText(u"2 \u00b5s delay");
    childOf(studio.synthChannel, "Quick Controls")->parameter("QuickControl2")->setFixedText(u"");
    request({keyboardMessage(CommandSet::kAssignments,
                             "100001025" "000004711" "100000002" "000000008" + kFourNone)});
    const auto sent = request({keyboardMessage(CommandSet::kRequestAllKnobValues)});
    EXPECT_TRUE(sent.empty()) << "all values wait for an idle call with nothing else to do";
    // The idle call inside request() was busy with messages; this one finds none and may send the
    // values.
    idle();
    const auto values = repliesOf(CommandSet::kAllKnobValues);
    ASSERT_EQ(values.size(), 1u);
    // Volume's own text cut to eight; a non-ASCII byte masks the rest of the text;
    // a quick control without a destination name shows nothing; resonance at a
    // quarter has the text "0.25".
    const std::string expected = field("-6.0 dB", 8) + "2 ------" + field("", 8) + field("0.25", 8) +
                                 repeat(field("", 8), 4);
    EXPECT_EQ(values[0], reply(CommandSet::kAllKnobValues, expected));
}

TEST_F(CommandSetTest, RequestsWithoutTheHeaderOrOutOfRangeAreIgnored)
{
    Bytes foreign = keyboardMessage(CommandSet::kRequestAllKnobNames);
    // This byte belongs to the fixed header. The message is otherwise a valid request, so the one
    // difference must be enough to have it ignored.
    foreign[2] = 0x11;
    // The other messages are command 7, a track name, which is something the service itself sends,
    // knob indexes 8 and 127 beyond the last knob 7, and a name request without its index byte.
    const auto sent = request({foreign, keyboardMessage(7), keyboardMessage(CommandSet::kTrackName, "x"),
                               keyboardMessage(CommandSet::kRequestKnobName, "\x08"),
                               keyboardMessage(CommandSet::kRequestKnobValue, "\x7f"),
                               keyboardMessage(CommandSet::kRequestKnobName)});
    EXPECT_TRUE(sent.empty());
}

TEST_F(CommandSetTest, AllValuesRequestWaitsWhileANameRequestIsAnsweredAtOnce)
{
    auto sent = request({keyboardMessage(CommandSet::kRequestAllKnobValues),
                         keyboardMessage(CommandSet::kRequestKnobName, "\x01")});
    ASSERT_EQ(sent.size(), 1u);
    // Five header bytes come first, so the command is at index 5. The name is answered first
    // although it was requested second.
    EXPECT_EQ(sent[0][5], CommandSet::kKnobName);
    idle();
    EXPECT_EQ(repliesOf(CommandSet::kAllKnobValues).size(), 1u);
    // One request gives one answer: further idle calls must not send the values again.
    idle(2);
    EXPECT_TRUE(replies().empty());
}

TEST_F(CommandSetTest, ParameterNumberOfTheFocusedParameter)
{
    MockParameter* pan = childOf(studio.synthChannel, "Panner")->parameter("panX");
    MockParameter* volume = studio.synthChannel->parameter("volume");
    // 100000000 already has nine digits and does not fit into the eight that follow the kind
    // digit.
    MockParameter& huge = studio.synthInstrument->addParameter("huge", 100000000, u"Huge");
    // Only flagged parameters are reported. "cutoff" stays unflagged to cover the refusal.
    for (MockParameter* assignable : {pan, volume, drive, &huge})
        assignable->setFlag(true);
    MockParameter* unflagged = studio.synthInstrument->parameter("cutoff");

    struct Case {
        const char* label;
        MockParameter* focused;
        std::string digits; // empty: no reply
    };
    const Case cases[] = {
        {"channel pan", pan, "100004201"},
        {"channel volume", volume, "100001025"},
        {"instrument parameter", drive, "000004711"},
        {"too large for the field", &huge, ""},
        {"not assignable", unflagged, ""},
        {"nothing focused", nullptr, ""},
    };
    for (const Case& c : cases) {
        studio.focus.setFocused(c.focused ? c.focused->unknown() : nullptr);
        const auto sent = request({keyboardMessage(CommandSet::kRequestParameterNumber)});
        if (c.digits.empty()) {
            EXPECT_TRUE(sent.empty()) << c.label;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.label;
        EXPECT_EQ(sent[0], reply(CommandSet::kParameterNumber, c.digits)) << c.label;
    }
    // Focus is cleared before the count, which then shows that the service gave back each
    // reference it took while answering.
    studio.focus.setFocused(nullptr);
    for (MockParameter* parameter : {pan, volume, drive, &huge, unflagged})
        EXPECT_EQ(parameter->references(), 1);
}

TEST_F(CommandSetTest, EveryAttachedDeviceGetsItsOwnCopyOfEachReply)
{
    int32_t secondIndex = -1;
    SysExQueue* second = sendingQueues().addNewQueue("SysExSending_QZ_second_%d", &secondIndex);
    ASSERT_NE(second, nullptr);
    // The index 0 needs the explicit length, because a literal "\x00" would convert to an empty
    // string.
    const auto sent = request({keyboardMessage(CommandSet::kRequestKnobName, std::string(1, '\0'))});
    // The count, the read and the removal happen under one lock, so the queue cannot change
    // between them.
    second->lock();
    ASSERT_EQ(second->count(), 1);
    uint8_t* copy = second->first();
    second->removeFirst();
    second->unlock();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Bytes(copy, copy + sent[0].size()), sent[0]);
    EXPECT_NE(copy, nullptr);
    // Removing the entry does not free its buffer, so the test has to.
    delete[] copy;
    // Taking the queue out of the list hands it to the test, which deletes it; later sends no
    // longer reach it.
    delete sendingQueues().take(secondIndex);
}

} // namespace
