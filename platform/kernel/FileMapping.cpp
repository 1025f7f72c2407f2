/*
 * Implements page-file mappings on SharedObjectFile, whose descriptor holds kHeaderSize bytes of
 * header followed by the payload that views map. CreateFileMapping and OpenFileMapping open the
 * shared object and publish it in the handle table, wrapped in a MappingObject. MapViewOfFile
 * looks that object up, maps a range of the payload, and records the view in ViewTable. Each
 * handle and each view holds its own reference to the SharedObjectFile. Closing the handle
 * therefore leaves mapped views working until UnmapViewOfFile drops the last reference.
 */
#include "platform/kernel/FileMapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "platform/kernel/ApiGuard.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/SharedObjectFile.h"

namespace zn::kernel {

namespace {

// Handle-table object for a mapping; it only holds a reference to the shared object file.
class MappingObject : public KernelObject {
public:
    explicit MappingObject(std::shared_ptr<SharedObjectFile> file) : m_file(std::move(file)) {}
    const std::shared_ptr<SharedObjectFile>& File() const { return m_file; }

private:
    std::shared_ptr<SharedObjectFile> m_file;
};

// The views of this process; each keeps its object alive until it is unmapped.
class ViewTable {
public:
    // Allocated once and never deleted, so the table stays usable by code that runs during static
    // destruction.
    static ViewTable& Instance() {
        static ViewTable* table = new ViewTable;
        return *table;
    }
    void Add(void* base, std::size_t size, std::shared_ptr<SharedObjectFile> file) {
        std::lock_guard lock(m_mutex);
        m_views[base] = View{size, std::move(file)};
    }
    // The reference is moved into a local declared outside the locked block. A SharedObjectFile
    // whose last reference this was is therefore destroyed after the mutex is released. Answers
    // false when base is not the exact start of a recorded view.
    bool Remove(const void* base) {
        std::shared_ptr<SharedObjectFile> file;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_views.find(base);
            if (it == m_views.end())
                return false;
            munmap(const_cast<void*>(base), it->second.size);
            file = std::move(it->second.file);
            m_views.erase(it);
        }
        return true;
    }

private:
    struct View {
        std::size_t size;
        std::shared_ptr<SharedObjectFile> file;
    };
    std::mutex m_mutex;
    std::map<const void*, View> m_views;
};

// A null file yields a null handle, and no last error is set here. Otherwise the last error is
// either cleared or set to ERROR_ALREADY_EXISTS even though the call succeeded, and callers test
// it.
HANDLE PublishFileMapping(std::shared_ptr<SharedObjectFile> file, bool existed) {
    if (!file)
        return nullptr;
    HANDLE handle = HandleTable::Instance().Insert(std::make_shared<MappingObject>(std::move(file)));
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

}  // namespace

}  // namespace zn::kernel

using namespace zn::kernel;

extern "C" {

HANDLE CreateFileMapping(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximum_size_high,
                         DWORD maximum_size_low, LPCSTR name) {
    // The two halves form the size: high 1 and low 0x100 give 0x100000100 bytes.
    std::uint64_t size = (static_cast<std::uint64_t>(maximum_size_high) << 32) | maximum_size_low;
    if (file != INVALID_HANDLE_VALUE || size == 0 || (protect != PAGE_READWRITE && protect != PAGE_READONLY)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return GuardApi(HANDLE{}, [&] {
        bool existed = false;
        auto object = SharedObjectFile::Open(name, ObjectKind::kMapping, OpenMode::kCreateOrOpen,
                                             static_cast<std::size_t>(size), nullptr, &existed);
        return PublishFileMapping(std::move(object), existed);
    });
}

HANDLE OpenFileMapping(DWORD, BOOL, LPCSTR name) {
    if (!name || !name[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return GuardApi(HANDLE{}, [&] {
        bool existed = false;
        auto object =
            SharedObjectFile::Open(name, ObjectKind::kMapping, OpenMode::kOpenExisting, 0, nullptr, &existed);
        // Passes false, so opening an existing mapping clears the last error rather than reporting
        // ERROR_ALREADY_EXISTS.
        return PublishFileMapping(std::move(object), false);
    });
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desired_access, DWORD offset_high, DWORD offset_low, SIZE_T bytes) {
    auto object = HandleTable::Instance().GetAs<MappingObject>(mapping);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const auto& file = object->File();
    std::uint64_t offset = (static_cast<std::uint64_t>(offset_high) << 32) | offset_low;
    // mmap takes only a page-aligned file offset, hence the check against the page size.
    if (offset % static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    // Both tests are written so nothing overflows. With a 65536-byte payload, offset 61440 and
    // 8192 bytes fail because only 4096 bytes remain.
    if (offset >= file->PayloadSize() || bytes > file->PayloadSize() - offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // bytes 0 maps the rest of the payload: offset 4096 into a 65536-byte payload gives 61440
    // bytes.
    std::size_t size = bytes ? bytes : file->PayloadSize() - static_cast<std::size_t>(offset);
    bool writable = (desired_access & (FILE_MAP_WRITE | FILE_MAP_COPY)) != 0;
    int protection = PROT_READ | (writable ? PROT_WRITE : 0);
    // Only exactly FILE_MAP_COPY gives a private copy-on-write view. FILE_MAP_COPY combined with
    // other bits maps shared, though writable.
    int flags = (desired_access == FILE_MAP_COPY) ? MAP_PRIVATE : MAP_SHARED;
    // The payload starts kHeaderSize bytes into the descriptor, so the header itself is never part
    // of a view.
    void* base = mmap(nullptr, size, protection, flags, file->Fd(),
                      static_cast<off_t>(SharedObjectFile::kHeaderSize + offset));
    if (base == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const bool listed = GuardApi(false, [&] {
        ViewTable::Instance().Add(base, size, file);
        return true;
    });
    // Recording the view failed under the guard, which already set the last error. The view is
    // unmapped rather than left unrecorded, since an unrecorded view could never be unmapped
    // through UnmapViewOfFile.
    if (!listed) {
        munmap(base, size);
        return nullptr;
    }
    return base;
}

BOOL UnmapViewOfFile(LPCVOID base_address) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        if (!ViewTable::Instance().Remove(base_address)) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        return TRUE;
    });
}

}  // extern "C"
