#include "tests/support/mockhost/MockProjectService.h"

#include "extension/host/ServiceHandlers.h"

#include <algorithm>

MockProjectService::~MockProjectService()
{
    for (FUnknown* notification : m_notifications)
        notification->release();
}

tresult MockProjectService::addProjectNotification(FUnknown* notification)
{
    if (!notification)
        return kInvalidArgument;
    notification->addRef();
    m_notifications.push_back(notification);
    return kResultOk;
}

tresult MockProjectService::removeProjectNotification(FUnknown* notification)
{
    auto it = std::find(m_notifications.begin(), m_notifications.end(), notification);
    if (it == m_notifications.end())
        return kResultFalse;
    m_notifications.erase(it);
    notification->release();
    return kResultOk;
}

template <class Event>
void MockProjectService::notifyAll(Event event)
{
    const std::vector<FUnknown*> listeners = m_notifications;
    for (FUnknown* listener : listeners) {
        void* answer = nullptr;
        if (listener->queryInterface(IProjectNotification::iid.data(), &answer) != kResultOk)
            continue;
        auto* notification = static_cast<IProjectNotification*>(answer);
        event(notification);
        notification->release();
    }
}

void MockProjectService::activate(FUnknown* project)
{
    m_activeProject = project;
    notifyAll([project](IProjectNotification* n) { n->onProjectActivated(project); });
}

void MockProjectService::deactivate(FUnknown* project)
{
    notifyAll([project](IProjectNotification* n) { n->onProjectDeactivated(project); });
    if (m_activeProject == project)
        m_activeProject = nullptr;
}

void MockProjectService::remove(FUnknown* project)
{
    notifyAll([project](IProjectNotification* n) { n->onProjectRemoved(project); });
    if (m_activeProject == project)
        m_activeProject = nullptr;
}
