#pragma once

// The intercom: which stage object holds the graphics device and which render driver's
// scene holds device resources, for the whole machine. Each owner record lives in named
// shared memory and is guarded by a named semaphore ("Fx4StageSemaphore" always before
// "Fx4SceneSemaphore"). A claimant makes the current owner release first by running the
// owner's routine in the owner's own process (directly when that is the claimant's
// process, else through the owner's release listener, waiting at most 6000 ms). An owner
// whose process has ended, or that no longer vouches for its routine, counts as no owner.

#include <cstdint>

#include "platform/base/WinTypes.h"

// One owner record. The routine address is valid in the owner's process only; the
// process is named by pid and start time so that a reused pid is never taken for it.
struct FxIntercomOwner {
    std::uint64_t routine;  // 0: no owner
    std::uint64_t data;
    std::uint32_t process_id;
    std::uint32_t reserved;
    std::uint64_t start_time;

    bool operator==(const FxIntercomOwner&) const = default;
};
static_assert(sizeof(FxIntercomOwner) == 32);

namespace zn::common {

// Library attach: maps both records; false when either is missing (claims then fail).
bool InitIntercom();
// Library detach: a record that still holds what this process wrote is cleared.
void ReleaseIntercom();

// Waits for the stage semaphore (12000 ms); a wait that times out goes on without it.
class FxStageOwnerLock {
public:
    FxStageOwnerLock();
    ~FxStageOwnerLock();
    FxStageOwnerLock(const FxStageOwnerLock&) = delete;
    FxStageOwnerLock& operator=(const FxStageOwnerLock&) = delete;

private:
    bool m_got = false;
};

// Forgets (as if released) the records this process wrote for routines inside module,
// before that library is unloaded: no request may ever call into unmapped code.
void ForgetOwnersIn(HMODULE module);

}  // namespace zn::common
