/*
 * Loads the module with dlopen for its entry points, and separately reads the same file as ELF
 * data to list its exports and needed libraries. Both lists go through ElfFile, which gathers the
 * section headers and hands table entries to a visitor together with a function that fetches
 * names. They need only the path, so they can be read even when loading failed; an unreadable file
 * gives empty lists.
 */
#include "tests/support/mockhost/MockModule.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>

namespace {

// The dynamic section tables of a 64-bit ELF file, read with every offset
// checked against the file's size.
class ElfFile {
public:
    explicit ElfFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        const std::streamoff size = file.tellg();
        // A file that did not open reports -1 here and leaves the object without sections.
        if (size <= 0)
            return;
        m_data.resize(static_cast<size_t>(size));
        file.seekg(0);
        if (!file.read(m_data.data(), size))
            m_data.clear();
        const auto* header = at<Elf64_Ehdr>(0);
        // The loop below steps by sizeof(Elf64_Shdr), so a file with another header size is
        // rejected along with files that are not 64-bit ELF.
        if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64
            || header->e_shentsize != sizeof(Elf64_Shdr))
            return;
        for (size_t i = 0; i < header->e_shnum; ++i) {
            if (const auto* section = at<Elf64_Shdr>(header->e_shoff + i * sizeof(Elf64_Shdr)))
                m_sections.push_back(section);
        }
    }

    template <class Entry, class Visit>
    void forEach(uint32_t type, Visit visit) const
    {
        for (const Elf64_Shdr* section : m_sections) {
            if (section->sh_type != type || section->sh_link >= m_sections.size())
                continue;
            // For both table types visited here, sh_link is the index of the string table that
            // holds their names.
            const Elf64_Shdr* names = m_sections[section->sh_link];
            // A partial entry at the end is skipped: 50 bytes of 24-byte symbols give entries at 0
            // and 24, but none at 48.
            for (size_t offset = 0; offset + sizeof(Entry) <= section->sh_size; offset += sizeof(Entry)) {
                if (const auto* entry = at<Entry>(section->sh_offset + offset))
                    visit(*entry, [this, names](size_t name) { return text(names, name); });
            }
        }
    }

private:
    template <class T>
    const T* at(size_t offset) const
    {
        return offset + sizeof(T) <= m_data.size() ? reinterpret_cast<const T*>(m_data.data() + offset) : nullptr;
    }

    std::string text(const Elf64_Shdr* names, size_t name) const
    {
        std::string result;
        // Stops at the terminating zero, the end of the string table or the end of the file,
        // whichever comes first.
        for (size_t i = names->sh_offset + name; i < m_data.size() && i < names->sh_offset + names->sh_size && m_data[i];
             ++i)
            result.push_back(m_data[i]);
        return result;
    }

    std::vector<char> m_data;
    // Points into m_data, which must not be resized or cleared once this is filled.
    std::vector<const Elf64_Shdr*> m_sections;
};

} // namespace

MockModule::MockModule() : MockModule(QZ_EXTENSION_MODULE_PATH) {}

MockModule::MockModule(const std::string& path) : m_path(path)
{
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* message = dlerror();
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

std::vector<std::string> MockModule::definedExports() const
{
    std::vector<std::string> names;
    ElfFile(m_path).forEach<Elf64_Sym>(SHT_DYNSYM, [&](const Elf64_Sym& symbol, auto name) {
        const unsigned binding = ELF64_ST_BIND(symbol.st_info);
        // Undefined symbols are ones the module imports; local symbols and those without default
        // visibility are left out too.
        if (symbol.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE)
            && ELF64_ST_VISIBILITY(symbol.st_other) == STV_DEFAULT)
            names.push_back(name(symbol.st_name));
    });
    return names;
}

std::vector<std::string> MockModule::neededLibraries() const
{
    std::vector<std::string> names;
    ElfFile(m_path).forEach<Elf64_Dyn>(SHT_DYNAMIC, [&](const Elf64_Dyn& entry, auto name) {
        // For this tag d_val is an offset into the string table; for many others it is a plain
        // number, so the name is fetched only after the check.
        if (entry.d_tag == DT_NEEDED)
            names.push_back(name(entry.d_un.d_val));
    });
    return names;
}
