#pragma once

#include "extension/base/FUnknownPtr.h"
#include "extension/host/IHostParameter.h"

struct FUnknown;
struct IDependent;
struct IHostContext;
struct IHostObject;
struct IHostParameter;

// The host's mixer and its "selected" parameter, watched for changes so that
// the service hears when the user selects another channel.
class MixerMonitor {
public:
    static constexpr const char* kMixerName = "Mixer";
    static constexpr const char* kSelectedParameter = "selected";

    virtual ~MixerMonitor();

    // The host's "Mixer" object (first match), or null.
    static IHostObject* findMixer(IHostContext* host);

    // True when the mixer and its "selected" parameter were found.
    bool attach(IDependent* dependent, IHostContext* host);
    void watchMixer();
    void watchSelected();
    void unwatchMixer();
    void unwatchSelected();
    void detach();

    bool isMixerChild(IHostObject* object) const;
    bool hasMixer() const { return mixer != nullptr; }

private:
    void watch(FUnknown* object, bool add);

    IHostContext* host = nullptr;
    IDependent* dependent = nullptr;
    IHostObject* mixer = nullptr;
    // Watched while attached, with one reference.
    FUnknownPtr<IHostParameter> selectedParameter;
};
