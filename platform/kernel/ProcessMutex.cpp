#include "platform/kernel/ProcessMutex.h"

#include <map>
#include <memory>
#include <string>

namespace zn::kernel {
namespace {

struct ProcessMutexTable {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<std::recursive_mutex>, std::less<>> locks;
};

}  // namespace

std::recursive_mutex& ProcessMutex(std::string_view name) {
    // Destroyed when this library is unloaded, after every library that links it.
    static ProcessMutexTable table;
    static std::recursive_mutex out_of_memory;
    try {
        std::lock_guard lock(table.mutex);
        auto found = table.locks.find(name);
        if (found == table.locks.end())
            found = table.locks.emplace(std::string(name), std::make_unique<std::recursive_mutex>()).first;
        return *found->second;
    } catch (...) {
        // One lock for every name that could not be registered excludes more than asked,
        // never less.
        return out_of_memory;
    }
}

}  // namespace zn::kernel
