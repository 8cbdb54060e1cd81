#include "extension/ParameterController.h"
#include "extension/host/IDependent.h"
#include "tests/support/mockhost/MockHostContext.h"
#include "tests/support/mockhost/MockIdleService.h"
#include "tests/support/mockhost/MockParameter.h"
#include "tests/support/mockhost/MockUpdateHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

std::u16string widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

class ParameterControllerTest : public ::testing::Test {
protected:
    ParameterControllerTest()
    {
        host.offer<IIdleService>(&clock);
        host.offer<IUpdateHandler>(&updates);
        clock.setTime(10000);
    }

    ~ParameterControllerTest() override
    {
        controller.unbind();
        for (auto& parameter : parameters)
            EXPECT_EQ(parameter->references(), 1) << "a reference was not given back";
    }

    // A parameter bound the way the service binds knobs: relative, no pick-up.
    MockParameter& bindNew(double minimum, double maximum, double value, int32_t kind = 2)
    {
        parameters.push_back(std::make_unique<MockParameter>(1, minimum, maximum, value));
        MockParameter& parameter = *parameters.back();
        parameter.setKind(kind);
        controller.unbind();
        parameter.addRef(); // the reference a lookup hands over
        controller.bind(parameter.unknown(), ParameterController::Relative, ParameterController::NoPickup);
        return parameter;
    }

    void turn(std::initializer_list<int> amounts, int curve = 1)
    {
        for (int amount : amounts)
            controller.addStep(amount);
        controller.applyPendingSteps(&host, true, curve);
    }

    MockHostContext host;
    MockIdleService clock;
    MockUpdateHandler updates;
    std::vector<std::unique_ptr<MockParameter>> parameters;
    ParameterController2 controller;
};

TEST_F(ParameterControllerTest, StepSizeFollowsTheCurveAndTheTurnSpeed)
{
    const struct {
        double minimum, maximum;
        int32_t kind;
        int curve;
        int sum;
        float step;
    } cases[] = {
        {0, 1024, 2, 1, 1, 1},      {0, 1024, 2, 1, 3, 3},     {0, 1024, 2, 1, 4, 32},
        {0, 1024, 2, 1, -2, -2},    {0, 1024, 2, 1, 15, 120},  {0, 1024, 2, 0, 5, 10},
        {0, 1024, 2, 0, 9, 36},     {0, 1024, 2, 0, 13, 104},  {0, 1024, 2, 0, -20, -320},
        {0, 1024, 2, 5, 2, 2},      {0, 1024, 2, 5, 5, 5},     {0, 1200, 2, 3, 1, 6},
        {0, 100, 1, 1, 1, 1},       {0, 100, 1, 1, -1, -1},    {0, 100, 2, 1, 1, 100.0f / 1024},
        {0, 1, 2, 1, 1, 1},         {0, 1, 2, 1, -3, -1},      {0, 0.5, 2, 1, 1, 0},
        {5, 5, 2, 1, 1, 0},         {0, 1024, 2, 7, 1, 0},     {0, 1024, 2, 1, 0, 0},
    };
    for (const auto& c : cases) {
        bindNew(c.minimum, c.maximum, c.minimum, c.kind);
        EXPECT_FLOAT_EQ(controller.stepSize(c.sum, c.curve), c.step)
            << c.minimum << ".." << c.maximum << " kind " << c.kind << " curve " << c.curve << " sum " << c.sum;
    }
    controller.unbind();
    EXPECT_EQ(controller.stepSize(1, 1), 0);
}

TEST_F(ParameterControllerTest, QueuedAmountsSumTheRunAfterTheLastReversal)
{
    const struct {
        std::vector<int> amounts;
        int sum;
    } cases[] = {
        {{1, 1, 1, -1, -1}, -2}, // three quick detents up, then two down
        {{5}, 5},
        {{-1, -1, 2}, 2},
        {{1, 200, 2}, 3}, // out-of-range amounts are skipped
        {{-63, 64}, 64},
        {{}, 0},
    };
    for (const auto& c : cases) {
        bindNew(0, 1024, 512);
        for (int amount : c.amounts)
            controller.addStep(amount);
        EXPECT_EQ(controller.sumOfSteps(), c.sum);
    }
}

