/*
 * Widens names once and caches the copies in a mutex-guarded map keyed by address, not by content,
 * so equal texts at two addresses get two copies.
 */
#include "extension/base/InternedNames.h"

#include <map>
#include <mutex>
#include <string>

namespace {

// Lives until the module's static objects are destroyed at unload, which
// frees every copy.
struct InternedNameTable {
    std::mutex mutex;
    std::map<const char*, std::u16string> names;
};

InternedNameTable& table()
{
    static InternedNameTable instance;
    return instance;
}

} // namespace

const char16_t* internName(const char* text)
{
    if (!text)
        return nullptr;
    InternedNameTable& names = table();
    std::lock_guard<std::mutex> guard(names.mutex);
    auto found = names.names.find(text);
    if (found == names.names.end()) {
        std::u16string wide;
        // Going through unsigned char keeps bytes above 127 positive: 0xE9 becomes 0x00E9, not
        // 0xFFE9.
        for (const char* c = text; *c; ++c)
            wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
        found = names.names.emplace(text, std::move(wide)).first;
    }
    return found->second.c_str();
}
