#pragma once

// The process's registry of compiled resource tables, keyed by module. Internal to
// platform/res.

#include <map>
#include <shared_mutex>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/res/ResourceTable.h"

namespace zn::res {

// A resource name or type as a caller passes it: a number in the pointer or a string.
// A string "#123" means the number 123, as on Windows.
struct ResourceKey {
    WORD id = 0;
    const char* name = nullptr;
    bool valid = false;
};
ResourceKey MakeKey(LPCSTR name_or_id);

class ResourceRegistry {
public:
    static ResourceRegistry& Instance();

    void Add(HMODULE module, const ResourceTable* table);
    void Remove(HMODULE module, const ResourceTable* table);

    // `language` first, then neutral, then the system language, then any.
    const ResourceEntry* FindEntry(HMODULE module, const ResourceKey& type, const ResourceKey& name,
                                   WORD language) const;
    const StringEntry* FindString(HMODULE module, UINT id) const;

private:
    ResourceRegistry() = default;

    mutable std::shared_mutex m_mutex;
    std::map<HMODULE, std::vector<const ResourceTable*>> m_tables;
};

// The HMODULE that holds `address`: the load base of its library or program; null when
// the address lies in no loaded object.
HMODULE ModuleOfAddress(const void* address);
// The main program's HMODULE (what a null HMODULE stands for).
HMODULE MainProgramModule();

}  // namespace zn::res
