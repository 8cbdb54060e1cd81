#pragma once

#include "tests/support/mockhost/MockHostContext.h"
#include "tests/support/mockhost/MockProductInfo.h"

// The context the host hands to the factory and the service: its services,
// and its product information as a second interface of the same context.
class MockHostApplication : public MockHostContext {
public:
    MockHostApplication() { setProduct(u"Veltra Crest", u"Version 6.0.2", u"Build 100"); }

    void setProduct(std::optional<std::u16string> name, std::optional<std::u16string> version,
                    std::optional<std::u16string> build)
    {
        m_productInfo.setName(std::move(name));
        m_productInfo.setVersion(std::move(version));
        m_productInfo.setBuild(std::move(build));
    }
    // A context without product information answers only its own interfaces.
    void offerProductInfo(bool offered) { m_productInfoOffered = offered; }

    MockProductInfo& productInfo() { return m_productInfo; }

    tresult QZ_HOSTCALL queryInterface(const TUID iid, void** object) override
    {
        if (object && m_productInfoOffered && IProductInfo::iid.equals(iid)) {
            m_productInfo.addRef();
            *object = static_cast<IProductInfo*>(&m_productInfo);
            return kResultOk;
        }
        return MockHostContext::queryInterface(iid, object);
    }

private:
    MockProductInfo m_productInfo;
    bool m_productInfoOffered = true;
};
