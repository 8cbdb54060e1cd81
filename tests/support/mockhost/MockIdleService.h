#pragma once

#include "extension/host/IIdleService.h"
#include "tests/support/mockhost/HeldListeners.h"
#include "tests/support/mockhost/RefCountedMock.h"

#include <functional>
#include <vector>

// The host's idle calls and its clock. Tests drive both: idle() calls every
// registered handler once, as the host's user-interface thread does; the
// clock only moves when the test moves it.
class MockIdleService : public RefCountedMock<IIdleService> {
public:
    void idle();
    void setTime(int32_t milliseconds) { m_time = milliseconds; }
    void advance(int32_t milliseconds) { m_time += milliseconds; }
    // Runs before each round of idle calls (host changes delivered between them).
    void setBeforeIdle(std::function<void()> hook) { m_beforeIdle = std::move(hook); }

    const std::vector<FUnknown*>& handlers() const { return m_handlers.all(); }

    void QZ_HOSTCALL reserved3() override {}
    tresult QZ_HOSTCALL addIdleHandler(FUnknown* handler) override;
    tresult QZ_HOSTCALL removeIdleHandler(FUnknown* handler) override;
    void QZ_HOSTCALL reserved6() override {}
    void QZ_HOSTCALL reserved7() override {}
    void QZ_HOSTCALL reserved8() override {}
    void QZ_HOSTCALL reserved9() override {}
    void QZ_HOSTCALL reserved10() override {}
    void QZ_HOSTCALL reserved11() override {}
    void QZ_HOSTCALL reserved12() override {}
    void QZ_HOSTCALL reserved13() override {}
    int32_t QZ_HOSTCALL getTime() override { return m_time; }

private:
    int32_t m_time = 1000;
    std::function<void()> m_beforeIdle;
    HeldListeners m_handlers;
};
