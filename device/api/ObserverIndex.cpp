/*
 * Keeps each registration in an owning list in registration order, in a bucket for its address key
 * and in a list for its address object. Lookups go by key, while refiling goes by object. Leaving
 * a bucket only nulls the slot; compact() closes the gaps and frees removed registrations once no
 * walk is open.
 */
#include "device/api/ObserverIndex.h"

#include "device/model/MemAddress.h"

#include <algorithm>

ObserverIndex::ObserverIndex() = default;
ObserverIndex::~ObserverIndex() = default;

quint64 ObserverIndex::keyOf(const MemAddress &address)
{
    // Sixteen bits per index hold every address the memory has; others may
    // share a key, which costs a comparison, never a wrong call.
    return (quint64(quint16(address.bankIndex)) << 48) | (quint64(quint16(address.templateIndex)) << 32)
        | (quint64(quint16(address.knobIndex)) << 16) | quint64(quint16(address.paramIndex));
}

void ObserverIndex::add(const MemAddress &address, MemChangeObserver *observer)
{
    m_all.push_back(std::make_unique<Registration>(address, observer, m_nextOrder++, keyOf(address)));
    Registration *registration = m_all.back().get();
    // The newest registration comes last in its bucket.
    m_byKey[registration->key].push_back(registration);
    // Keyed by the object's identity, so two objects holding equal addresses are refiled
    // independently.
    m_byObject[&address].push_back(registration);
}

void ObserverIndex::remove(MemChangeObserver *observer)
{
    for (const auto &registration : m_all) {
        if (registration->removed || registration->pair.observer() != observer)
            continue;
        registration->removed = true;
        m_hasRemoved = true;
        unfile(registration.get());
        auto object = m_byObject.find(&registration->pair.address());
        if (object != m_byObject.end()) {
            auto &list = object->second;
            // No walk goes through this list, so the entry can go at once; left in, it would
            // dangle after compact().
            list.erase(std::remove(list.begin(), list.end(), registration.get()), list.end());
            if (list.empty())
                m_byObject.erase(object);
        }
    }
    if (m_walkDepth == 0)
        compact();
}

void ObserverIndex::refile(const MemAddress &object)
{
    const auto found = m_byObject.find(&object);
    if (found == m_byObject.end())
        return;
    const quint64 key = keyOf(object);
    for (Registration *registration : found->second) {
        if (registration->key == key)
            continue;
        // unfile() finds the old bucket through the stored key, so the key may change only
        // afterwards.
        unfile(registration);
        registration->key = key;
        file(registration);
    }
    if (m_walkDepth == 0)
        compact();
}

const ObserverIndex::Bucket *ObserverIndex::filedAt(const MemAddress &address) const
{
    const auto found = m_byKey.find(keyOf(address));
    // The pointer survives insertions of other keys into the map; only compact() erases buckets.
    return found == m_byKey.end() ? nullptr : &found->second;
}

void ObserverIndex::endWalk()
{
    if (--m_walkDepth == 0)
        compact();
}

void ObserverIndex::unfile(Registration *registration)
{
    // A walk may be going through the bucket by position: leave a gap.
    Bucket &bucket = m_byKey[registration->key];
    std::replace(bucket.begin(), bucket.end(), registration, static_cast<Registration *>(nullptr));
    m_bucketsWithGaps.push_back(registration->key);
}

void ObserverIndex::file(Registration *registration)
{
    // Buckets are short: find the place from the end, past gaps and later
    // registrations.
    Bucket &bucket = m_byKey[registration->key];
    auto place = bucket.end();
    // With orders 2, 5, gap, 9 in the bucket, order 7 passes 9 and the gap and lands right after
    // 5.
    while (place != bucket.begin() && (!*(place - 1) || (*(place - 1))->order > registration->order))
        --place;
    bucket.insert(place, registration);
}

void ObserverIndex::compact()
{
    for (const quint64 key : m_bucketsWithGaps) {
        const auto found = m_byKey.find(key);
        // A key is listed once per gap, so its bucket may already be gone when the key comes up
        // again.
        if (found == m_byKey.end())
            continue;
        Bucket &bucket = found->second;
        bucket.erase(std::remove(bucket.begin(), bucket.end(), nullptr), bucket.end());
        if (bucket.empty())
            m_byKey.erase(found);
    }
    m_bucketsWithGaps.clear();
    if (m_hasRemoved) {
        // This frees the registrations, which remove() has already taken out of the buckets and
        // object lists.
        m_all.erase(std::remove_if(m_all.begin(), m_all.end(), [](const auto &r) { return r->removed; }),
                    m_all.end());
        m_hasRemoved = false;
    }
}
