#pragma once

#include "extension/base/FUnknownPtr.h"
#include "extension/host/IHostParameter.h"

#include <cfloat>
#include <cstdint>
#include <deque>
#include <string>

struct FUnknown;
struct IHostContext;
struct IDependent;
struct IHostParameter;

// Binds one knob to one host parameter. The keyboard's knobs are endless
// encoders that report relative amounts; the controller queues them, turns
// their sum into a speed-dependent change of the parameter, wraps the changes
// in the host's edit gesture and closes the gesture once the knob rests.
// Everything runs on the host's thread.
class ParameterController {
public:
    // Modes: 2 relative, 3 absolute (controller position), 4 not bound yet;
    // 0 and 1 (host kinds taken over by bind with mode 4) apply no steps.
    enum Mode : uint8_t { Relative = 2, Absolute = 3, Unbound = 4 };
    // Pick-up states for absolute positions.
    enum PickupState : uint8_t { Undetermined = 0, KnobBelow = 1, KnobAbove = 2, Caught = 3, NoPickup = 4 };
    // Curves 0..6 are defined; the service always passes 1.
    static constexpr int kCurveCount = 7;

    ParameterController() = default;
    virtual ~ParameterController();
    ParameterController(const ParameterController&) = delete;
    ParameterController& operator=(const ParameterController&) = delete;

    virtual void unbind();
    virtual IHostParameter* boundParameter() const;
    // Takes over the caller's reference on object when it is a host parameter.
    virtual void bind(FUnknown* object, int mode, int pickupState);
    virtual bool isBound() const;
    virtual int getMode() const;
    virtual void setPickupState(int state);
    virtual int getPickupState() const;
    virtual bool addParameterDependent(IHostContext* host, IDependent* dependent);
    virtual bool removeParameterDependent(IHostContext* host, IDependent* dependent);
    virtual void addStep(int amount);
    virtual bool hasPending() const;
    virtual bool readValue(double& value, bool normalised) const;
    virtual void writeValue(double value, bool normalised);
    virtual float getLastValue() const;
    virtual bool isValueUnchanged() const;
    virtual void setFromController(int position);
    virtual bool isCaught() const;
    virtual bool applyPendingSteps(IHostContext* host, bool beginEdit, int curve);
    virtual bool endEditWhenIdle(IHostContext* host, int milliseconds);
    virtual void beginEdit(IHostContext* host);
    virtual bool isEditing() const;
    virtual bool isTouchExpired(IHostContext* host, int milliseconds) const;
    virtual bool endEdit();
    virtual void applyRelativeSteps(int curve);

    // Exposed for the step tables: the plain-unit change for a step sum.
    float stepSize(int sum, int curve) const;
    // The sum of the last run of same-direction amounts in the queue.
    int sumOfSteps() const;

protected:
    void clearSteps();
    void applyStep(int sum, int curve);
    bool hasDefault(double& value) const;

    // The bound parameter, with one reference.
    FUnknownPtr<IHostParameter> parameter;
    uint8_t mode = Unbound;
    int32_t touchTime = 0;
    std::deque<int32_t> steps;
    uint8_t pickupState = Undetermined;
    float lastValue = FLT_MAX;
    bool hasPendingSteps = false;
    bool editing = false;

private:
    bool applyFrequencyFineStep(int sum);
    void applyAbsolute(IHostContext* host, bool beginEdit);
    bool isShortList(int& entries, int& currentEntry) const;
    bool valueForPosition(int position, double& value) const;
};

// Adds stuck-value detection: when a single detent does not change the
// parameter's displayed text, the step is repeated with a doubling multiplier
// (2, 4, 8, 16) from the value before the detent until the display moves.
class ParameterController2 : public ParameterController {
public:
    void unbind() override;
    bool endEdit() override;
    void applyRelativeSteps(int curve) override;
    // Called when the host reports a change of the bound parameter.
    virtual void onParameterChanged(int curve);

    int getMultiplier() const { return multiplier; }

private:
    void resetMultiplier();
    bool isAtDefault() const;

    int8_t multiplier = 0;
    std::u16string lastText;
    float valueBefore = 0;
};
