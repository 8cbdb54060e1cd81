/*
 * Turns the amounts queued by addStep into parameter changes when applyPendingSteps runs. Relative
 * amounts are reduced to one sum, scaled by range and speed, clamped and written. For absolute
 * positions the last one queued gives the target, which is written only once pickupState says that
 * the knob has met the parameter's value. beginEdit stamps touchTime, and endEditWhenIdle measures
 * against it to close the gesture. The second class keeps a single detent queued after applying
 * it, so that onParameterChanged can repeat it while the displayed text stays the same.
 */
#include "extension/ParameterController.h"

#include "extension/base/FUnknownPtr.h"
#include "extension/host/IHostContext.h"
#include "extension/HostText.h"
#include "extension/host/IDependent.h"
#include "extension/host/IHostParameter.h"
#include "extension/host/IIdleService.h"
#include "extension/host/IUpdateHandler.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// The highest controller position, and also the largest amount in either direction that sumOfSteps
// accepts.
constexpr int kTopPosition = 127;
constexpr int kShortListSpan = 11; // lists with at most this many entries map onto knob positions
constexpr double kFineFrequencyLimit = 150.0;
constexpr double kFineFrequencyStep = 0.1;

// Divisors of the parameter's range per curve, by the size of the step sum
// (1-3, 4-7, 8-11, 12-14, 15 and more); 1 stands for an absolute step of 1.
constexpr float kCurveDivisors[ParameterController::kCurveCount][5] = {
    {1024, 512, 256, 128, 64},
    {1024, 128, 128, 128, 128},
    {512, 512, 256, 128, 64},
    {200, 128, 96, 75, 64},
    {480, 128, 96, 75, 64},
    {1, 1024, 256, 128, 96},
    {120, 128, 96, 75, 64},
};

int speedColumn(int magnitude)
{
    if (magnitude <= 3)
        return 0;
    if (magnitude <= 7)
        return 1;
    if (magnitude <= 11)
        return 2;
    if (magnitude <= 14)
        return 3;
    return 4;
}

// Leaves now untouched when the host offers no idle service, so beginEdit then keeps the earlier
// touchTime.
bool hostTime(IHostContext* host, int32_t& now)
{
    FUnknownPtr<IIdleService> idle = FUnknownPtr<IIdleService>::fromService(host);
    if (!idle)
        return false;
    now = idle->getTime();
    return true;
}

// "%.1f Hz" without the C library's locale: the keyboard always reads a point.
std::string formatFrequency(double hertz)
{
    char digits[32] = {};
    const auto result = std::to_chars(digits, digits + sizeof digits - 1, hertz, std::chars_format::fixed, 1);
    return std::string(digits, result.ptr) + " Hz";
}

// Parses only the front of the text, so "120.0 Hz" gives 120. A leading blank or plus sign makes
// it fail.
bool leadingNumber(const std::string& text, double& value)
{
    const char* begin = text.data();
    const auto result = std::from_chars(begin, begin + text.size(), value, std::chars_format::fixed);
    return result.ec == std::errc() && result.ptr != begin;
}

} // namespace

ParameterController::~ParameterController() = default;

// Does not close the host's gesture: endEdit has to run first, because it needs the parameter that
// is released here.
void ParameterController::unbind()
{
    parameter.reset();
    mode = Unbound;
    touchTime = 0;
    pickupState = Undetermined;
    lastValue = FLT_MAX;
    clearSteps();
    // A gesture left open here would make the next binding skip its begin and
    // end one that was never begun.
    editing = false;
}

IHostParameter* ParameterController::boundParameter() const
{
    return parameter.get();
}

void ParameterController::bind(FUnknown* object, int newMode, int newPickupState)
{
    FUnknownPtr<IHostParameter> asked(object);
    // An object that is no host parameter leaves an earlier binding in place.
    if (asked) {
        // Keep the caller's reference; the holder gives back the one its query added.
        parameter = FUnknownPtr<IHostParameter>::adopt(asked.get());
    }
    // Unbound as the requested mode means that the parameter's own kind decides: kind 2 gives
    // Relative, and a kind outside 0 to 2 leaves the mode as it was.
    if (newMode != Unbound) {
        mode = uint8_t(newMode);
    } else if (object && parameter) {
        const int32_t kind = parameter->getKind();
        if (kind >= 0 && kind <= 2)
            mode = uint8_t(kind);
    }
    pickupState = uint8_t(newPickupState);
}

