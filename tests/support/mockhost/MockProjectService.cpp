/*
 * Keeps the active project and passes project events on to the registered listeners. Registration
 * is left to the held listener collection, and each event runs through it in the calling thread.
 */
#include "tests/support/mockhost/MockProjectService.h"

#include "extension/host/ServiceHandlers.h"

tresult MockProjectService::addProjectNotification(FUnknown* notification)
{
    return m_notifications.add(notification);
}

tresult MockProjectService::removeProjectNotification(FUnknown* notification)
{
    return m_notifications.remove(notification);
}

void MockProjectService::activate(FUnknown* project)
{
    // Set before the listeners run, so one that asks for the active project gets the new one.
    m_activeProject = project;
    m_notifications.forEach<IProjectNotification>([project](IProjectNotification* n) { n->onProjectActivated(project); });
}

void MockProjectService::deactivate(FUnknown* project)
{
    m_notifications.forEach<IProjectNotification>([project](IProjectNotification* n) { n->onProjectDeactivated(project); });
    // Cleared after the listeners ran, and just for a match: deactivating A while B is active
    // leaves B in place.
    if (m_activeProject == project)
        m_activeProject = nullptr;
}

void MockProjectService::remove(FUnknown* project)
{
    m_notifications.forEach<IProjectNotification>([project](IProjectNotification* n) { n->onProjectRemoved(project); });
    if (m_activeProject == project)
        m_activeProject = nullptr;
}
