#pragma once

#include <cstdint>
#include <vector>

struct FUnknown;
struct IHostContext;
struct IHostObject;
struct IHostTrack;

// The selected track and its mixer channel in the host. Finds them in the
// active project (or, without a selected track, through the mixer's
// "selected" parameter) and reports every change through the callbacks.
// Host objects are held without references. Runs on the host's thread.
class ZSelectedNotification {
public:
    virtual ~ZSelectedNotification() = default;

    virtual void onChannelDeselected(IHostObject*) {}
    virtual void onTrackDeselected(IHostTrack*) {}
    virtual void onTrackSelected(IHostTrack*) {}
    virtual void onChannelSelected(IHostObject*) {}

    // Keeps the stored selection while the same track stays selected at the
    // same place in the project; otherwise searches again.
    void checkSelection();
    // Full search; true when the selection changed (callbacks have run).
    bool findSelection();
    // A change notification of the mixer or of its "selected" parameter.
    void onObjectChanged(FUnknown* object, int32_t message);
    // Drops the selection with the deselect callbacks.
    void forgetSelection();
    // Drops the selection without callbacks.
    void clearSelection();

    void setSelectionHost(IHostContext* host) { m_selectionHost = host; }
    IHostTrack* selectedTrackPart() const { return currentTrack; }
    IHostObject* selectedChannelPart() const { return currentChannel; }

protected:
    IHostTrack* currentTrack = nullptr;
    IHostObject* currentChannel = nullptr;
    // Child indices from the active project's node down to currentTrack.
    std::vector<int32_t> trackPath;

private:
    IHostObject* mixerSelectedChannel() const;

    IHostContext* m_selectionHost = nullptr;
};
