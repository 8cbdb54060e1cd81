/*
 * Follows which track and mixer channel the host has selected and turns differences into
 * callbacks. checkSelection is the cheap path: it walks trackPath to the stored track and starts a
 * search only when that fails, while onObjectChanged goes straight to the search. findSelection
 * collects the new track and channel first, then compares them with currentTrack and
 * currentChannel.
 */
#include "extension/ZSelectedNotification.h"

#include "extension/base/FUnknownPtr.h"
#include "extension/host/IHostContext.h"
#include "extension/MixerMonitor.h"
#include "extension/host/IHostItem.h"
#include "extension/host/IHostList.h"
#include "extension/host/IHostNode.h"
#include "extension/host/IHostObject.h"
#include "extension/host/IHostParameter.h"
#include "extension/host/IHostTrack.h"
#include "extension/host/IParameterIdentity.h"
#include "extension/host/IProjectService.h"

namespace {

// The track kind of node 1 of an item collection that can hold the selection.
constexpr int32_t kSelectableItems = 1;
constexpr int32_t kChanged = 1;

bool isSelectedNode(FUnknown* object)
{
    auto node = FUnknownPtr<IHostNode>(object);
    return node && node->isSelected();
}

// Whether the track's items hold one that carries the selection.
bool hasSelectedItem(IHostTrack* track)
{
    IHostItemCollection* collection = track->getItemCollection();
    if (!collection || collection->getKind() != kSelectableItems)
        return false;
    IHostList* items = collection->getItems();
    if (!items)
        return false;
    bool found = false;
    for (int32_t i = 0, n = items->getCount(); i < n && !found; ++i) {
        FUnknown* item = items->getItem(i);
        auto itemTest = FUnknownPtr<IHostItem>(item);
        found = isSelectedNode(item) && itemTest && itemTest->isSelectionItem();
    }
    items->release();
    return found;
}

bool isSelectedTrack(FUnknown* node, IHostTrack* track)
{
    return isSelectedNode(node) || hasSelectedItem(track);
}

// Held without a reference, like every host object the selection keeps.
IHostTrack* trackOf(FUnknown* node)
{
    auto track = FUnknownPtr<IHostTrack>(node);
    return track.get();
}

// Depth first through the children of kind "track". The search runs on every
// idle call while no track is selected and visits every track of the project,
// so each node is asked for its node interface once (by its parent's loop)
// and for its track interface once.
IHostTrack* findSelectedTrack(FUnknown* object, IHostNode* node, std::vector<int32_t>& path)
{
    // The start node is tested before its children, so a selected parent track wins over a
    // selected track inside it.
    if (IHostTrack* track = trackOf(object)) {
        if (node->isSelected() || hasSelectedItem(track))
            return track;
    }
    IHostList* children = node->getChildren();
    if (!children)
        return nullptr;
    IHostTrack* found = nullptr;
    for (int32_t i = 0, n = children->getCount(); i < n && !found; ++i) {
        FUnknown* child = children->getItem(i);
        auto childNode = FUnknownPtr<IHostNode>(child);
        if (!childNode || !childNode->isKind("track"))
            continue;
        // The index counts all children, including those skipped for their kind, because
        // nodeAtPath looks it up in the unfiltered list. A track that is the third child of the
        // project's first child track leaves {0, 2}; a branch without a hit pops its index again.
        path.push_back(i);
        found = findSelectedTrack(child, childNode.get(), path);
        if (!found)
            path.pop_back();
    }
    children->release();
    return found;
}

// Replays the indices collected by findSelectedTrack. An index past the present end of a child
// list gives null, so that checkSelection searches again; an empty path gives the project itself.
FUnknown* nodeAtPath(FUnknown* project, const std::vector<int32_t>& path)
{
    FUnknown* node = project;
    for (int32_t index : path) {
        auto hostNode = FUnknownPtr<IHostNode>(node);
        IHostList* children = hostNode ? hostNode->getChildren() : nullptr;
        if (!children)
            continue;
        FUnknown* child = index < children->getCount() ? children->getItem(index) : nullptr;
        children->release();
        if (!child)
            return nullptr;
        node = child;
    }
    return node;
}

} // namespace