bool ParameterController::isBound() const
{
    return parameter.get() != nullptr;
}

int ParameterController::getMode() const
{
    return mode;
}

void ParameterController::setPickupState(int state)
{
    pickupState = uint8_t(state);
}

int ParameterController::getPickupState() const
{
    return pickupState;
}

bool ParameterController::addParameterDependent(IHostContext* host, IDependent* dependent)
{
    if (!parameter)
        return false;
    FUnknownPtr<IUpdateHandler> updates = FUnknownPtr<IUpdateHandler>::fromService(host);
    return updates && updates->addDependent(parameter.get(), dependent) == kResultOk;
}

bool ParameterController::removeParameterDependent(IHostContext* host, IDependent* dependent)
{
    if (!parameter)
        return false;
    FUnknownPtr<IUpdateHandler> updates = FUnknownPtr<IUpdateHandler>::fromService(host);
    return updates && updates->removeDependent(parameter.get(), dependent) == kResultOk;
}

void ParameterController::addStep(int amount)
{
    if (!parameter)
        return;
    steps.push_back(amount);
    hasPendingSteps = true;
}

bool ParameterController::hasPending() const
{
    return hasPendingSteps;
}

bool ParameterController::readValue(double& value, bool normalised) const
{
    if (!parameter)
        return false;
    value = normalised ? parameter->getNormalized() : parameter->getValue();
    return true;
}

void ParameterController::writeValue(double value, bool normalised)
{
    if (!parameter)
        return;
    if (normalised)
        parameter->setNormalized(value, 1);
    else
        parameter->setValue(value, 1);
}

float ParameterController::getLastValue() const
{
    return lastValue;
}

bool ParameterController::isValueUnchanged() const
{
    // Compared as float because lastValue is one; against the double, a value such as 0.1 would
    // count as changed through rounding alone.
    return parameter && float(parameter->getValue()) == lastValue;
}

bool ParameterController::isCaught() const
{
    return pickupState == Caught || pickupState == NoPickup;
}

bool ParameterController::applyPendingSteps(IHostContext* host, bool beginGesture, int curve)
{
    if (steps.empty())
        return false;
    // Absolute mode opens its gesture later, in applyAbsolute, so that a knob which has not yet
    // caught the value opens none.
    if (beginGesture && mode != Absolute)
        beginEdit(host);
    if (mode == Relative)
        applyRelativeSteps(curve);
    else if (mode == Absolute)
        applyAbsolute(host, beginGesture);
    return true;
}

void ParameterController::beginEdit(IHostContext* host)
{
    if (!host || !parameter)
        return;
    // The host is told once per gesture, but the time is stamped on every call, so continued
    // turning keeps postponing the expiry.
    if (!editing) {
        parameter->setEditing(1);
        editing = true;
    }
    hostTime(host, touchTime);
}

bool ParameterController::isEditing() const
{
    return editing;
}

bool ParameterController::isTouchExpired(IHostContext* host, int milliseconds) const
{
    // A touchTime of 0 stands for no stamped gesture, which never expires.
    if (!host || milliseconds < 0 || !parameter || touchTime == 0 || !editing)
        return false;
    int32_t now = 0;
    if (!hostTime(host, now))
        return false;
    // The host's clock wraps; a negative difference counts as expired.
    const int32_t elapsed = int32_t(uint32_t(now) - uint32_t(touchTime));
    // The unsigned subtraction stays right across the wrap: a touch at 2147483600 checked at
    // -2147483600 gives 96.
    return elapsed >= milliseconds || elapsed < 0;
}

bool ParameterController::endEditWhenIdle(IHostContext* host, int milliseconds)
{
    if (milliseconds < 0 || !isTouchExpired(host, milliseconds))
        return false;
    return endEdit();
}

bool ParameterController::endEdit()
{
    // False tells the caller that no gesture was closed; ParameterController2 then keeps its
    // multiplier.
    if (!parameter || touchTime == 0 || !editing)
        return false;
    parameter->setEditing(0);
    editing = false;
    // Write the final value once more, now outside the gesture.
    parameter->setNormalized(parameter->getNormalized(), 1);
    touchTime = 0;
    return true;
}

