#pragma once

#include "extension/host/IPluginFactory.h"

#include <string>
#include <vector>

// The built extension module, loaded the way the host loads it: by path, with
// its three exports looked up by name.
class MockModule {
public:
    // The module this build produced.
    MockModule();
    explicit MockModule(const std::string& path);
    ~MockModule();

    MockModule(const MockModule&) = delete;
    MockModule& operator=(const MockModule&) = delete;

    bool isLoaded() const { return m_handle && m_getPluginFactory && m_initDll && m_exitDll; }
    const std::string& error() const { return m_error; }

    // Whether the module shows a symbol other than its three exports.
    bool exportsSymbol(const char* name) const;
    // What the module's file declares: the names of the symbols it defines
    // for others to find, and the libraries it needs at load.
    std::vector<std::string> definedExports() const;
    std::vector<std::string> neededLibraries() const;

    IPluginFactory* getPluginFactory() const { return m_getPluginFactory(); }
    bool initDll() const { return m_initDll(); }
    bool exitDll() const { return m_exitDll(); }

private:
    std::string m_path;
    void* m_handle = nullptr;
    GetPluginFactoryFunction m_getPluginFactory = nullptr;
    InitDllFunction m_initDll = nullptr;
    ExitDllFunction m_exitDll = nullptr;
    std::string m_error;
};