void ZSelectedNotification::checkSelection()
{
    if (!m_selectionHost)
        return;
    if (currentTrack) {
        auto projects = FUnknownPtr<IProjectService>::fromService(m_selectionHost);
        FUnknown* project = projects ? projects->getActiveProject() : nullptr;
        FUnknown* node = project ? nodeAtPath(project, trackPath) : nullptr;
        // Another track may have moved to this place, so the pointers are compared first. Only
        // after the match is currentTrack called, because a pointer held without a reference does
        // not prove that the track still exists.
        if (node && trackOf(node) == currentTrack && isSelectedTrack(node, currentTrack))
            return;
    }
    findSelection();
}

IHostObject* ZSelectedNotification::mixerSelectedChannel() const
{
    IHostObject* mixer = MixerMonitor::findMixer(m_selectionHost);
    if (!mixer)
        return nullptr;
    IHostParameter* selected = mixer->findParameter(MixerMonitor::kSelectedParameter);
    if (!selected)
        return nullptr;
    // The parameter's list index doubles as the child number in the mixer, and an index outside
    // the children means no channel.
    const int32_t index = selected->getCurrentListIndex();
    selected->release();
    if (index < 0 || index >= mixer->getChildCount())
        return nullptr;
    return mixer->getChild(index);
}

bool ZSelectedNotification::findSelection()
{
    IHostTrack* newTrack = nullptr;
    IHostObject* newChannel = nullptr;
    if (auto projects = FUnknownPtr<IProjectService>::fromService(m_selectionHost)) {
        FUnknown* project = projects->getActiveProject();
        if (!project)
            return false;
        auto projectNode = FUnknownPtr<IHostNode>(project);
        if (projectNode && !projectNode->isBusy()) {
            // findSelectedTrack only appends to the path and removes its own entries, so old
            // indices would otherwise stay in front of the new ones.
            trackPath.clear();
            newTrack = findSelectedTrack(project, projectNode.get(), trackPath);
            if (newTrack)
                newChannel = newTrack->getMixerChannel();
        }
        if (!newTrack && !newChannel)
            newChannel = mixerSelectedChannel();
    }

    bool changed = false;
    // Going from one track to another with a different channel runs four callbacks: old channel
    // off, old track off, new track on, new channel on. Each field is updated before its callback,
    // so a callback that asks for that selected part does not get the object being dropped.
    if (currentChannel && currentChannel != newChannel) {
        IHostObject* old = currentChannel;
        currentChannel = nullptr;
        onChannelDeselected(old);
        changed = true;
    }
    if (currentTrack && currentTrack != newTrack) {
        IHostTrack* old = currentTrack;
        currentTrack = nullptr;
        onTrackDeselected(old);
        changed = true;
    }
    if (newTrack && newTrack != currentTrack) {
        currentTrack = newTrack;
        onTrackSelected(newTrack);
        changed = true;
    }
    if (newChannel && newChannel != currentChannel) {
        currentChannel = newChannel;
        onChannelSelected(newChannel);
        changed = true;
    }
    return changed;
}

void ZSelectedNotification::onObjectChanged(FUnknown* object, int32_t message)
{
    if (!m_selectionHost || !object || message != kChanged)
        return;
    IHostObject* mixer = MixerMonitor::findMixer(m_selectionHost);
    if (!mixer)
        return;
    if (auto identity = FUnknownPtr<IParameterIdentity>(object)) {
        IHostParameter* selected = mixer->findParameter(MixerMonitor::kSelectedParameter);
        // Both objects are compared through the same interface, since pointers to different
        // interfaces of one object need not be equal. The parameter is released only after the
        // comparison.
        auto selectedIdentity = FUnknownPtr<IParameterIdentity>(selected);
        const bool isSelected = selectedIdentity && selectedIdentity.get() == identity.get();
        if (selected)
            selected->release();
        if (isSelected)
            findSelection();
        return;
    }
    auto hostObject = FUnknownPtr<IHostObject>(object);
    if (hostObject && hostObject.get() == mixer)
        findSelection();
}

void ZSelectedNotification::forgetSelection()
{
    if (IHostObject* channel = currentChannel) {
        currentChannel = nullptr;
        onChannelDeselected(channel);
    }
    if (IHostTrack* track = currentTrack) {
        currentTrack = nullptr;
        onTrackDeselected(track);
    }
}

// Calls nothing on the two host objects. trackPath keeps its old content, which has no effect
// because checkSelection reads it only while currentTrack is set.
void ZSelectedNotification::clearSelection()
{
    currentChannel = nullptr;
    currentTrack = nullptr;
}
