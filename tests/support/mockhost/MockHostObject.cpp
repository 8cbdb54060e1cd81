/*
 * Builds a tree of host objects for a test and answers the module's lookups by searching the
 * stored parameters and children. Parameter lookups through the interface add a reference that the
 * caller must release, whereas getChild() and getEQ() return bare pointers.
 * outstandingReferences() uses the counts to show what has not been given back.
 */
#include "tests/support/mockhost/MockHostObject.h"

#include <algorithm>
#include <cstring>

MockHostObject::MockHostObject(std::string identifier, std::u16string displayName)
    : m_identifier(std::move(identifier)), m_displayName(std::move(displayName))
{
}

MockParameter& MockHostObject::addParameter(const std::string& name, int32_t identifier, const char16_t* title,
                                            double minimum, double maximum, double value)
{
    auto parameter = std::make_unique<MockParameter>(identifier, minimum, maximum, value);
    parameter->setOwner(unknown());
    // Taken before the move below, which leaves the local pointer null; the parameter itself stays
    // where it is.
    MockParameter& added = *parameter;
    // The flag keeps a null title apart from an empty one, as both store an empty string.
    m_parameters.push_back({name, std::move(parameter), title != nullptr, title ? title : u""});
    return added;
}

MockHostObject& MockHostObject::addChild(std::string identifier, std::u16string displayName)
{
    m_children.push_back(std::make_unique<MockHostObject>(std::move(identifier), std::move(displayName)));
    return *m_children.back();
}

void MockHostObject::removeChild(MockHostObject& child)
{
    // Destroys the child with the subtree it owns, so references to them end here; an object that
    // is not a direct child is left alone.
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                    [&child](const auto& entry) { return entry.get() == &child; }),
                     m_children.end());
}

MockParameter* MockHostObject::parameter(const std::string& name)
{
    for (Entry& entry : m_parameters) {
        if (entry.name == name)
            return entry.parameter.get();
    }
    return nullptr;
}

tresult MockHostObject::queryInterface(const TUID iid, void** object)
{
    // Until setEQ() supplies an object, the EQ interface is refused even though the class derives
    // from it.
    if (IChannelEQ::iid.equals(iid) && !m_eq) {
        if (object)
            *object = nullptr;
        return kNoInterface;
    }
    return RefCountedMock::queryInterface(iid, object);
}

int32_t MockHostObject::getParameterIdentifier(int32_t index)
{
    if (index < 0 || index >= getParameterCount())
        return -1;
    return m_parameters[std::size_t(index)].parameter->getIdentifier();
}

const char16_t* MockHostObject::getParameterTitle(int32_t identifier)
{
    for (const Entry& entry : m_parameters) {
        // The first entry with this identifier decides. An untitled parameter gives null, the same
        // as an unknown identifier.
        if (entry.parameter->getIdentifier() == identifier)
            return entry.titled ? entry.title.c_str() : nullptr;
    }
    return nullptr;
}

IHostParameter* MockHostObject::findParameter(const char* name)
{
    MockParameter* found = name ? parameter(name) : nullptr;
    if (found)
        found->addRef();
    return found;
}

IHostParameter* MockHostObject::getParameter(int32_t identifier)
{
    for (Entry& entry : m_parameters) {
        if (entry.parameter->getIdentifier() == identifier) {
            entry.parameter->addRef();
            return entry.parameter.get();
        }
    }
    return nullptr;
}

IHostObject* MockHostObject::getChild(int32_t index)
{
    if (index < 0 || index >= getChildCount())
        return nullptr;
    return m_children[std::size_t(index)].get();
}

IHostObject* MockHostObject::getEQ(const char* name)
{
    return name && std::strcmp(name, "Channel EQ") == 0 ? m_eq : nullptr;
}

void MockHostObject::clearParameterLogs()
{
    for (Entry& entry : m_parameters)
        entry.parameter->clearLog();
    for (auto& child : m_children)
        child->clearParameterLogs();
}

int MockHostObject::outstandingReferences() const
{
    // One reference per object is the baseline and is not counted: a node at 1 with parameters at
    // 1 and 3 gives 0 + 0 + 2 = 2. The EQ object counts only if it is also in the tree.
    int outstanding = references() - 1;
    for (const Entry& entry : m_parameters)
        outstanding += entry.parameter->references() - 1;
    for (const auto& child : m_children)
        outstanding += child->outstandingReferences();
    return outstanding;
}
