#pragma once

#include "extension/base/FUnknownPtr.h"
#include "extension/host/IHostParameter.h"

#include <cstdint>
#include <string>
#include <vector>

struct IHostContext;
struct IHostObject;
struct IHostParameter;

// One wanted parameter of a mixer lookup. The found parameter carries the
// reference the host returned; the request releases it unless taken.
struct ParameterRequest {
    explicit ParameterRequest(int32_t selector);

    // Hands the parameter and its reference to the caller.
    IHostParameter* take() { return parameter.take(); }

    int32_t selector;
    // The parameter found, with one reference.
    FUnknownPtr<IHostParameter> parameter;
    std::u16string title;
};

// Lookups in the host's object tree: the mixer, its channels, the instrument
// rack and the instruments. Missing objects, interfaces or children give null.
namespace HostLookup {

// What a mixer lookup can ask for besides instrument parameter identifiers.
enum MixerSelector : int32_t {
    kVolume = 0,
    kPan = 1,
    kPanRight = 2,
    kStereoPanType = 3,
    kFirstQuickControl = 4,   // 4..11: quick control 1..8
    kFirstDestination = 12,   // 12..19: the destination of quick control 1..8
    kChannelName = 20,
    kFirstEQSelector = 4099,  // 4099..4118 name no parameter
    kFirstEQBandOn = 4119,    // on, type, gain, freq, q: four bands each
    kLastEQSelector = 4138,
};

// The single object at path ("\"-separated identifiers, "%BLANK%" for the empty
// one) below object, or below the host's top level when object is null. Paths
// that match no object or several give null.
IHostObject* findObject(IHostContext* host, IHostObject* object, const char* path);

// The parameter's owner object, without a reference.
IHostObject* ownerObject(IHostParameter* parameter);

bool isSynthObject(IHostObject* object);
bool isMidiChannel(IHostObject* object);
bool isAudioChannel(IHostObject* object);

// The instrument a MIDI channel plays: its output parameter names the rack
// slot as "<number> - <instrument name>".
IHostObject* findInstrumentSlot(IHostContext* host, IHostParameter* midiOutputParameter);

// The first parameter with the identifier, searching the object before its
// children, depth first. With a reference; title receives its title.
IHostParameter* findParameterById(IHostObject* object, int32_t identifier, std::u16string* title);

// One mixer selector of a channel. With a reference; title receives its title.
IHostParameter* findMixerParameter(IHostObject* channel, int32_t selector, std::u16string* title);

// Fills every request; false only for a null channel or vector.
bool lookupMixerParameters(IHostObject* channel, std::vector<ParameterRequest>* requests);

} // namespace HostLookup
