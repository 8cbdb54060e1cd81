/*
 * Turns textual paths and numeric selectors into objects and parameters of the host's tree.
 * findObject lets collectMatches follow a path segment by segment and accepts the result only if
 * it is unique; the mixer and instrument lookups build on it. findMixerParameter translates a
 * selector into a parameter name and asks the channel, one of its children or a sub-object, and
 * lookupMixerParameters repeats that for each request. Objects are handed out as borrowed
 * pointers, while found parameters carry a reference that the receiver must release.
 */
#include "extension/HostLookup.h"

#include "extension/base/FUnknownPtr.h"
#include "extension/host/IHostContext.h"
#include "extension/HostText.h"
#include "extension/base/TextCompare.h"
#include "extension/host/IChannelEQ.h"
#include "extension/host/IHostObject.h"
#include "extension/host/IHostObjectTree.h"
#include "extension/host/IHostParameter.h"

#include <string>

ParameterRequest::ParameterRequest(int32_t selector) : selector(selector) {}



namespace HostLookup {

namespace {

constexpr char kSeparator = '\\';
// An empty segment ends a search, so an empty identifier needs this spelling of its own.
constexpr const char* kBlankSegment = "%BLANK%";
// The host's tree is not expected to be deep; the limit only keeps a broken,
// cyclic tree from exhausting the stack.
constexpr int kMaxDepth = 64;

void collectMatches(IHostContext* host, IHostObject* object, const std::string& path, int depth,
                    std::vector<IHostObject*>& results)
{
    if (depth > kMaxDepth)
        return;
    std::string rest = path;
    // One leading separator is dropped at each level, so a path may start with one, and a doubled
    // separator between two segments counts as one.
    if (!rest.empty() && rest.front() == kSeparator)
        rest.erase(0, 1);
    // For "VST Mixer\VST Instruments" the segment is "VST Mixer", rest becomes "VST Instruments"
    // and last is false; the next level finds no separator and collects its matches.
    const std::size_t separator = rest.find(kSeparator);
    std::string segment = rest.substr(0, separator);
    const bool last = separator == std::string::npos;
    rest = last ? std::string() : rest.substr(separator + 1);
    // Reached by an empty path and by a trailing separator, so "Mixer\" matches nothing rather
    // than the mixer.
    if (segment.empty())
        return;
    if (segment == kBlankSegment)
        segment.clear();

    // The walk does not stop at a match: siblings with the same identifier are all followed,
    // because findObject has to notice that a path is ambiguous.
    auto visit = [&](IHostObject* candidate) {
        if (!candidate || !equalsText(candidate->getIdentifier(), segment.c_str(), false))
            return;
        if (last)
            results.push_back(candidate);
        else
            collectMatches(host, candidate, rest, depth + 1, results);
    };

    // The host's top level is searched only when the caller gave no object. Recursive calls pass a
    // matched candidate, which is never null, so they stay on this branch.
    if (object) {
        const int32_t count = object->getChildCount();
        for (int32_t i = 0; i < count; ++i)
            visit(object->getChild(i));
        return;
    }
    FUnknownPtr<IHostObjectTree> tree = FUnknownPtr<IHostObjectTree>::fromService(host);
    if (!tree)
        return;
    const int32_t count = tree->getChildCount();
    for (int32_t i = 0; i < count; ++i)
        visit(tree->getChild(i));
}

bool hasIdentifier(IHostObject* object, const char* identifier)
{
    return object && equalsText(object->getIdentifier(), identifier, false);
}

std::u16string titleOf(IHostObject* object, int32_t identifier)
{
    if (!object)
        return {};
    const char16_t* title = object->getParameterTitle(identifier);
    return title ? std::u16string(title) : std::u16string();
}

// Depth first, the object's own parameters before its children's.
IHostParameter* searchIdentifier(IHostObject* object, int32_t identifier, int depth, std::u16string& title)
{
    if (!object || depth > kMaxDepth)
        return nullptr;
    const int32_t parameterCount = object->getParameterCount();
    for (int32_t i = 0; i < parameterCount; ++i) {
        if (object->getParameterIdentifier(i) != identifier)
            continue;
        // getParameterIdentifier takes an index, but getParameter takes the identifier. If the
        // host lists the identifier yet returns no parameter, the search simply goes on.
        if (IHostParameter* found = object->getParameter(identifier)) {
            title = titleOf(object, identifier);
            return found;
        }
    }
    const int32_t childCount = object->getChildCount();
    for (int32_t i = 0; i < childCount; ++i) {
        // title is written only on a hit, so branches that fail leave it untouched.
        if (IHostParameter* found = searchIdentifier(object->getChild(i), identifier, depth + 1, title))
            return found;
    }
    return nullptr;
}

IHostParameter* firstChildParameter(IHostObject* channel, const char* name)
{
    const int32_t count = channel->getChildCount();
    for (int32_t i = 0; i < count; ++i) {
        IHostObject* child = channel->getChild(i);
        if (!child)
            continue;
        // The first child in tree order that knows the name wins; the remaining children are not
        // asked.
        if (IHostParameter* found = child->findParameter(name))
            return found;
    }
    return nullptr;
}

std::u16string ownerTitle(IHostParameter* parameter)
{
    if (!parameter)
        return {};
    return titleOf(ownerObject(parameter), parameter->getIdentifier());
}

IHostObject* equaliserOf(IHostObject* channel)
{
    // The channel's own equaliser interface is tried first; the search by path covers channels
    // that lack the interface or return no object from it.
    FUnknownPtr<IChannelEQ> eq(channel);
    if (eq) {
        if (IHostObject* object = eq->getEQ("Channel EQ"))
            return object;
    }
    return findObject(nullptr, channel, "EQ");
}

const char* eqParameterPattern(int32_t selector)
{
    static const char* const patterns[] = {"band%d:on", "band%d:type", "band%d:gain", "band%d:freq", "band%d:q"};
    // Selectors come in groups of four bands: 4123 gives (4123 - 4119) / 4 = 1, the "type"
    // pattern. Only 4119 to 4138 stay inside the array, a range findMixerParameter checks before
    // calling.
    return patterns[(selector - kFirstEQBandOn) / 4];
}

std::string numbered(const char* pattern, int number)
{
    std::string name = pattern;
    // The pattern must contain "%d"; without it, at would be npos and replace would throw.
    const std::size_t at = name.find("%d");
    name.replace(at, 2, std::to_string(number));
    return name;
}

} // namespace

IHostObject* findObject(IHostContext* host, IHostObject* object, const char* path)
{
    if (!path || (!object && !host))
        return nullptr;
    std::vector<IHostObject*> results;
    collectMatches(host, object, path, 0, results);
    // Several matches count as a failure, so that a caller never works on an arbitrary one of
    // them.
    return results.size() == 1 ? results.front() : nullptr;
}

IHostObject* ownerObject(IHostParameter* parameter)
{
    if (!parameter)
        return nullptr;
    FUnknownPtr<IHostParameter> asked(parameter);
    if (!asked)
        return nullptr;
    FUnknownPtr<IHostObject> owner(asked->getOwner());
    // The owner lives as long as its parameter; it is handed out without a reference.
    return owner.get();
}

bool isSynthObject(IHostObject* object)
{
    return hasIdentifier(object, "Synth");
}

bool isMidiChannel(IHostObject* object)
{
    return hasIdentifier(object, "MidiChannel");
}

bool isAudioChannel(IHostObject* object)
{
    return hasIdentifier(object, "AudioChannel");
}

IHostObject* findInstrumentSlot(IHostContext* host, IHostParameter* midiOutputParameter)
{
    if (!midiOutputParameter)
        return nullptr;
    const std::u16string output = HostText::valueText(midiOutputParameter);
    if (output.empty())
        return nullptr;
    // "<slot number> - <instrument name>", the number one to three characters.
    const std::size_t dash = output.find(u'-');
    // The blank before the dash is counted too: "3 - Piano" has its dash at index 2 and "128 -
    // Piano" at index 4, the two ends of the accepted range.
    if (dash < 2 || dash > 4)
        return nullptr;
    const int32_t number = parseInteger(output.substr(0, dash).c_str(), false);
    if (number < 1)
        return nullptr;
    std::u16string name = output.substr(dash + 1);
    // Only leading blanks go, since blanks inside the name are needed for the comparison with the
    // display name.
    HostText::trimBlanks(name, true);

    IHostObject* rack = findObject(host, nullptr, "VST Mixer\\VST Instruments");
    // Slot numbers start at 1 and children at 0, so slot 3 is child 2 and is refused when the rack
    // has only two children.
    if (!rack || number - 1 >= rack->getChildCount())
        return nullptr;
    // The instrument is the slot's single child with an empty identifier. Its display name is
    // checked against the output text as well, so a matching slot number alone is not enough.
    IHostObject* instrument = findObject(host, rack->getChild(number - 1), "%BLANK%");
    if (!instrument || !containsWide(name.c_str(), instrument->getDisplayName(), false))
        return nullptr;
    return instrument;
}

IHostParameter* findParameterById(IHostObject* object, int32_t identifier, std::u16string* title)
{
    std::u16string foundTitle;
    IHostParameter* found = searchIdentifier(object, identifier, 0, foundTitle);
    if (found && title)
        *title = foundTitle;
    return found;
}

IHostParameter* findMixerParameter(IHostObject* channel, int32_t selector, std::u16string* title)
{
    if (!channel)
        return nullptr;
    IHostParameter* found = nullptr;
    std::u16string foundTitle;
    const bool midi = isMidiChannel(channel);

    if (selector == kVolume || selector == kChannelName) {
        found = channel->findParameter(selector == kVolume ? "volume" : "name");
        if (found)
            foundTitle = titleOf(channel, found->getIdentifier());
    } else if (selector == kPan || selector == kPanRight || selector == kStereoPanType) {
        // A MIDI channel holds "pan" itself and has no right pan or pan type here, so those two
        // selectors give null. For other channels the parameter belongs to a child, which is why
        // the title is read through the parameter's owner.
        if (selector == kPan && midi)
            found = channel->findParameter("pan");
        else if (!midi)
            found = firstChildParameter(channel, selector == kPan      ? "panX"
                                                 : selector == kPanRight ? "panX2"
                                                                         : "stereoPanType");
        foundTitle = ownerTitle(found);
    } else if (selector >= kFirstQuickControl && selector < kChannelName) {
        // Selector 6 becomes "QuickControl3" (6 - 4 + 1) and selector 13 becomes "QDestination2"
        // (13 - 12 + 1).
        const bool destination = selector >= kFirstDestination;
        const std::string name = destination ? numbered("QDestination%d", selector - kFirstDestination + 1)
                                             : numbered("QuickControl%d", selector - kFirstQuickControl + 1);
        if (IHostObject* quickControls = findObject(nullptr, channel, "Quick Controls")) {
            found = quickControls->findParameter(name.c_str());
            // The title is the parameter's name, not a title from the host. It is set even when
            // nothing was found, but the test at the end then discards it.
            foundTitle = HostText::toWide(name.c_str());
        }
    } else if (selector >= kFirstEQBandOn && selector <= kLastEQSelector) {
        if (IHostObject* equaliser = equaliserOf(channel)) {
            // The remainder picks the band and the quotient the pattern: 4138 is 19 past the
            // first, so 19 % 4 + 1 = 4 and 19 / 4 = 4 give "band4:q".
            const int band = (selector - kFirstEQBandOn) % 4 + 1;
            found = equaliser->findParameter(numbered(eqParameterPattern(selector), band).c_str());
            if (found)
                foundTitle = titleOf(equaliser, found->getIdentifier());
        }
    }
    if (found && title)
        *title = foundTitle;
    return found;
}

bool lookupMixerParameters(IHostObject* channel, std::vector<ParameterRequest>* requests)
{
    if (!channel || !requests)
        return false;
    for (ParameterRequest& request : *requests) {
        std::u16string title;
        IHostParameter* found = findMixerParameter(channel, request.selector, &title);
        // adopt takes over the reference that came with the parameter instead of adding one. A
        // failed lookup stores null and an empty title, so a reused vector keeps no earlier
        // results.
        request.parameter = FUnknownPtr<IHostParameter>::adopt(found);
        request.title = found ? title : std::u16string();
    }
    return true;
}

} // namespace HostLookup