TEST_F(ParameterControllerTest, TurnOpensOneGestureThatEndsAfterThePause)
{
    MockParameter& volume = bindNew(0, 1024, 512);
    turn({3});
    EXPECT_EQ(volume.log(), (Log{"begin", "set 515"}));
    EXPECT_TRUE(controller.isEditing());

    // A later turn inside the gesture extends it without a second begin.
    clock.advance(1500);
    turn({1});
    EXPECT_EQ(volume.log(), (Log{"begin", "set 515", "set 516"}));

    clock.advance(1999);
    EXPECT_FALSE(controller.endEditWhenIdle(&host, 2000));
    clock.advance(1);
    EXPECT_TRUE(controller.endEditWhenIdle(&host, 2000));
    // The final value is written once more after the gesture has ended.
    EXPECT_EQ(volume.log(), (Log{"begin", "set 515", "set 516", "end", "normalized 516"}));
    EXPECT_FALSE(controller.isEditing());
    EXPECT_FALSE(controller.endEditWhenIdle(&host, 2000));
    EXPECT_FLOAT_EQ(controller.getLastValue(), 516);
}

TEST_F(ParameterControllerTest, ClockWrapAroundEndsTheGesture)
{
    bindNew(0, 1024, 512);
    clock.setTime(INT32_MAX - 100);
    turn({1});
    clock.setTime(INT32_MIN + 50); // 151 ms later on a wrapped clock
    EXPECT_FALSE(controller.endEditWhenIdle(&host, 2000));
    clock.setTime(INT32_MIN + 2000);
    EXPECT_TRUE(controller.endEditWhenIdle(&host, 2000));
}

TEST_F(ParameterControllerTest, ValuesStayInRangeAndSnapStrictlyWithinHalfAUnitOfTheDefault)
{
    const struct {
        double value;
        double defaultValue;
        int sum;
        double expected;
    } cases[] = {
        {510, 511.4, 1, 511.4}, // passes within half a slow step: lands on the default
        {509, 510.5, 1, 510},   // exactly half a unit away: no snap
        {500, 531.8, 4, 531.8}, // a fast step snaps too
        {1023, 0, 4, 1024},     // clamped at the maximum
        {3, 1000, -5, 0},       // clamped at the minimum
    };
    for (const auto& c : cases) {
        MockParameter& parameter = bindNew(0, 1024, c.value);
        parameter.setDefault(c.defaultValue);
        turn({c.sum});
        EXPECT_DOUBLE_EQ(parameter.value(), c.expected) << c.value << " + " << c.sum;
    }
}

TEST_F(ParameterControllerTest, StuckDisplayRepeatsTheDetentWithADoublingMultiplier)
{
    // The display shows tens: one slow detent of 1 does not change it.
    MockParameter& parameter = bindNew(0, 1024, 500);
    parameter.setTextFormat([](double value) { return widen(std::to_string(int(value) / 10)); });

    turn({1});
    EXPECT_EQ(parameter.value(), 501);
    EXPECT_EQ(controller.getMultiplier(), 1);
    EXPECT_TRUE(controller.hasPending()); // the detent stays queued while watched

    const struct {
        double value;
        int multiplier;
    } expected[] = {{502, 2}, {504, 4}, {508, 8}, {516, 16}};
    for (const auto& step : expected) {
        controller.onParameterChanged(1);
        EXPECT_EQ(parameter.value(), step.value);
        EXPECT_EQ(controller.getMultiplier(), step.multiplier);
    }
    // 516 shows "51": the display moved, the repetition ends.
    controller.onParameterChanged(1);
    EXPECT_EQ(parameter.value(), 516);
    EXPECT_EQ(controller.getMultiplier(), 0);
    EXPECT_FALSE(controller.hasPending());
}

