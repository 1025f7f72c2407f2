/*
 * Maps the Windows library calls onto dlopen, dlsym and dladdr, with an HMODULE being the load
 * base that dladdr reports. LoadLibrary records its dlopen handle and a count under that base in a
 * process-wide table, and FreeLibrary lowers the count and calls dlclose once per call.
 * GetProcAddress uses the recorded handle, or else briefly opens the main program or an object
 * already loaded at exactly that base. It rejects symbols that lie in another object.
 * GetModuleHandle and GetModuleFileName find modules by walking dl_iterate_phdr or by asking
 * dladdr, and never touch the table.
 */
#include "platform/kernel/Library.h"

#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/base/AsciiCase.h"
#include "platform/kernel/ApiGuard.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/WinError.h"

namespace zn::kernel {

namespace {

// count is the number of LoadLibrary calls not yet matched by FreeLibrary; the entry is erased
// when it reaches zero.
struct LoadedLibrary {
    void* handle;
    unsigned count;
};

// The libraries this process opened through LoadLibrary, by HMODULE.
class LibraryTable {
public:
    static LibraryTable& Instance() {
        // Allocated and never deleted, so the table stays usable while static destructors run.
        static LibraryTable* table = new LibraryTable;
        return *table;
    }
    std::mutex mutex;
    std::map<HMODULE, LoadedLibrary> libraries;
};

// Gives nullptr for a null address or one that lies outside every loaded object.
HMODULE BaseOfAddress(const void* address) {
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0)
        return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

// Maps the handle's dynamic section address back through dladdr, so a dlopen handle and an address
// inside the library give the same HMODULE.
HMODULE BaseOfHandle(void* handle) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return nullptr;
    return BaseOfAddress(map->l_ld);
}

// The first loaded segment of an object of dl_iterate_phdr.
const void* FirstSegment(const dl_phdr_info* info) {
    // The first PT_LOAD header's run-time address lies inside the object, so dladdr can map it to
    // the base; gives nullptr when there is none.
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD)
            return reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    }
    return nullptr;
}

HMODULE MainProgram() {
    HMODULE base = nullptr;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            *static_cast<HMODULE*>(data) = BaseOfAddress(FirstSegment(info));
            return 1;  // the main program comes first
        },
        &base);
    return base;
}

// For example, "/usr/lib/libz.so.1" gives "libz.so.1"; a string without '/' is returned whole.
std::string FileNameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Falls back to the path as given when realpath fails, so an unresolvable name still compares by
// its text.
std::string RealPath(const char* path) {
    char resolved[PATH_MAX];
    return realpath(path, resolved) ? std::string(resolved) : std::string(path);
}

}  // namespace

HMODULE ModuleOf(const void* address) { return BaseOfAddress(address); }

unsigned long long LibraryLoadCount() {
    unsigned long long loads = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t size, void* data) -> int {
            // dlpi_adds is read only when the structure passed is large enough to hold it;
            // otherwise the result stays 0.
            if (size >= offsetof(dl_phdr_info, dlpi_adds) + sizeof(info->dlpi_adds))
                *static_cast<unsigned long long*>(data) = info->dlpi_adds;
            return 1;  // every entry carries the same count
        },
        &loads);
    return loads;
}

}  // namespace zn::kernel

using namespace zn::kernel;

