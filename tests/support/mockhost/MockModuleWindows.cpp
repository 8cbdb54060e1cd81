#include "tests/support/mockhost/MockModule.h"

#include <windows.h>

#include <string>

namespace {

// The tables of the loaded module's own image. The loader has mapped and
// checked the image, so its headers and the tables they point at are there.
class LoadedImage {
public:
    explicit LoadedImage(void* module) : m_base(static_cast<const unsigned char*>(module))
    {
        if (!m_base)
            return;
        const auto* dos = at<IMAGE_DOS_HEADER>(0);
        if (dos->e_magic != IMAGE_DOS_SIGNATURE)
            return;
        const auto* nt = at<IMAGE_NT_HEADERS>(static_cast<DWORD>(dos->e_lfanew));
        if (nt->Signature == IMAGE_NT_SIGNATURE)
            m_headers = nt;
    }

    // The start of one data directory's table, or null when the image has none.
    template <class T>
    const T* directory(unsigned index) const
    {
        if (!m_headers || index >= m_headers->OptionalHeader.NumberOfRvaAndSizes)
            return nullptr;
        const IMAGE_DATA_DIRECTORY& entry = m_headers->OptionalHeader.DataDirectory[index];
        if (entry.VirtualAddress == 0 || entry.Size < sizeof(T))
            return nullptr;
        return at<T>(entry.VirtualAddress);
    }

    template <class T>
    const T* at(DWORD rva) const
    {
        return reinterpret_cast<const T*>(m_base + rva);
    }

    std::string text(DWORD rva) const { return at<char>(rva); }

private:
    const unsigned char* m_base;
    const IMAGE_NT_HEADERS* m_headers = nullptr;
};

// The host hands the loader a Windows path.
std::string windowsPath(std::string path)
{
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

template <class Function>
Function lookUp(void* module, const char* name)
{
    // A module's exports come back as untyped procedure addresses.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name)));
}

} // namespace

MockModule::MockModule() : MockModule(QZ_EXTENSION_MODULE_PATH) {}

MockModule::MockModule(const std::string& path) : m_path(path)
{
    m_handle = LoadLibraryA(windowsPath(path).c_str());
    if (!m_handle) {
        m_error = "LoadLibrary failed with error " + std::to_string(GetLastError());
        return;
    }
    m_getPluginFactory = lookUp<GetPluginFactoryFunction>(m_handle, "GetPluginFactory");
    m_initDll = lookUp<InitDllFunction>(m_handle, "InitDll");
    m_exitDll = lookUp<ExitDllFunction>(m_handle, "ExitDll");
    if (!isLoaded())
        m_error = "an export is missing";
}

MockModule::~MockModule()
{
    if (m_handle)
        FreeLibrary(static_cast<HMODULE>(m_handle));
}

bool MockModule::exportsSymbol(const char* name) const
{
    return m_handle && GetProcAddress(static_cast<HMODULE>(m_handle), name) != nullptr;
}

std::vector<std::string> MockModule::definedExports() const
{
    // Every entry of the export table: by its name, or as "#<ordinal>" when
    // it has none, so that an export without a name is seen too.
    std::vector<std::string> names;
    const LoadedImage image(m_handle);
    const auto* exports = image.directory<IMAGE_EXPORT_DIRECTORY>(IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (!exports)
        return names;
    const auto* functions = image.at<DWORD>(exports->AddressOfFunctions);
    const auto* nameAddresses = image.at<DWORD>(exports->AddressOfNames);
    const auto* nameOrdinals = image.at<WORD>(exports->AddressOfNameOrdinals);
    for (DWORD function = 0; function < exports->NumberOfFunctions; ++function) {
        if (functions[function] == 0)
            continue;
        std::string name = "#" + std::to_string(exports->Base + function);
        for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
            if (nameOrdinals[i] == function)
                name = image.text(nameAddresses[i]);
        }
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> MockModule::neededLibraries() const
{
    std::vector<std::string> names;
    const LoadedImage image(m_handle);
    for (const auto* import = image.directory<IMAGE_IMPORT_DESCRIPTOR>(IMAGE_DIRECTORY_ENTRY_IMPORT);
         import && import->Name != 0; ++import)
        names.push_back(image.text(import->Name));
    return names;
}
