/*
 * Builds a project tree for tests and hands out its children and items as reference-counted lists.
 * Nodes own their children and items, while lists carry plain pointers to them and add no
 * reference. Each list returned by getChildren or getItems must be released by its receiver, and
 * liveCount() shows how many lists still exist.
 */
#include "tests/support/mockhost/MockProjectNode.h"

#include <algorithm>
#include <cstring>

namespace {

// Raised in the one constructor that both ways of making a list pass through, and lowered on the
// last release, so each list counts once.
std::atomic<int> liveLists{0};

} // namespace

MockHostList::MockHostList(std::vector<FUnknown*> items)
    : MockHostList(std::make_shared<const std::vector<FUnknown*>>(std::move(items)))
{
}

MockHostList::MockHostList(Items items) : m_items(std::move(items))
{
    ++liveLists;
}

tresult MockHostList::queryInterface(const TUID iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    *object = nullptr;
    if (!FUnknown::iid.equals(iid))
        return kNoInterface;
    *object = static_cast<FUnknown*>(this);
    addRef();
    return kResultOk;
}

uint32_t MockHostList::addRef()
{
    return uint32_t(++m_references);
}

uint32_t MockHostList::release()
{
    // The result is kept in a local because the member no longer exists after the delete.
    const int32_t left = --m_references;
    if (left == 0) {
        --liveLists;
        delete this;
    }
    return uint32_t(left);
}

FUnknown* MockHostList::getItem(int32_t index)
{
    if (index < 0 || index >= getCount())
        return nullptr;
    // The item comes back without an added reference.
    return (*m_items)[std::size_t(index)];
}

int MockHostList::liveCount()
{
    return liveLists;
}

tresult MockItemCollection::queryInterface(const TUID iid, void** object)
{
    // The output is cleared even though every interface is refused, so a caller never reads a
    // stale pointer.
    if (object)
        *object = nullptr;
    (void)iid;
    return kNoInterface;
}

IHostList* MockItemCollection::getItems()
{
    // A new snapshot is made on each call, so direct changes to the public items vector show up in
    // the next list.
    std::vector<FUnknown*> entries;
    for (const auto& item : items)
        entries.push_back(item->unknown());
    return new MockHostList(std::move(entries));
}

MockProjectNode::MockProjectNode(Role role, std::string kind) : m_role(role), m_kind(std::move(kind)) {}

MockProjectNode& MockProjectNode::addChild(Role role, std::string kind)
{
    m_children.push_back(std::make_unique<MockProjectNode>(role, std::move(kind)));
    // Dropping the cached snapshot makes the next getChildren include the new child; lists already
    // handed out keep the old one.
    m_childList.reset();
    return *m_children.back();
}

MockProjectNode& MockProjectNode::addTrack(IHostObject* channel)
{
    MockProjectNode& track = addChild(Track, "track");
    track.setChannel(channel);
    return track;
}

void MockProjectNode::removeChild(MockProjectNode& child)
{
    // Erasing destroys the child, so neither its reference nor an entry for it in an earlier list
    // may be used afterwards. A node that is not a direct child is left alone.
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                    [&child](const auto& entry) { return entry.get() == &child; }),
                     m_children.end());
    m_childList.reset();
}

MockProjectNode& MockProjectNode::addItem(bool selected, bool selectionItem)
{
    m_items.items.push_back(std::make_unique<MockProjectNode>(Item, "item"));
    MockProjectNode& item = *m_items.items.back();
    item.setSelected(selected);
    item.setSelectionItem(selectionItem);
    return item;
}

tresult MockProjectNode::queryInterface(const TUID iid, void** object)
{
    // The class carries the track and item interfaces whatever its role, so the role is tested
    // before the base gets the request.
    if ((IHostTrack::iid.equals(iid) && m_role != Track) || (IHostItem::iid.equals(iid) && m_role != Item)) {
        if (object)
            *object = nullptr;
        return kNoInterface;
    }
    return RefCountedMock::queryInterface(iid, object);
}

int32_t MockProjectNode::isKind(const char* kind)
{
    return kind && m_kind == kind ? 1 : 0;
}

IHostList* MockProjectNode::getChildren()
{
    // Tracks and items have no child list at all, whereas a folder without children returns an
    // empty one.
    if (m_role == Track || m_role == Item)
        return nullptr;
    if (!m_childList) {
        std::vector<FUnknown*> entries;
        entries.reserve(m_children.size());
        for (const auto& child : m_children)
            entries.push_back(child->unknown());
        m_childList = std::make_shared<const std::vector<FUnknown*>>(std::move(entries));
    }
    // Repeated calls without a change in between create separate lists over the same shared
    // vector, so the pointers are not copied again.
    return new MockHostList(m_childList);
}