// A change of direction discards what was summed before it, so a knob turned back reacts at once:
// 3, 2, -1, -4 gives -5, not 0. Amounts beyond 127 either way are skipped.
int ParameterController::sumOfSteps() const
{
    if (steps.empty())
        return 0;
    bool upwards = steps.front() > 0;
    int sum = 0;
    for (int32_t amount : steps) {
        if (amount < -kTopPosition || amount > kTopPosition)
            continue;
        if ((amount > 0) == upwards) {
            sum += amount;
        } else {
            upwards = amount > 0;
            sum = amount;
        }
    }
    return sum;
}

void ParameterController::clearSteps()
{
    steps.clear();
    hasPendingSteps = false;
}

// With curve 1 and a range of 100, a sum of 1 uses divisor 1024 and gives about 0.098, while a sum
// of 5 uses divisor 128 and gives about 3.9, so faster turns gain more than their count. A result
// of 0 means no change.
float ParameterController::stepSize(int sum, int curve) const
{
    if (!parameter || sum == 0 || mode != Relative || curve < 0 || curve >= kCurveCount)
        return 0;
    const float range = float(parameter->getMaximum() - parameter->getMinimum());
    if (range > 1) {
        const float divisor = kCurveDivisors[curve][speedColumn(std::abs(sum))];
        float step = divisor == 1 ? float(sum) : range / divisor * float(sum);
        // Kind 1 moves by at least one whole unit; the 0.098 of a slow detent becomes 1.
        if (parameter->getKind() == 1 && step > -1 && step < 1)
            step = sum > 0 ? 1.0f : -1.0f;
        return step;
    }
    // A range of exactly 1 has only a full step, whatever the speed.
    if (range == 1)
        return sum > 0 ? 1.0f : -1.0f;
    return 0;
}

bool ParameterController::hasDefault(double& value) const
{
    return parameter && parameter->getDefault(&value) != 0;
}

bool ParameterController::applyFrequencyFineStep(int sum)
{
    std::string text = HostText::toNarrow(HostText::valueText(parameter.get()));
    HostText::trimBlanks(text, true);
    double hertz = 0;
    // The text must match the rebuilt form exactly, so another unit or another number of decimals
    // falls back to the ordinary step. The negated comparison also turns away a NaN.
    if (!leadingNumber(text, hertz) || !(hertz < kFineFrequencyLimit) || text != formatFrequency(hertz))
        return false;
    // One tenth per call, whatever the sum: "99.9 Hz" turned up by 1 or by 3 becomes "100.0 Hz".
    hertz += sum > 0 ? kFineFrequencyStep : -kFineFrequencyStep;
    const std::u16string stepped = HostText::toWide(formatFrequency(hertz).c_str());
    parameter->setValueFromText(stepped.c_str(), 1);
    return true;
}

void ParameterController::applyStep(int sum, int curve)
{
    // Relies on the order of PickupState: Caught and NoPickup pass, the three lower states do not.
    if (!parameter || mode != Relative || pickupState < Caught || curve < 0 || curve >= kCurveCount || sum == 0)
        return;
    if (curve == 5 && std::abs(sum) < 4 && applyFrequencyFineStep(sum))
        return;
    const float delta = stepSize(sum, curve);
    // The size of a single detent, used below as the width of the catch zone around the default.
    const float unit = stepSize(1, curve);
    if (delta == 0)
        return;
    const double minimum = parameter->getMinimum();
    const double maximum = parameter->getMaximum();
    double value = parameter->getValue() + delta;
    if (value > maximum)
        value = maximum;
    else if (value < minimum)
        value = minimum;
    double defaultValue = 0;
    // Lands exactly on the default when the result is less than half a detent away. With a unit of
    // 0.098 and a default of 50, 49.97 becomes 50. A single detent moves a full unit and so still
    // leaves the default.
    if (hasDefault(defaultValue) && defaultValue - unit / 2 < value && value < defaultValue + unit / 2)
        value = defaultValue;
    parameter->setValue(value, 1);
    // Read back from the parameter, so that isValueUnchanged compares with what it really holds.
    lastValue = float(parameter->getValue());
}

void ParameterController::applyRelativeSteps(int curve)
{
    if (!parameter || mode != Relative || pickupState < Caught || curve >= kCurveCount)
        return;
    const int sum = sumOfSteps();
    clearSteps();
    applyStep(sum, curve);
}

