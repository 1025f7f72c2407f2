#pragma once

// A semaphore or mutex, named (shared by processes) or not. The state lives in the
// object's shared memory, guarded by a robust process-shared mutex; waiters sleep on a
// futex word that every release bumps. Units and ownership are recorded per process
// (and thread), so that what a dead process held can be taken back: waiters look for
// dead holders whenever they find the object taken, and wake at least every
// kPollInterval to look again, since a dead process wakes nobody.

#include <cstdint>
#include <memory>

#include "platform/base/WinTypes.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/SharedObjectFile.h"

namespace zn::kernel {

struct SyncState;

class SyncObject : public KernelObject {
public:
    static constexpr DWORD kPollInterval = 50;  // ms

    // nullptr on failure with GetLastError() set; *existed as for SharedObjectFile.
    static std::shared_ptr<SyncObject> OpenSemaphore(const char* name, OpenMode mode, LONG initial, LONG maximum,
                                                     bool* existed);
    static std::shared_ptr<SyncObject> OpenMutex(const char* name, OpenMode mode, bool initial_owner,
                                                 bool* existed);

    DWORD Wait(DWORD timeout_ms) override;
    // Fails with ERROR_TOO_MANY_POSTS (count unchanged) past the maximum.
    bool ReleaseSemaphore(LONG count, LONG* previous);
    // Fails with ERROR_NOT_OWNER unless the calling thread owns the mutex.
    bool ReleaseMutex();

private:
    explicit SyncObject(std::shared_ptr<SharedObjectFile> file);

    std::shared_ptr<SharedObjectFile> m_file;
    SyncState* m_state = nullptr;
};

}  // namespace zn::kernel
