// The module's front door: the three functions the host looks up by name.
// Nothing else of the module is visible from outside.

#include "extension/CPluginFactory.h"

#ifdef _WIN32
#include <windows.h>
#define QZ_EXPORT extern "C" __declspec(dllexport)
#else
#define QZ_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#ifdef _WIN32
// Nothing in the module depends on work done here.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
#endif

QZ_EXPORT bool InitDll()
{
    return true;
}

QZ_EXPORT bool ExitDll()
{
    return true;
}

QZ_EXPORT IPluginFactory* GetPluginFactory()
{
    return CPluginFactory::getFactory();
}
