#include "platform/kernel/HandleTable.h"

#include <new>

#include "platform/kernel/WinError.h"

namespace zn::kernel {

DWORD KernelObject::Wait(DWORD) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

HandleTable& HandleTable::Instance() {
    // Never destroyed: threads and static destructors of other libraries may still close
    // handles while the process exits. Kept in static storage (its constructor allocates
    // nothing), so the first call cannot throw.
    alignas(HandleTable) static unsigned char storage[sizeof(HandleTable)];
    static HandleTable* table = new (storage) HandleTable;
    return *table;
}

HANDLE HandleTable::Insert(std::shared_ptr<KernelObject> object) {
    std::lock_guard lock(m_mutex);
    std::uintptr_t value = m_next;
    m_next += 4;
    m_objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> HandleTable::Get(HANDLE handle) const {
    std::lock_guard lock(m_mutex);
    auto it = m_objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == m_objects.end() ? nullptr : it->second;
}

bool HandleTable::Close(HANDLE handle) {
    std::shared_ptr<KernelObject> object;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == m_objects.end())
            return false;
        object = std::move(it->second);
        m_objects.erase(it);
    }
    // Released outside the lock: detaching a named object takes file locks.
    object.reset();
    return true;
}

}  // namespace zn::kernel
