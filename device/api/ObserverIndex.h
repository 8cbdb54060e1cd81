#pragma once

#include "device/api/PairAdrObs.h"

#include <QtGlobal>

#include <memory>
#include <unordered_map>
#include <vector>

class MemAddress;
class MemChangeObserver;

// memAPI's registrations, in the order they were made and filed by the
// address each refers to, so that a write finds its observers without
// looking at all the others. A registration refers to its Controller's
// address object; when that object moves, refile() files it anew.
//
// Not locked itself: memAPI's observer lock guards every call. Walks may
// nest (an observer may write through memAPI while called); a registration
// removed during a walk stays in place, marked, until the outermost walk
// ends, so the walks can go on by position.
class ObserverIndex
{
public:
    struct Registration
    {
        Registration(const MemAddress &address, MemChangeObserver *observer, quint64 order, quint64 key)
            : pair(address, observer), order(order), key(key)
        {
        }
        PairAdrObs pair;
        quint64 order; // position in registration order
        quint64 key;   // the address it is filed under
        bool removed = false;
    };
    using Bucket = std::vector<Registration *>;

    ObserverIndex();
    ~ObserverIndex();

    void add(const MemAddress &address, MemChangeObserver *observer);
    // Every registration of the observer.
    void remove(MemChangeObserver *observer);
    // Files the registrations that refer to this address object under its
    // current value.
    void refile(const MemAddress &object);

    // All registrations in registration order; removed ones are marked.
    const std::vector<std::unique_ptr<Registration>> &all() const { return m_all; }
    // The registrations filed under the address, in registration order
    // (null when there are none). Entries may be null or removed during a walk.
    const Bucket *filedAt(const MemAddress &address) const;

    void beginWalk() { ++m_walkDepth; }
    void endWalk();

    static quint64 keyOf(const MemAddress &address);

private:
    void unfile(Registration *registration);
    void file(Registration *registration);
    void compact();

    std::vector<std::unique_ptr<Registration>> m_all;
    std::unordered_map<quint64, Bucket> m_byKey;
    std::unordered_map<const MemAddress *, std::vector<Registration *>> m_byObject;
    std::vector<quint64> m_bucketsWithGaps;
    quint64 m_nextOrder = 0;
    int m_walkDepth = 0;
    bool m_hasRemoved = false;
};