TEST_F(ParameterControllerTest, RepetitionStopsAtTheRangeEndTheDefaultAndOnANewTurn)
{
    // At the maximum a turn up changes nothing and ends the watch.
    MockParameter& atTop = bindNew(0, 1024, 1024);
    atTop.setFixedText(u"max");
    turn({1});
    EXPECT_EQ(atTop.value(), 1024);
    EXPECT_EQ(controller.getMultiplier(), 0);
    EXPECT_FALSE(controller.hasPending());

    // Reaching the default ends the repetition.
    MockParameter& nearDefault = bindNew(0, 1024, 500);
    nearDefault.setFixedText(u"same");
    nearDefault.setDefault(503);
    turn({1});
    controller.onParameterChanged(1); // 502
    EXPECT_EQ(controller.getMultiplier(), 2);
    controller.onParameterChanged(1); // from 500 up to 504 passes 503 within half a unit
    EXPECT_EQ(nearDefault.value(), 503);
    EXPECT_EQ(controller.getMultiplier(), 0);

    // A new turn during a repetition ends it and moves on from where the
    // value stands, together with the watched detent.
    MockParameter& busy = bindNew(0, 1024, 500);
    busy.setFixedText(u"same");
    turn({1});
    controller.onParameterChanged(1);
    ASSERT_EQ(controller.getMultiplier(), 2);
    turn({1});
    EXPECT_EQ(busy.value(), 504);
    EXPECT_EQ(controller.getMultiplier(), 0);

    // An idle call that finds only the watched detent during a repetition drops it.
    MockParameter& idle = bindNew(0, 1024, 500);
    idle.setFixedText(u"same");
    turn({1});
    controller.onParameterChanged(1);
    ASSERT_EQ(controller.getMultiplier(), 2);
    controller.applyPendingSteps(&host, true, 1);
    EXPECT_EQ(idle.value(), 502);
    EXPECT_EQ(controller.getMultiplier(), 0);
    EXPECT_FALSE(controller.hasPending());

    // Whole-number kinds are never watched.
    MockParameter& whole = bindNew(0, 100, 50, 1);
    whole.setFixedText(u"same");
    turn({1});
    EXPECT_EQ(whole.value(), 51);
    EXPECT_EQ(controller.getMultiplier(), 0);
    EXPECT_FALSE(controller.hasPending());
}

TEST_F(ParameterControllerTest, UnbindClosesTheGestureFlagSoTheNextBindingBeginsItsOwn)
{
    MockParameter& first = bindNew(0, 1024, 100);
    turn({1});
    ASSERT_TRUE(controller.isEditing());
    controller.unbind(); // as when the project goes away, without ending the edit
    EXPECT_FALSE(controller.isEditing());
    EXPECT_FALSE(controller.isBound());

    MockParameter& second = bindNew(0, 1024, 100);
    turn({1});
    EXPECT_EQ(second.log(), (Log{"begin", "set 101"}));
    clock.advance(2000);
    EXPECT_TRUE(controller.endEditWhenIdle(&host, 2000));
    EXPECT_EQ(second.log().at(2), "end");
    EXPECT_EQ(first.log(), (Log{"begin", "set 101"}));
}

TEST_F(ParameterControllerTest, UnboundControllerIgnoresEverything)
{
    double value = 0;
    controller.addStep(3);
    EXPECT_FALSE(controller.hasPending());
    EXPECT_FALSE(controller.applyPendingSteps(&host, true, 1));
    EXPECT_FALSE(controller.readValue(value, true));
    EXPECT_FALSE(controller.endEdit());
    EXPECT_FALSE(controller.isValueUnchanged());
    EXPECT_FALSE(controller.addParameterDependent(&host, nullptr));
    EXPECT_EQ(controller.getMode(), ParameterController::Unbound);
}

