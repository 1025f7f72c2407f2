#pragma once

// The memory of one kernel object that processes share: a POSIX shared-memory file of the
// user's namespace ("zn-<uid>-<escaped name>") made of a header page and the payload.
//
// The header lists the processes attached to the object (pid and start time). Attaching
// and detaching happen under an flock of the file. An object whose listed processes are
// all gone (crashed ones included) counts as not existing: the next creator truncates and
// initialises it afresh, so no stale state outlives its users. The last process to detach
// removes the name.
//
// Unnamed objects (nullptr or "") use an anonymous memory file of the process with the same layout.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/WinTypes.h"

namespace zn::kernel {

enum class ObjectKind : std::uint32_t { kSemaphore = 1, kMutex = 2, kMapping = 3 };

enum class OpenMode { kCreateOrOpen, kOpenExisting };

class SharedObjectFile {
public:
    static constexpr std::size_t kHeaderSize = 4096;

    // init runs on the zeroed payload of a new object, under the file lock, before any
    // other process can see it. On failure returns nullptr and sets GetLastError().
    // existed: the object was open somewhere (this process included) before.
    static std::shared_ptr<SharedObjectFile> Open(const char* name, ObjectKind kind, OpenMode mode,
                                                  std::size_t payload_size,
                                                  const std::function<void(void* payload)>& init, bool* existed);

    ~SharedObjectFile();
    SharedObjectFile(const SharedObjectFile&) = delete;
    SharedObjectFile& operator=(const SharedObjectFile&) = delete;

    ObjectKind Kind() const { return m_kind; }
    int Fd() const { return m_fd; }
    std::size_t PayloadSize() const { return m_payload_size; }
    // The payload mapped read/write for the object's lifetime (sync objects); nullptr
    // unless mapped with MapPayload.
    void* Payload() const { return m_payload; }

private:
    SharedObjectFile() = default;
    static std::shared_ptr<SharedObjectFile> OpenNamed(const std::string& shm_name, ObjectKind kind, OpenMode mode,
                                                       std::size_t payload_size,
                                                       const std::function<void(void*)>& init, bool* existed);
    static std::shared_ptr<SharedObjectFile> OpenAnonymous(ObjectKind kind, std::size_t payload_size,
                                                           const std::function<void(void*)>& init);
    bool MapPayload();
    void Detach();

    std::string m_shm_name;  // empty for unnamed objects
    ObjectKind m_kind = ObjectKind::kSemaphore;
    int m_fd = -1;
    pid_t m_pid = 0;  // the process that attached (a forked child attaches on its own)
    std::size_t m_payload_size = 0;
    void* m_payload = nullptr;
};

// The shared-memory name of an object name: "zn-<uid>-" and the name followed by
// ZANTROP_OBJECT_SUFFIX (empty by default, so that isolated installations and test
// processes can keep their own set of named objects), every byte outside [A-Za-z0-9._-]
// written as %XX so that no name is a path. Empty when too long.
std::string SharedMemoryName(const char* name);

}  // namespace zn::kernel
