/*
 * Gives the module a yes-or-no answer that the test controls: setCanTerminate() stores a flag, and
 * each later canTerminate() call reports it as 1 or 0.
 */
#pragma once

#include "extension/host/IApplicationState.h"
#include "tests/support/mockhost/RefCountedMock.h"

// The host application's state: whether the module's service may end now.
class MockApplicationState : public RefCountedMock<IApplicationState> {
public:
    void setCanTerminate(bool allowed) { m_canTerminate = allowed; }

    // These slots have empty bodies, so calling them leaves the flag untouched.
    void QZ_HOSTCALL reserved3() override {}
    void QZ_HOSTCALL reserved4() override {}
    void QZ_HOSTCALL reserved5() override {}
    void QZ_HOSTCALL reserved6() override {}
    void QZ_HOSTCALL reserved7() override {}
    void QZ_HOSTCALL reserved8() override {}
    void QZ_HOSTCALL reserved9() override {}
    void QZ_HOSTCALL reserved10() override {}
    void QZ_HOSTCALL reserved11() override {}
    void QZ_HOSTCALL reserved12() override {}
    void QZ_HOSTCALL reserved13() override {}
    void QZ_HOSTCALL reserved14() override {}
    int32_t QZ_HOSTCALL canTerminate() override { return m_canTerminate ? 1 : 0; }

private:
    // True by default, so an untouched mock answers 1.
    bool m_canTerminate = true;
};
