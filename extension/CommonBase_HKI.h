#pragma once

#include "extension/ExtensionThread.h"
#include "extension/IReceiver.h"
#include "extension/MixerMonitor.h"
#include "extension/ParameterController.h"
#include "extension/ZSelectedNotification.h"
#include "extension/base/FLock.h"
#include "extension/base/RefCountedObject.h"
#include "extension/host/IPluginBase.h"
#include "extension/host/IDependent.h"
#include "extension/host/ServiceHandlers.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

struct IHostContext;
struct IHostObject;
struct IHostParameter;
struct IHostTrack;

// The device-independent part of the module's service: the single object the
// host creates to keep the keyboard's knobs bound to whatever the user has
// selected. Every host-object job runs in onIdle on the host's user-interface
// thread; every other entry point only records a flag or queues a message.
// The keyboard's protocol is left to the derived class.
//
// Two threads enter: the host's thread (everything) and the receiving
// queue's worker (receive only). Locks are always taken in this order:
// receiving queue, then m_lock, then an outgoing queue.
class CommonBase_HKI : public RefCountedObject<CommonBase_HKI, IPluginBase, IIdleHandler, IProjectNotification,
                                               IActionHandler, IDependent>,
                       public IReceiver,
                       public ZSelectedNotification {
public:
    static constexpr int kKnobCount = 8;
    // Knob assignment modes as the keyboard sends them.
    enum KnobMode : uint8_t { InstrumentParameter = 0, MixerParameter = 1, NoAssignment = 2 };

    // One knob: its binding, and what the keyboard shows for it.
    struct KnobRecord {
        ParameterController2 controller;
        // A quick-control knob's destination parameter, with one reference.
        FUnknownPtr<IHostParameter> quickControlDestination;
        std::string name;
        // The knob whose controller and name this knob shows.
        uint8_t owner = 0;
    };

    CommonBase_HKI();
    CommonBase_HKI(const CommonBase_HKI&) = delete;
    CommonBase_HKI& operator=(const CommonBase_HKI&) = delete;


    // IPluginBase
    tresult QZ_HOSTCALL initialize(FUnknown* context) override;
    tresult QZ_HOSTCALL terminate() override;

    // IIdleHandler: at most one kind of work per call.
    void QZ_HOSTCALL onIdle() override;

    // IProjectNotification
    void QZ_HOSTCALL onProjectActivated(FUnknown* project) override;
    void QZ_HOSTCALL onProjectRemoved(FUnknown* project) override;
    void QZ_HOSTCALL onProjectNotice(FUnknown* project) override;
    void QZ_HOSTCALL onProjectDeactivated(FUnknown* project) override;
    tresult QZ_HOSTCALL onProjectQuery(FUnknown* project) override;

    // IActionHandler: the module's own host command.
    tresult QZ_HOSTCALL handleAction(const char* category, const char* command, bool checkOnly) override;

    // IDependent: change messages of watched host objects.
    void QZ_HOSTCALL update(FUnknown* changedObject, int32_t message) override;

    // IReceiver, on the receiving queue's worker: the service takes the buffer.
    void receive(uint8_t* buffer) override;

    // The keyboard's protocol.
    virtual void processMessage(const uint8_t* message) = 0;
    virtual bool isHostSupported(FUnknown* context) = 0;
    virtual void registerActions() = 0;
    virtual void unregisterActions() = 0;
    virtual void sendKnobNames() = 0;
    virtual void sendKnobValues() = 0;
    virtual void sendKnobName(int knob) = 0;
    virtual void sendKnobValue(int knob) = 0;
    virtual void sendTrackName(const std::string& name) = 0;
    virtual void sendInstrumentNumber() = 0;

    virtual void startReceiver();
    virtual void stopReceiver();
    virtual void resetSelection();

    // Knob turns and assignments from the keyboard.
    virtual void onKnobValue(const uint8_t* message);
    virtual void onAssignments(const uint8_t* message);
    virtual int parseAssignment(const uint8_t* message, int position, int knob);
    virtual void applyAssignments();
    virtual void bindKnob(int knob, bool relative);
    virtual void bindQuickControl(int knob, int mode, int pickupState);
    virtual void connectKnob(int knob);
    virtual std::string quickControlName(int index, IHostParameter* destination);
    virtual void clearBindings(int level, bool endEdits);
    virtual void clearKnob(int knob, bool endEdit);

    // Following the host's selection.
    void onChannelDeselected(IHostObject* channel) override;
    void onTrackDeselected(IHostTrack* track) override;
    void onTrackSelected(IHostTrack* track) override;
    void onChannelSelected(IHostObject* channel) override;
    virtual bool isSelectionCurrent();
    virtual bool attachMixer();
    virtual void onSelectionChanged();
    virtual void refreshSelection();

    const KnobRecord& knob(int index) const { return m_knobs[index]; }
    bool isReceiverRunning() const { return m_receiverThread != nullptr; }
    // How long terminate and the last release wait for the receiver to end.
    void setStopTimeout(int32_t milliseconds) { m_stopTimeoutMs = milliseconds; }

protected:
    virtual ~CommonBase_HKI();

    IHostContext* host() const;
    // Runs the oldest received messages through processMessage; true when
    // there were any.
    bool processReceived();
    void applyKnobHousekeeping();

    // Data the keyboard's protocol reads and writes.
    KnobRecord m_knobs[kKnobCount];
    uint8_t m_knobMode[kKnobCount];
    int32_t m_knobNumber[kKnobCount] = {};
    IHostObject* m_channel = nullptr;
    IHostObject* m_instrumentObject = nullptr;
    bool m_valueChanged = false;
    bool m_valuesRequested = false;
    bool m_noSelectionSent = false;

private:
    // Whether project is the one the host holds active.
    bool isActiveProject(FUnknown* project) const;
    IHostObject* lookupInstrument() const;
    std::string trackDisplayName() const;
    void watch(FUnknown* object, bool add);
    void releaseWatched(FUnknownPtr<IHostParameter>& parameter);
    void onKnobObjectChanged(FUnknown* changed);
    void refreshProgramNames();

    MixerMonitor m_mixerMonitor;
    // Watched host objects; the parameters carry one reference each.
    IHostObject* m_slotObject = nullptr;
    // Watched parameters, each with one reference.
    FUnknownPtr<IHostParameter> m_programParameter;
    FUnknownPtr<IHostParameter> m_midiOutputParameter;
    FUnknownPtr<IHostParameter> m_writeEnableParameter;
    IHostObject* m_previousChannel = nullptr;
    IHostTrack* m_selectedTrack = nullptr;

private:
    friend class RefCountedObject<CommonBase_HKI, IPluginBase, IIdleHandler, IProjectNotification, IActionHandler,
                                  IDependent>;
    // The five host interfaces above.
    void* interfaceFor(const TUID iid);
    // The last release stops the receiver and frees the service, unless a
    // receiver that would not stop was let go still holding it.
    void lastRelease();

    ExtensionThread* m_receiverThread = nullptr;
    int32_t m_stopTimeoutMs = ExtensionThread::kStopTimeoutMs;
    // Set when the receiver did not end in time and was let go: it may still
    // call receive, so the service is never freed under it.
    bool m_receiverLetGo = false;
    bool m_startPending = true;
    bool m_attachPending = false;
    bool m_channelUpdatePending = false;
    bool m_selectionChanged = false;
    FLock m_lock{"CommonBase_HKI"};
    // Guarded by m_lock: messages waiting for the next idle call, owned here.
    std::deque<uint8_t*> m_received;
    bool m_messagesPending = false;
};
