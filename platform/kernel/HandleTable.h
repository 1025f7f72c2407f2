#pragma once

// The process's kernel handles. A handle is a number the table hands out (never 0 and
// never a pseudo handle); a bad or closed handle is found out instead of followed.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/WinTypes.h"

namespace zn::kernel {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // WaitForSingleObject; objects that cannot be waited for fail.
    virtual DWORD Wait(DWORD timeout_ms);
};

class HandleTable {
public:
    static HandleTable& Instance();

    HANDLE Insert(std::shared_ptr<KernelObject> object);
    std::shared_ptr<KernelObject> Get(HANDLE handle) const;
    template <typename T>
    std::shared_ptr<T> GetAs(HANDLE handle) const {
        return std::dynamic_pointer_cast<T>(Get(handle));
    }
    // The object itself goes when its last user (a wait in progress, a view) lets go.
    bool Close(HANDLE handle);

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> m_objects;
    std::uintptr_t m_next = 0x100;
};

}  // namespace zn::kernel
