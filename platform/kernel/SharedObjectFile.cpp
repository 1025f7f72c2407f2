/*
 * Backs each shared kernel object with a POSIX shared-memory file: a fixed header page listing the
 * attached processes, followed by the payload. Open first consults a per-process cache of weak
 * pointers, so one process holds one SharedObjectFile per name. OpenNamed then opens the file,
 * takes its flock, asks the header whether any listed process still lives, and either adopts the
 * object or truncates and initialises it before appending this process's stamp. The destructor
 * unmaps and, under the same flock, detaches, unlinking the name when no live process remains.
 * Unnamed objects skip this bookkeeping and live in a memfd.
 */
#include "platform/kernel/SharedObjectFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/kernel/ProcessStamp.h"
#include "platform/kernel/WinError.h"

namespace zn::kernel {

namespace {

constexpr std::uint32_t kMagic = 0x4F4B4E5A;  // "ZNKO"
// The header page minus the 32 bytes of fixed fields, divided among 16-byte stamps: (4096 - 32) /
// 16 = 254 processes.
constexpr std::size_t kMaxAttached = (SharedObjectFile::kHeaderSize - 32) / sizeof(ProcessStamp);
// When a name is longer than this after escaping, SharedMemoryName returns empty and Open fails
// with ERROR_FILENAME_EXCED_RANGE.
constexpr std::size_t kMaxShmName = 200;

// The layout shared by every process. An initialising opener writes magic last, after the other
// fields.
struct ObjectHeader {
    std::uint32_t magic;
    std::uint32_t kind;
    std::uint64_t payload_size;
    std::uint32_t attached_count;
    std::uint32_t reserved[3];
    ProcessStamp attached[kMaxAttached];
};
static_assert(sizeof(ObjectHeader) <= SharedObjectFile::kHeaderSize);

// Holds the flock of an object file for a scope.
class FileLock {
public:
    explicit FileLock(int fd) : m_fd(fd) {
        // Blocks until the exclusive lock is held, retrying when a signal interrupts the wait.
        while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() { flock(m_fd, LOCK_UN); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd;
};

// Maps the header page of an open object file for a scope.
class HeaderView {
public:
    // Maps the header page on its own. Callers must test operator bool before using it.
    explicit HeaderView(int fd) {
        void* p = mmap(nullptr, SharedObjectFile::kHeaderSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        m_header = p == MAP_FAILED ? nullptr : static_cast<ObjectHeader*>(p);
    }
    ~HeaderView() {
        if (m_header)
            munmap(m_header, SharedObjectFile::kHeaderSize);
    }
    HeaderView(const HeaderView&) = delete;
    HeaderView& operator=(const HeaderView&) = delete;
    ObjectHeader* operator->() const { return m_header; }
    ObjectHeader& operator*() const { return *m_header; }
    explicit operator bool() const { return m_header != nullptr; }

private:
    ObjectHeader* m_header = nullptr;
};

// Drops the entries of processes that are gone; true when any entry is left.
bool PruneAttached(ObjectHeader& header) {
    // The count is clamped to the array, so an out-of-range stored value cannot index past it; for
    // example, 300 becomes 254.
    std::uint32_t count = std::min<std::uint32_t>(header.attached_count, kMaxAttached);
    std::uint32_t kept = 0;
    // Compacts live entries to the front, keeping their order, and writes the shorter count back.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (IsAlive(header.attached[i]))
            header.attached[kept++] = header.attached[i];
    }
    header.attached_count = kept;
    return kept > 0;
}

// Maps errno to Windows error codes for SetLastError. Any errno not listed becomes
// ERROR_INVALID_PARAMETER.
DWORD ErrorFromErrnoSharedObjectFile(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
    case ENOSPC:
    case EFBIG:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

// The file descriptor still names the object: nobody removed the name between our
// shm_open and our lock.
bool StillNamed(int fd, const std::string& shm_name) {
    struct stat by_fd {};
    struct stat by_name {};
    if (fstat(fd, &by_fd) != 0)
        return false;
    // Looks the name up under /dev/shm, where shm_open files appear on Linux.
    std::string path = "/dev/shm/" + shm_name;
    if (stat(path.c_str(), &by_name) != 0)
        return false;
    // Equal device and inode mean the same file. A file created under the name after an unlink has
    // a different inode.
    return by_fd.st_dev == by_name.st_dev && by_fd.st_ino == by_name.st_ino;
}

std::mutex g_cache_mutex;
std::map<std::string, std::weak_ptr<SharedObjectFile>>& Cache() {
    // Never destroyed. It holds weak pointers, so the cache never keeps an object open.
    static auto* cache = new std::map<std::string, std::weak_ptr<SharedObjectFile>>;
    return *cache;
}

}  // namespace

std::string SharedMemoryName(const char* name) {
    std::string full = name;
    // The suffix is appended before escaping, so its bytes are escaped too.
    if (const char* suffix = std::getenv("ZANTROP_OBJECT_SUFFIX"))
        full += suffix;
    std::string out = "zn-" + std::to_string(geteuid()) + "-";
    for (char ch : full) {
        unsigned char c = static_cast<unsigned char>(ch);
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '_' || c == '-';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            // For example '/' (0x2F) becomes "%2F". '%' itself becomes "%25", so an escaped name
            // never equals a plain one.
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    // Checked after escaping, where every escaped byte takes three characters.
    return out.size() > kMaxShmName ? std::string() : out;
}

std::shared_ptr<SharedObjectFile> SharedObjectFile::Open(const char* name, ObjectKind kind, OpenMode mode,
                                                         std::size_t payload_size,
                                                         const std::function<void(void*)>& init, bool* existed) {
    *existed = false;
    // An empty name is no name, as on Windows.
    if (!name || !name[0])
        return OpenAnonymous(kind, payload_size, init);
    std::string shm_name = SharedMemoryName(name);
    if (shm_name.empty()) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    std::lock_guard lock(g_cache_mutex);
    auto& cache = Cache();
    if (auto it = cache.find(shm_name); it != cache.end()) {
        // Reused only when made by this process. A forked child finds entries carrying the
        // parent's pid and opens and attaches on its own.
        if (auto object = it->second.lock(); object && object->m_pid == getpid()) {
            // The same name opened as a different kind fails with ERROR_INVALID_HANDLE.
            if (object->m_kind != kind) {
                SetLastError(ERROR_INVALID_HANDLE);
                return nullptr;
            }
            *existed = true;
            return object;
        }
    }
    auto object = OpenNamed(shm_name, kind, mode, payload_size, init, existed);
    if (object)
        cache[shm_name] = object;
    return object;
}

std::shared_ptr<SharedObjectFile> SharedObjectFile::OpenNamed(const std::string& shm_name, ObjectKind kind,
                                                              OpenMode mode, std::size_t payload_size,
                                                              const std::function<void(void*)>& init,
                                                              bool* existed) {
    std::string slash_name = "/" + shm_name;
    for (;;) {
        // O_CREAT is set only for kCreateOrOpen. Mode 0600 limits the file to its owner.
        int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (mode == OpenMode::kCreateOrOpen ? O_CREAT : 0);
        int fd = shm_open(slash_name.c_str(), flags, 0600);
        if (fd < 0) {
            SetLastError(ErrorFromErrnoSharedObjectFile(errno));
            return nullptr;
        }
        // Made before locking, so that every return closes fd through the destructor. m_shm_name
        // stays empty until attaching, so the destructor does not Detach.
        std::shared_ptr<SharedObjectFile> object(new SharedObjectFile);
        object->m_fd = fd;  // closed by the destructor from here on
        object->m_kind = kind;
        object->m_pid = getpid();
        FileLock file_lock(fd);
        // The name was unlinked and perhaps recreated between shm_open and flock. The lock and
        // this object are dropped at the end of the iteration, and the loop opens again.
        if (!StillNamed(fd, shm_name))
            continue;  // removed by its last user meanwhile: start again
        struct stat info {};
        if (fstat(fd, &info) != 0) {
            SetLastError(ErrorFromErrnoSharedObjectFile(errno));
            return nullptr;
        }
        // Another user could have planted a file under our name in the shared folder.
        if (info.st_uid != geteuid()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        bool live = false;
        // A smaller file is new, or was left part-way by a failed creator, and counts as not live.
        if (static_cast<std::size_t>(info.st_size) >= kHeaderSize) {
            HeaderView header(fd);
            if (!header) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
            // Live means a valid magic and at least one listed process still alive. Pruning also
            // writes the shortened list back.
            live = header->magic == kMagic && PruneAttached(*header);
            if (live) {
                if (header->kind != static_cast<std::uint32_t>(kind)) {
                    SetLastError(ERROR_INVALID_HANDLE);
                    return nullptr;
                }
                // An existing object keeps its own size, whatever the caller asked for.
                payload_size = header->payload_size;
            }
        }
        if (!live) {
            if (mode == OpenMode::kOpenExisting) {
                // Left behind by processes that are gone: not an object any more.
                shm_unlink(slash_name.c_str());
                SetLastError(ERROR_FILE_NOT_FOUND);
                return nullptr;
            }
            // Truncating first zeroes whatever a crashed user left.
            if (ftruncate(fd, 0) != 0 || ftruncate(fd, static_cast<off_t>(kHeaderSize + payload_size)) != 0) {
                SetLastError(ErrorFromErrnoSharedObjectFile(errno));
                shm_unlink(slash_name.c_str());
                return nullptr;
            }
        }
        object->m_shm_name = shm_name;
        object->m_payload_size = payload_size;
        // kMapping objects keep m_payload null; only the other kinds are mapped here for the
        // object's lifetime.
        if (kind != ObjectKind::kMapping && !object->MapPayload()) {
            // Clearing the name stops the destructor from detaching a stamp that was never added.
            object->m_shm_name.clear();  // nothing attached yet
            return nullptr;
        }
        HeaderView header(fd);
        if (!header) {
            object->m_shm_name.clear();
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // init runs and magic is written while the flock is held, so an opener waiting on the lock
        // sees a complete object or none.
        if (!live) {
            if (init)
                init(object->m_payload);
            header->kind = static_cast<std::uint32_t>(kind);
            header->payload_size = payload_size;
            header->attached_count = 0;
            header->magic = kMagic;
        }
        // With all 254 slots in use, attaching fails.
        if (header->attached_count >= kMaxAttached) {
            object->m_shm_name.clear();
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // The stamp is added while the flock is still held, so a concurrent pruner or detacher
        // sees it.
        header->attached[header->attached_count++] = SelfStamp();
        *existed = live;
        return object;
    }
}

std::shared_ptr<SharedObjectFile> SharedObjectFile::OpenAnonymous(ObjectKind kind, std::size_t payload_size,
                                                                  const std::function<void(void*)>& init) {
    // No name, so no other process can find the object. The header space is still reserved, so the
    // payload sits at the same offset as in named objects.
    int fd = memfd_create("zn-kernel-object", MFD_CLOEXEC);
    if (fd < 0) {
        SetLastError(ErrorFromErrnoSharedObjectFile(errno));
        return nullptr;
    }
    std::shared_ptr<SharedObjectFile> object(new SharedObjectFile);
    object->m_fd = fd;
    object->m_kind = kind;
    object->m_pid = getpid();
    object->m_payload_size = payload_size;
    if (ftruncate(fd, static_cast<off_t>(kHeaderSize + payload_size)) != 0) {
        SetLastError(ErrorFromErrnoSharedObjectFile(errno));
        return nullptr;
    }
    if (kind != ObjectKind::kMapping && !object->MapPayload())
        return nullptr;
    if (init)
        init(object->m_payload);
    return object;
}

bool SharedObjectFile::MapPayload() {
    // The payload begins at kHeaderSize; mmap requires that offset to be a multiple of the page
    // size.
    void* p = mmap(nullptr, m_payload_size, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, kHeaderSize);
    if (p == MAP_FAILED) {
        SetLastError(ErrorFromErrnoSharedObjectFile(errno));
        return false;
    }
    m_payload = p;
    return true;
}

SharedObjectFile::~SharedObjectFile() {
    if (m_payload)
        munmap(m_payload, m_payload_size);
    // Detaches only a named object that finished attaching, and only in the process that attached
    // it. A forked child's inherited copy leaves the parent's entry alone.
    if (!m_shm_name.empty() && m_pid == getpid())
        Detach();
    if (m_fd >= 0)
        close(m_fd);
}

void SharedObjectFile::Detach() {
    FileLock file_lock(m_fd);
    HeaderView header(m_fd);
    if (!header)
        return;
    // One entry per attach: other objects of this process may hold the same name.
    ProcessStamp self = SelfStamp();
    // Removes one matching entry by moving the last entry into its slot; this process's other
    // attachments stay listed.
    std::uint32_t count = std::min<std::uint32_t>(header->attached_count, kMaxAttached);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (header->attached[i].pid == self.pid && header->attached[i].start_time == self.start_time) {
            header->attached[i] = header->attached[count - 1];
            header->attached_count = count - 1;
            break;
        }
    }
    // Unlinks only when no live process remains and the name still refers to this file, so a newer
    // object under the same name is left alone.
    if (!PruneAttached(*header) && StillNamed(m_fd, m_shm_name))
        shm_unlink(("/" + m_shm_name).c_str());
}

}  // namespace zn::kernel
