/*
 * Opens a shared library and looks up its three entry points, keeping the reason for a failure as
 * text; callers must see isLoaded() return true before calling an entry point.
 */
#include "tests/support/mockhost/MockModule.h"

#include <dlfcn.h>

MockModule::MockModule() : MockModule(QZ_EXTENSION_MODULE_PATH) {}

MockModule::MockModule(const std::string& path)
{
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* message = dlerror();
        // dlerror() may return null, and a string cannot be built from that.
        m_error = message ? message : "dlopen failed";
        return;
    }
    m_getPluginFactory = reinterpret_cast<GetPluginFactoryFunction>(dlsym(m_handle, "GetPluginFactory"));
    m_initDll = reinterpret_cast<InitDllFunction>(dlsym(m_handle, "InitDll"));
    m_exitDll = reinterpret_cast<ExitDllFunction>(dlsym(m_handle, "ExitDll"));
    if (!isLoaded())
        m_error = "an export is missing";
}

MockModule::~MockModule()
{
    if (m_handle)
        dlclose(m_handle);
}

bool MockModule::exportsSymbol(const char* name) const
{
    return m_handle && dlsym(m_handle, name) != nullptr;
}
