#include "platform/kernel/ProcessMutex.h"

#include <map>
#include <memory>
#include <new>
#include <string>

namespace zn::kernel {
namespace {

struct ProcessMutexTable {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<std::recursive_mutex>, std::less<>> locks;
    // One lock for every name that could not be registered excludes more than asked,
    // never less.
    std::recursive_mutex out_of_memory;
};

ProcessMutexTable& Table() {
    // Never destroyed: the exit handlers and static destructors of the libraries that take
    // these locks run in any order with this library's, and threads may still take them
    // while the process exits. Kept in static storage (its constructor allocates nothing),
    // so the first call cannot throw.
    alignas(ProcessMutexTable) static unsigned char storage[sizeof(ProcessMutexTable)];
    static ProcessMutexTable* table = new (storage) ProcessMutexTable;
    return *table;
}

}  // namespace

std::recursive_mutex& ProcessMutex(std::string_view name) {
    ProcessMutexTable& table = Table();
    try {
        std::lock_guard lock(table.mutex);
        auto found = table.locks.find(name);
        if (found == table.locks.end())
            found = table.locks.emplace(std::string(name), std::make_unique<std::recursive_mutex>()).first;
        return *found->second;
    } catch (...) {
        return table.out_of_memory;
    }
}

}  // namespace zn::kernel