// A list of at most eleven entries spreads its entries evenly over the knob's
// positions. A range whose last index lies below its first is no such list.
bool ParameterController::isShortList(int& entries, int& currentEntry) const
{
    if (!parameter)
        return false;
    const int32_t first = parameter->getFirstListIndex();
    const int32_t last = parameter->getLastListIndex();
    // Widened before subtracting, since extreme indexes would overflow 32 bits. Indexes 0 to 10
    // still pass, as eleven entries.
    if (last < first || int64_t(last) - first >= kShortListSpan)
        return false;
    entries = last - first + 1;
    currentEntry = parameter->getCurrentListIndex() - first;
    return true;
}

namespace {

// The first rest entries are one position wider, so that the end of the last entry falls on 127.
// Four entries have width 31 and rest 3 and start at 0, 32, 64 and 96. The count must be from 1 to
// 11, as isShortList ensures; above 127 the width would be 0 and the remainder a division by zero.
int entryStart(int entry, int entries)
{
    const int width = kTopPosition / entries;
    const int rest = kTopPosition % width;
    return width * entry + std::min(entry, rest);
}

int entryAtPosition(int position, int entries)
{
    // The top position lies outside the half-open span of the last entry and needs its own case.
    if (position >= kTopPosition)
        return entries - 1;
    for (int entry = 0; entry < entries; ++entry) {
        if (position >= entryStart(entry, entries) && position < entryStart(entry + 1, entries))
            return entry;
    }
    return entries - 1;
}

} // namespace

bool ParameterController::valueForPosition(int position, double& value) const
{
    if (!parameter || position < 0 || position > kTopPosition)
        return false;
    const double minimum = parameter->getMinimum();
    const double maximum = parameter->getMaximum();
    value = minimum + double(position) / kTopPosition * (maximum - minimum);
    value = std::min(std::max(value, minimum), maximum);
    return true;
}

// Only settles pickupState and writes no value. A short list is caught when the position falls on
// its current entry; other parameters are caught within one knob position, and otherwise the side
// on which the knob stands is noted.
void ParameterController::setFromController(int position)
{
    if (position < 0 || position > kTopPosition || !parameter || isCaught())
        return;
    int entries = 0;
    int currentEntry = 0;
    if (isShortList(entries, currentEntry)) {
        if (entryAtPosition(position, entries) == currentEntry)
            pickupState = Caught;
        return;
    }
    double target = 0;
    valueForPosition(position, target);
    const double current = parameter->getValue();
    const double unit = (parameter->getMaximum() - parameter->getMinimum()) / kTopPosition;
    if (std::fabs(target - current) <= unit)
        pickupState = Caught;
    else
        pickupState = target < current ? KnobBelow : KnobAbove;
}

void ParameterController::applyAbsolute(IHostContext* host, bool beginGesture)
{
    // Both ends are read before the queue is cleared. The queue must not be empty here, which
    // applyPendingSteps checks.
    const int firstPosition = steps.front();
    const int lastPosition = steps.back();
    clearSteps();
    if (!parameter || lastPosition < 0 || lastPosition > kTopPosition)
        return;
    double target = 0;
    int entries = 0;
    int currentEntry = 0;
    if (isShortList(entries, currentEntry)) {
        const int entry = entryAtPosition(lastPosition, entries);
        if (!isCaught() && entry == currentEntry)
            pickupState = Caught;
        // A list takes the index itself as its plain value.
        target = parameter->getFirstListIndex() + entry;
    } else {
        valueForPosition(lastPosition, target);
        const double current = parameter->getValue();
        const double unit = (parameter->getMaximum() - parameter->getMinimum()) / kTopPosition;
        // The first queued position fixes the knob's side before the last one is tested, so a fast
        // sweep counts as a crossing: with the value at 60, targets of 50 and then 70 give
        // KnobBelow, then Caught, and 70 is written.
        if (pickupState == Undetermined)
            setFromController(firstPosition);
        if ((pickupState == KnobBelow && target >= current) || (pickupState == KnobAbove && target <= current))
            pickupState = Caught;
        double defaultValue = 0;
        if (isCaught() && hasDefault(defaultValue) && std::fabs(target - defaultValue) < unit / 2)
            target = defaultValue;
    }
    // Until the knob is caught its positions are dropped without a gesture or a write, which keeps
    // the parameter from jumping.
    if (!isCaught())
        return;
    if (beginGesture)
        beginEdit(host);
    parameter->setValue(target, 1);
    lastValue = float(parameter->getValue());
}