extern "C" {

HMODULE LoadLibrary(LPCSTR absolute_path) {
    // Null, empty and relative names fail before dlopen, so no library search path is ever used.
    if (!absolute_path || absolute_path[0] != '/') {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* handle = dlopen(absolute_path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // When no base can be found the handle is closed again, undoing the load.
    HMODULE base = BaseOfHandle(handle);
    if (!base) {
        dlclose(handle);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // When the guarded table update does not report success, the dlopen is undone.
    const bool listed = GuardApi(false, [&] {
        auto& table = LibraryTable::Instance();
        std::lock_guard lock(table.mutex);
        // operator[] creates a zeroed entry on the first load; later loads of the same base
        // overwrite the handle and raise the count.
        auto& entry = table.libraries[base];
        entry.handle = handle;
        ++entry.count;
        return true;
    });
    if (!listed) {
        dlclose(handle);
        return nullptr;
    }
    return base;
}

BOOL FreeLibrary(HMODULE module) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        // Only modules recorded by LoadLibrary are accepted; a GetModuleHandle result for any
        // other library fails with ERROR_INVALID_HANDLE.
        void* handle = nullptr;
        {
            auto& table = LibraryTable::Instance();
            std::lock_guard lock(table.mutex);
            auto it = table.libraries.find(module);
            if (it == table.libraries.end()) {
                SetLastError(ERROR_INVALID_HANDLE);
                return FALSE;
            }
            handle = it->second.handle;
            // Each call releases the one dlopen made by one LoadLibrary, even while other loads
            // keep the entry.
            if (--it->second.count == 0)
                table.libraries.erase(it);
        }
        // Outside the lock: the library's destructors may load or free libraries themselves.
        dlclose(handle);
        return TRUE;
    });
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    return zn::kernel::GuardApi<FARPROC>(nullptr, [&]() -> FARPROC {
        // Names below 0x10000 are ordinals, which our libraries do not export.
        if (!module || reinterpret_cast<uintptr_t>(name) < 0x10000) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
        void* handle = nullptr;
        {
            auto& table = LibraryTable::Instance();
            std::lock_guard lock(table.mutex);
            if (auto it = table.libraries.find(module); it != table.libraries.end())
                handle = it->second.handle;
        }
        bool opened_here = false;
        if (!handle) {
            // A module this process did not load through us: the program or a library it was
            // linked with, or the caller's own library (ModuleOf).
            if (module == MainProgram()) {
                // dlopen(nullptr) yields a handle to the main program.
                handle = dlopen(nullptr, RTLD_NOW);
            } else {
                Dl_info info{};
                // RTLD_NOLOAD only finds an object already in the process, and only when module is
                // exactly its base, so nothing is loaded here.
                if (dladdr(module, &info) != 0 && info.dli_fbase == module && info.dli_fname)
                    handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
            }
            // A handle obtained here raised the object's reference count, so it is closed right
            // after the lookup.
            opened_here = handle != nullptr;
        }
        // dlsym on a handle also searches the object's dependencies, which is why the base is
        // checked below.
        void* symbol = handle ? dlsym(handle, name) : nullptr;
        if (opened_here)
            dlclose(handle);
        // A module exports only its own names, not those of the libraries it depends on.
        if (!symbol || BaseOfAddress(symbol) != module) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
        return reinterpret_cast<FARPROC>(symbol);
    });
}

HMODULE GetModuleHandle(LPCSTR name) {
    return zn::kernel::GuardApi<HMODULE>(nullptr, [&]() -> HMODULE {
        if (!name)
            return MainProgram();
        // Carries the wanted name and the result through the callback's data pointer.
        struct Search {
            std::string wanted;
            bool by_path;
            HMODULE found = nullptr;
        } search{name, name[0] == '/'};
        // Paths are compared after realpath on both sides. A bare "libfoo" becomes "libfoo.so",
        // while "libfoo.so.2" is kept as it is because it contains a dot.
        if (search.by_path)
            search.wanted = RealPath(name);
        else if (search.wanted.find('.') == std::string::npos)
            search.wanted += ".so";
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) -> int {
                auto* s = static_cast<Search*>(data);
                // Entries without a name, such as the main program's, are skipped, so the program
                // is found only through a null name.
                if (!info->dlpi_name || !info->dlpi_name[0])
                    return 0;
                bool match = s->by_path ? RealPath(info->dlpi_name) == s->wanted
                                        : zn::EqualsNoCase(FileNameOf(info->dlpi_name), s->wanted);
                if (!match)
                    return 0;
                s->found = BaseOfAddress(FirstSegment(info));
                return 1;
            },
            &search);
        if (!search.found)
            SetLastError(ERROR_MOD_NOT_FOUND);
        return search.found;
    });
}

DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
    return zn::kernel::GuardApi<DWORD>(0, [&]() -> DWORD {
        std::string path;
        // readlink does not terminate its result, so exactly n bytes are taken; a failed readlink
        // leaves path empty.
        if (!module || module == MainProgram()) {
            char target[PATH_MAX];
            ssize_t n = readlink("/proc/self/exe", target, sizeof target - 1);
            if (n > 0)
                path.assign(target, static_cast<size_t>(n));
        } else {
            Dl_info info{};
            // Other modules must be exactly the base dladdr reports, and their path is resolved by
            // realpath.
            if (dladdr(module, &info) != 0 && info.dli_fbase == module && info.dli_fname)
                path = RealPath(info.dli_fname);
        }
        if (path.empty()) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        // A missing module is reported before the buffer is checked, so it gives
        // ERROR_MOD_NOT_FOUND even with a null buffer.
        if (!buffer || size == 0) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        // For example, a 20-byte path with size 8 copies 7 bytes, terminates them and returns 8.
        if (path.size() >= size) {
            std::memcpy(buffer, path.data(), size - 1);
            buffer[size - 1] = '\0';
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return size;
        }
        // Copies the terminator too; a 20-byte path with size 21 returns 20.
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        return static_cast<DWORD>(path.size());
    });
}

}  // extern "C"
