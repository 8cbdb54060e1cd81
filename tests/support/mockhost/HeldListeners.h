#pragma once

#include "extension/base/FUnknown.h"

#include <algorithm>
#include <vector>

// Objects a mock host service calls back, each held with a reference while
// it is registered, as the host does.
class HeldListeners {
public:
    HeldListeners() = default;
    HeldListeners(const HeldListeners&) = delete;
    HeldListeners& operator=(const HeldListeners&) = delete;

    ~HeldListeners()
    {
        for (FUnknown* listener : m_listeners)
            listener->release();
    }

    tresult add(FUnknown* listener)
    {
        if (!listener)
            return kInvalidArgument;
        listener->addRef();
        m_listeners.push_back(listener);
        return kResultOk;
    }

    tresult remove(FUnknown* listener)
    {
        auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
        if (it == m_listeners.end())
            return kResultFalse;
        m_listeners.erase(it);
        listener->release();
        return kResultOk;
    }

    const std::vector<FUnknown*>& all() const { return m_listeners; }

    // Calls each listener offering Interface until one call answers true;
    // returns whether one did. Works on a copy, so a call may unregister.
    template <class Interface, class Call>
    bool untilOne(Call call) const
    {
        const std::vector<FUnknown*> listeners = m_listeners;
        for (FUnknown* listener : listeners) {
            void* answer = nullptr;
            if (listener->queryInterface(Interface::iid.data(), &answer) != kResultOk)
                continue;
            auto* offered = static_cast<Interface*>(answer);
            const bool done = call(offered);
            offered->release();
            if (done)
                return true;
        }
        return false;
    }

    template <class Interface, class Call>
    void forEach(Call call) const
    {
        untilOne<Interface>([&call](Interface* offered) {
            call(offered);
            return false;
        });
    }

private:
    std::vector<FUnknown*> m_listeners;
};
