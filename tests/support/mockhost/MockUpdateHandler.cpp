/*
 * Keeps a list of (object, dependent) registrations and a queue of (object, message) changes, and
 * matches the two when deliver() runs. Both sides store the pointer that identity() returns, so an
 * object registered through one interface is found when it reports through another. Neither list
 * holds a reference, so objects and dependents must outlive their entries.
 */
#include "tests/support/mockhost/MockUpdateHandler.h"

#include "extension/host/IDependent.h"

#include <algorithm>

namespace {

// Asks for FUnknown, which by the COM rule gives one pointer per object whichever interface is
// used. The reference gained is given back at once, so the result is borrowed. Null in, or a
// refused query, gives null.
FUnknown* identity(FUnknown* object)
{
    void* answer = nullptr;
    if (!object || object->queryInterface(FUnknown::iid.data(), &answer) != kResultOk)
        return nullptr;
    auto* unknown = static_cast<FUnknown*>(answer);
    unknown->release();
    return unknown;
}

} // namespace

void MockUpdateHandler::queue(FUnknown* object, int32_t message)
{
    if (FUnknown* id = identity(object))
        m_pending.emplace_back(id, message);
}

void MockUpdateHandler::deliver()
{
    // An update() may queue more changes; they land in the emptied m_pending and go out in the
    // next round. The limit of 100 rounds ends a cycle of dependents that keep triggering each
    // other, leaving the rest queued.
    for (int round = 0; !m_pending.empty() && round < 100; ++round) {
        const auto pending = std::move(m_pending);
        m_pending.clear();
        for (const auto& [object, message] : pending) {
            // Iterates over a copy because update() may add or remove dependents, which would
            // invalidate iterators into m_dependents.
            const auto dependents = m_dependents;
            for (const auto& [watched, dependent] : dependents) {
                // A dependent removed by an earlier delivery hears nothing more.
                const bool stillThere = std::find(m_dependents.begin(), m_dependents.end(),
                                                  std::make_pair(watched, dependent)) != m_dependents.end();
                if (watched == object && stillThere)
                    dependent->update(object, message);
            }
        }
    }
}

int MockUpdateHandler::dependentCount(FUnknown* object) const
{
    FUnknown* id = identity(object);
    return int(std::count_if(m_dependents.begin(), m_dependents.end(),
                             [id](const auto& entry) { return entry.first == id; }));
}

tresult MockUpdateHandler::addDependent(FUnknown* object, IDependent* dependent)
{
    FUnknown* id = identity(object);
    if (!id || !dependent)
        return kInvalidArgument;
    // Duplicates are kept: a pair added twice is called twice per change and needs two removals.
    m_dependents.emplace_back(id, dependent);
    return kResultOk;
}

tresult MockUpdateHandler::removeDependent(FUnknown* object, IDependent* dependent)
{
    auto it = std::find(m_dependents.begin(), m_dependents.end(), std::make_pair(identity(object), dependent));
    if (it == m_dependents.end())
        return kResultFalse;
    m_dependents.erase(it);
    return kResultOk;
}
