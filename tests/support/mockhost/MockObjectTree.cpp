/*
 * Keeps the mock host's top-level objects in the order they were added and finds them by position
 * or by identifier. Lookups return pointers to objects the tree goes on owning and add no
 * reference of their own. Reference totals and log clearing are passed on to the children.
 */
#include "tests/support/mockhost/MockObjectTree.h"

#include <cstring>

MockHostObject& MockObjectTree::addChild(std::string identifier, std::u16string displayName)
{
    m_children.push_back(std::make_unique<MockHostObject>(std::move(identifier), std::move(displayName)));
    return *m_children.back();
}

int MockObjectTree::outstandingReferences() const
{
    // One reference is taken off as the tree's own, so references() at 3 adds 2 here.
    int outstanding = references() - 1;
    for (const auto& child : m_children)
        outstanding += child->outstandingReferences();
    return outstanding;
}

IHostObject* MockObjectTree::getChild(int32_t index)
{
    if (index < 0 || index >= getChildCount())
        return nullptr;
    return m_children[std::size_t(index)].get();
}

IHostObject* MockObjectTree::findChild(const char* name, int32_t index)
{
    if (!name)
        return nullptr;
    for (const auto& child : m_children) {
        // The index counts matches, not children, because it is decremented after a name match
        // alone. With identifiers A, B, A, asking for A at index 1 skips the first A and returns
        // the last.
        if (std::strcmp(child->getIdentifier(), name) == 0 && index-- == 0)
            return child.get();
    }
    return nullptr;
}

void MockObjectTree::clearParameterLogs()
{
    for (auto& child : m_children)
        child->clearParameterLogs();
}