void ParameterController2::unbind()
{
    ParameterController::unbind();
    multiplier = 0;
    lastText.clear();
    valueBefore = 0;
}

bool ParameterController2::endEdit()
{
    if (!ParameterController::endEdit())
        return false;
    multiplier = 0;
    return true;
}

// Removes only the held detent at the front; amounts queued behind it stay pending.
void ParameterController2::resetMultiplier()
{
    if (!steps.empty())
        steps.pop_front();
    hasPendingSteps = !steps.empty();
    multiplier = 0;
}

bool ParameterController2::isAtDefault() const
{
    double defaultValue = 0;
    return hasDefault(defaultValue) && parameter->getValue() == defaultValue;
}

void ParameterController2::applyRelativeSteps(int curve)
{
    if (!parameter || mode != Relative || pickupState < Caught || curve >= kCurveCount)
        return;
    const int sum = sumOfSteps();
    clearSteps();
    const int32_t kind = parameter->getKind();
    // Only a single detent on curve 0 or 1 is watched, and not for kinds 0 and 1. Anything else is
    // applied once.
    if (curve >= 2 || std::abs(sum) != 1 || kind == 0 || kind == 1) {
        multiplier = 0;
    } else if (multiplier == 0) {
        // Keep the detent queued while its effect on the display is watched.
        multiplier = 1;
        steps.push_front(sum);
        hasPendingSteps = true;
    }
    if (multiplier > 1) {
        // A turn during a repetition is dropped.
        resetMultiplier();
        return;
    }
    // Both are taken before the write, because onParameterChanged compares with this text and
    // restarts from this value.
    lastText = HostText::valueText(parameter.get());
    valueBefore = float(parameter->getValue());
    applyStep(sum, curve);
    // Repeating from here would carry the parameter past its default.
    if (isAtDefault())
        resetMultiplier();
    // A parameter that already stood at the end of its range cannot move further, so unchanged
    // text there is no reason to repeat.
    if ((sum > 0 && valueBefore == float(parameter->getMaximum()))
        || (sum < 0 && valueBefore == float(parameter->getMinimum())))
        resetMultiplier();
}

void ParameterController2::onParameterChanged(int curve)
{
    if (!parameter || mode != Relative || pickupState < Caught || multiplier <= 0 || steps.empty() || curve > 1)
        return;
    if (multiplier > 16) {
        resetMultiplier();
        return;
    }
    const std::u16string text = HostText::valueText(parameter.get());
    if (text.empty() || text != lastText) {
        resetMultiplier(); // the display moved
        return;
    }
    double normalised = 0;
    // Sixteen detents are the last attempt; after that the text is accepted as it is. This also
    // keeps the doubled value within int8_t.
    if (multiplier >= 16 || !readValue(normalised, true)) {
        resetMultiplier();
        return;
    }
    const int sum = sumOfSteps();
    clearSteps();
    if ((sum > 0 && normalised == 1) || (sum < 0 && normalised == 0)) {
        resetMultiplier();
        return;
    }
    // Amounts queued behind the held detent usually change the sum; the repetition then ends and
    // the new sum is applied as an ordinary step below.
    if (std::abs(sum) == 1) {
        multiplier = int8_t(multiplier * 2);
        steps.push_front(sum);
        hasPendingSteps = true;
    } else {
        multiplier = 0;
    }
    if (multiplier > 1) {
        // Going back first makes each attempt count from the start: from 10 with a detent of 0.1,
        // the attempts after 10.1 reach 10.2, 10.4, 10.8 and 11.6.
        parameter->setValue(valueBefore, 1);
        // The multiplier is tested on each pass because resetMultiplier sets it to 0 to stop the
        // loop at the default.
        for (int repeat = 0; repeat < multiplier && multiplier > 1; ++repeat) {
            applyStep(sum, curve);
            if (isAtDefault())
                resetMultiplier();
        }
        return;
    }
    lastText = text;
    valueBefore = float(parameter->getValue());
    applyStep(sum, curve);
}