TEST_F(ParameterControllerTest, FrequencyBelow150HzMovesByATenthOnSlowTurns)
{
    MockParameter& frequency = bindNew(20, 20000, 100);
    frequency.setTextFormat([](double hertz) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f Hz", hertz);
        return widen(text);
    });
    turn({1}, 5);
    EXPECT_NEAR(frequency.value(), 100.1, 1e-9);
    turn({-1, -1}, 5);
    EXPECT_NEAR(frequency.value(), 100.0, 1e-9);
    EXPECT_EQ(frequency.log().at(1), "text 100.1 Hz");

    // At 150 Hz and above, the ordinary step of the curve applies.
    frequency.changeByHost(150);
    turn({1}, 5);
    EXPECT_NEAR(frequency.value(), 151, 1e-9);
}

TEST_F(ParameterControllerTest, AbsolutePositionsPickUpTheValueBeforeMovingIt)
{
    parameters.push_back(std::make_unique<MockParameter>(1, 0, 127, 64));
    MockParameter& level = *parameters.back();
    level.addRef();
    controller.bind(level.unknown(), ParameterController::Absolute, ParameterController::Undetermined);

    controller.setFromController(10);
    EXPECT_EQ(controller.getPickupState(), ParameterController::KnobBelow);
    controller.addStep(40);
    controller.applyPendingSteps(&host, true, 1);
    EXPECT_EQ(level.value(), 64); // not caught yet: nothing is set
    controller.addStep(70);
    controller.applyPendingSteps(&host, true, 1);
    EXPECT_TRUE(controller.isCaught());
    EXPECT_EQ(level.value(), 70);

    // A short list spreads its three entries over the positions.
    parameters.push_back(std::make_unique<MockParameter>(2, 0, 2, 1));
    MockParameter& choice = *parameters.back();
    choice.setListIndices(0, 2);
    choice.setCurrentListIndex(1);
    controller.unbind();
    choice.addRef();
    controller.bind(choice.unknown(), ParameterController::Absolute, ParameterController::Undetermined);
    controller.setFromController(20);
    EXPECT_FALSE(controller.isCaught());
    controller.setFromController(60);
    EXPECT_TRUE(controller.isCaught());
    controller.addStep(127);
    controller.applyPendingSteps(&host, true, 1);
    EXPECT_EQ(choice.value(), 2);

    // A list range whose last index lies below its first is no list: no
    // division by an entry count of zero, the value is taken as continuous.
    parameters.push_back(std::make_unique<MockParameter>(3, 0, 127, 0));
    MockParameter& odd = *parameters.back();
    odd.setListIndices(5, 4);
    controller.unbind();
    odd.addRef();
    controller.bind(odd.unknown(), ParameterController::Absolute, ParameterController::Undetermined);
    controller.setFromController(1);
    EXPECT_TRUE(controller.isCaught());
    controller.addStep(100);
    controller.applyPendingSteps(&host, true, 1);
    EXPECT_EQ(odd.value(), 100);
}

TEST_F(ParameterControllerTest, DependentRegistrationGoesThroughTheHostsUpdateHandler)
{
    struct Listener : IDependent {
        tresult QZ_HOSTCALL queryInterface(const TUID, void**) override { return kNoInterface; }
        uint32_t QZ_HOSTCALL addRef() override { return 1; }
        uint32_t QZ_HOSTCALL release() override { return 1; }
        void QZ_HOSTCALL update(FUnknown*, int32_t message) override { messages.push_back(message); }
        std::vector<int32_t> messages;
    } listener;

    MockParameter& parameter = bindNew(0, 1024, 0);
    parameter.setUpdateHandler(&updates);
    EXPECT_TRUE(controller.addParameterDependent(&host, &listener));
    turn({1});
    updates.deliver();
    EXPECT_EQ(listener.messages, (std::vector<int32_t>{1}));
    EXPECT_TRUE(controller.removeParameterDependent(&host, &listener));
    EXPECT_EQ(updates.registrationCount(), 0);
}

} // namespace
