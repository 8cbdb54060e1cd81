#pragma once

#include "extension/host/IProjectService.h"
#include "tests/support/mockhost/HeldListeners.h"
#include "tests/support/mockhost/RefCountedMock.h"

#include <vector>

struct IProjectNotification;

// The host's project service: the active project and the listeners of
// project changes. Listeners are held with a reference while registered.
class MockProjectService : public RefCountedMock<IProjectService> {
public:
    void setActiveProject(FUnknown* project) { m_activeProject = project; }

    // The project events the host sends to every registered listener.
    void activate(FUnknown* project);
    void deactivate(FUnknown* project);
    void remove(FUnknown* project);

    const std::vector<FUnknown*>& notifications() const { return m_notifications.all(); }

    void QZ_HOSTCALL reserved3() override {}
    void QZ_HOSTCALL reserved4() override {}
    FUnknown* QZ_HOSTCALL getActiveProject() override { return m_activeProject; }
    tresult QZ_HOSTCALL addProjectNotification(FUnknown* notification) override;
    tresult QZ_HOSTCALL removeProjectNotification(FUnknown* notification) override;

private:
    FUnknown* m_activeProject = nullptr;
    HeldListeners m_notifications;
};
