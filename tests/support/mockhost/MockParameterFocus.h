#pragma once

#include "extension/host/IParameterFocus.h"
#include "tests/support/mockhost/RefCountedMock.h"

// The parameter the user last touched in the host.
class MockParameterFocus : public RefCountedMock<IParameterFocus> {
public:
    void setFocused(FUnknown* parameter) { m_focused = parameter; }

    FUnknown* QZ_HOSTCALL getFocusedParameter() override
    {
        if (m_focused)
            m_focused->addRef();
        return m_focused;
    }

private:
    FUnknown* m_focused = nullptr;
};
