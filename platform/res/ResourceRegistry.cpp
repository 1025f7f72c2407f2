/*
 * Keeps, for each module handle, the resource tables that registration objects file at load time,
 * and answers lookups by type, name and language over them. A registration finds its module from
 * the table's own address through dladdr. A null module is turned elsewhere into the main program,
 * whose base comes from walking the program headers. Lookups take the mutex shared while Add and
 * Remove take it exclusively, and the best match across all of a module's tables is picked by
 * language rank.
 */
#include "platform/res/ResourceRegistry.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>

#include "platform/base/AsciiCase.h"
#include "platform/res/Resources.h"

namespace zn::res {
namespace {

// A string key matches only entries named by a string (id 0), compared without regard to case; a
// numeric key matches only an entry with an equal nonzero id.
bool Matches(const ResourceKey& key, WORD id, const char* name) {
    if (key.name != nullptr) {
        return id == 0 && name != nullptr && zn::EqualsNoCase(key.name, name);
    }
    return id != 0 && id == key.id;
}

// Lower is better: 0 for an exact match, 1 for neutral, 2 for the system language, 3 for any
// other. Callers start at 4 so that any match beats none, and their strict < keeps the first of
// equal ranks.
int LanguageRank(WORD entry_language, WORD wanted) {
    if (entry_language == wanted) return 0;
    if (entry_language == LANG_NEUTRAL) return 1;
    if (entry_language == kSystemLanguage) return 2;
    return 3;
}

// Returning 1 stops dl_iterate_phdr after this first object. For example, the lowest PT_LOAD
// address 0x401040 with 4096-byte pages gives 0x401000; with no PT_LOAD segment the base stays 0.
int PhdrCallback(dl_phdr_info* info, std::size_t, void* data) {
    // The first object is the main program. Its HMODULE is where its first segment is
    // mapped, which is what dladdr reports as dli_fbase for its addresses.
    std::uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type == PT_LOAD) {
            lowest = std::min<std::uintptr_t>(lowest, info->dlpi_addr + ph.p_vaddr);
        }
    }
    if (lowest != UINTPTR_MAX) {
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        *static_cast<std::uintptr_t*>(data) = lowest & ~(page - 1);
    }
    return 1;
}

}  // namespace

// Null gives an invalid key, and a number in the pointer is valid unless it is 0. "#123" gives id
// 123, while "#", "#0", "#12a" and "#70000" are invalid. Any other string is kept by pointer, not
// copied, and is valid unless empty.
ResourceKey MakeKey(LPCSTR name_or_id) {
    ResourceKey key;
    if (name_or_id == nullptr) {
        return key;
    }
    if (IS_INTRESOURCE(name_or_id)) {
        key.id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name_or_id));
        key.valid = key.id != 0;
        return key;
    }
    if (name_or_id[0] == '#') {
        char* end = nullptr;
        const unsigned long value = std::strtoul(name_or_id + 1, &end, 10);
        if (end != name_or_id + 1 && *end == '\0' && value > 0 && value <= 0xFFFF) {
            key.id = static_cast<WORD>(value);
            key.valid = true;
        }
        return key;
    }
    key.name = name_or_id;
    key.valid = name_or_id[0] != '\0';
    return key;
}

ResourceRegistry& ResourceRegistry::Instance() {
    // Never destroyed: modules unregister from their own destructors at exit, in an order
    // that is not ours to choose. Kept in static storage (its constructor allocates nothing),
    // so the first call cannot throw.
    alignas(ResourceRegistry) static unsigned char storage[sizeof(ResourceRegistry)];
    static ResourceRegistry* registry = new (storage) ResourceRegistry;
    return *registry;
}

// Adding the same table twice lists it twice; Remove's std::erase then drops every copy.
void ResourceRegistry::Add(HMODULE module, const ResourceTable* table) {
    std::unique_lock lock(m_mutex);
    m_tables[module].push_back(table);
}

void ResourceRegistry::Remove(HMODULE module, const ResourceTable* table) {
    std::unique_lock lock(m_mutex);
    auto it = m_tables.find(module);
    if (it == m_tables.end()) {
        return;
    }
    std::erase(it->second, table);
    // An emptied module is dropped, so lookups for it stop at the map search.
    if (it->second.empty()) {
        m_tables.erase(it);
    }
}

const ResourceEntry* ResourceRegistry::FindEntry(HMODULE module, const ResourceKey& type,
                                                 const ResourceKey& name, WORD language) const {
    if (!type.valid || !name.valid) {
        return nullptr;
    }
    std::shared_lock lock(m_mutex);
    auto it = m_tables.find(module);
    if (it == m_tables.end()) {
        return nullptr;
    }
    const ResourceEntry* best = nullptr;
    int best_rank = 4;
    for (const ResourceTable* table : it->second) {
        for (std::size_t i = 0; i < table->entry_count; ++i) {
            const ResourceEntry& e = table->entries[i];
            if (!Matches(type, e.type_id, e.type_name) || !Matches(name, e.name_id, e.name)) {
                continue;
            }
            const int rank = LanguageRank(e.language, language);
            if (rank < best_rank) {
                best = &e;
                best_rank = rank;
            }
        }
    }
    return best;
}

// Strings are ranked as if neutral were wanted: neutral first, then the system language, then any
// other.
const StringEntry* ResourceRegistry::FindString(HMODULE module, UINT id) const {
    std::shared_lock lock(m_mutex);
    auto it = m_tables.find(module);
    if (it == m_tables.end()) {
        return nullptr;
    }
    const StringEntry* best = nullptr;
    int best_rank = 4;
    for (const ResourceTable* table : it->second) {
        for (std::size_t i = 0; i < table->string_count; ++i) {
            const StringEntry& s = table->strings[i];
            if (s.id != id) {
                continue;
            }
            const int rank = LanguageRank(s.language, LANG_NEUTRAL);
            if (rank < best_rank) {
                best = &s;
                best_rank = rank;
            }
        }
    }
    return best;
}

HMODULE ModuleOfAddress(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0) {
        return nullptr;
    }
    return static_cast<HMODULE>(info.dli_fbase);
}

HMODULE MainProgramModule() {
    // Computed on the first call only; static initialisation makes concurrent first calls wait for
    // that one result.
    static const HMODULE main_module = [] {
        std::uintptr_t base = 0;
        dl_iterate_phdr(PhdrCallback, &base);
        return reinterpret_cast<HMODULE>(base);
    }();
    return main_module;
}

// The table must lie in its own module's image, because the module is taken from the table's
// address; an address in no loaded object files the table under null.
TableRegistration::TableRegistration(const ResourceTable* table)
    : m_module(ModuleOfAddress(table)), m_table(table) {
    ResourceRegistry::Instance().Add(m_module, m_table);
}

TableRegistration::~TableRegistration() {
    ResourceRegistry::Instance().Remove(m_module, m_table);
}

}  // namespace zn::res
