#include "platform/registry/KeyHandles.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <unordered_map>

namespace zn::registry {

namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, KeyRef> keys;
    // Small even numbers far from the predefined roots' values.
    std::uintptr_t next = 0x10000;
};

HandleTable& Table() {
    // Never destroyed: handles may be closed at exit. Kept in static storage (its constructor
    // allocates nothing), so the first call cannot throw.
    alignas(HandleTable) static unsigned char storage[sizeof(HandleTable)];
    static HandleTable* table = new (storage) HandleTable;
    return *table;
}

}  // namespace

HKEY KeyHandles::Add(KeyRef key) {
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    const std::uintptr_t id = table.next;
    table.next += 4;
    table.keys.emplace(id, std::move(key));
    return reinterpret_cast<HKEY>(id);
}

std::optional<KeyRef> KeyHandles::Get(HKEY handle) {
    if (handle == HKEY_CURRENT_USER)
        return KeyRef{HiveId::CurrentUser, {}, KEY_ALL_ACCESS};
    if (handle == HKEY_LOCAL_MACHINE)
        return KeyRef{HiveId::LocalMachine, {}, KEY_ALL_ACCESS};
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.keys.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == table.keys.end())
        return std::nullopt;
    return it->second;
}

bool KeyHandles::Remove(HKEY handle) {
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    return table.keys.erase(reinterpret_cast<std::uintptr_t>(handle)) > 0;
}

bool KeyHandles::IsPredefined(HKEY handle) { return handle == HKEY_CURRENT_USER || handle == HKEY_LOCAL_MACHINE; }

}  // namespace zn::registry
