/*
 * Finds the host's mixer and its "selected" parameter and registers a dependent for their changes.
 * attach only looks the two up; notifications start with the watch calls, which need the host and
 * dependent stored by attach. detach undoes both and also runs on destruction.
 */
#include "extension/MixerMonitor.h"

#include "extension/base/FUnknownPtr.h"
#include "extension/host/IHostContext.h"
#include "extension/host/IDependent.h"
#include "extension/host/IHostObject.h"
#include "extension/host/IHostObjectTree.h"
#include "extension/host/IHostParameter.h"
#include "extension/host/IUpdateHandler.h"

MixerMonitor::~MixerMonitor()
{
    detach();
}

IHostObject* MixerMonitor::findMixer(IHostContext* host)
{
    auto tree = FUnknownPtr<IHostObjectTree>::fromService(host);
    return tree ? tree->findChild(kMixerName, 0) : nullptr;
}

bool MixerMonitor::attach(IDependent* newDependent, IHostContext* newHost)
{
    dependent = newDependent;
    host = newHost;
    mixer = findMixer(host);
    // The mixer is kept even when the parameter is missing, so hasMixer can be true after attach
    // returned false.
    if (mixer)
        selectedParameter = FUnknownPtr<IHostParameter>::adopt(mixer->findParameter(kSelectedParameter));
    return selectedParameter.get() != nullptr;
}

void MixerMonitor::watch(FUnknown* object, bool add)
{
    if (!object || !dependent)
        return;
    // The update handler is fetched anew for each call; if the host offers none, the request is
    // silently dropped.
    auto updates = FUnknownPtr<IUpdateHandler>::fromService(host);
    if (!updates)
        return;
    if (add)
        updates->addDependent(object, dependent);
    else
        updates->removeDependent(object, dependent);
}

void MixerMonitor::watchMixer()
{
    watch(mixer, true);
}

void MixerMonitor::watchSelected()
{
    watch(selectedParameter.get(), true);
}

void MixerMonitor::unwatchMixer()
{
    watch(mixer, false);
}

void MixerMonitor::unwatchSelected()
{
    watch(selectedParameter.get(), false);
}

void MixerMonitor::detach()
{
    if (selectedParameter) {
        // Must come before the reset, because watch ignores a null object and the registration
        // would remain.
        unwatchSelected();
        selectedParameter.reset();
    }
    if (mixer) {
        unwatchMixer();
        mixer = nullptr;
    }
}

bool MixerMonitor::isMixerChild(IHostObject* object) const
{
    if (!mixer || !object)
        return false;
    // Compares pointers among direct children only; deeper objects do not count.
    for (int32_t i = 0, n = mixer->getChildCount(); i < n; ++i)
        if (mixer->getChild(i) == object)
            return true;
    return false;
}
