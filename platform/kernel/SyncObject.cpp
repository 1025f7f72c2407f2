/*
 * Implements semaphores and mutexes whose state, a SyncState, sits in the payload of a
 * SharedObjectFile, so every process that opens the name sees the same count and owner. Each
 * operation holds the robust state lock through StateLock. Wait loops: it calls TrySemaphore or
 * TryMutex, and on failure counts itself as a sleeper and futex-waits on wake_sequence for at most
 * kPollInterval. Releases bump that word and wake every sleeper. Holder records and owner stamps
 * let a waiter take back units or ownership left by processes or threads that have ended.
 */
#include "platform/kernel/SyncObject.h"

#include <linux/futex.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/kernel/ProcessStamp.h"
#include "platform/kernel/WinError.h"

namespace zn::kernel {

namespace {

// Units taken by processes beyond this many are not recorded, so they cannot be taken back if
// those processes die.
constexpr std::uint32_t kMaxHolders = 64;

struct Holder {
    ProcessStamp process;
    // Units this process has taken and not given back; an entry that reaches zero is removed.
    std::int64_t units;
};

struct MutexOwner {
    ProcessStamp process;
    std::int32_t tid;
    // Nested acquisitions by the owning thread; the mutex becomes free only when this drops to
    // zero.
    std::uint32_t recursion;
};

}  // namespace

struct SyncState {
    pthread_mutex_t lock;
    // A waiter that read an older value before a wake finds the word changed and its FUTEX_WAIT
    // returns at once.
    std::uint32_t wake_sequence;  // futex word
    std::uint32_t sleepers;       // may overcount by waiters that died asleep
    std::uint32_t kind;
    // Semaphore.
    std::int32_t count;
    std::int32_t maximum;
    std::uint32_t holder_count;
    // Unordered: a removal copies the last entry into the gap.
    Holder holders[kMaxHolders];
    // Mutex (process.pid 0: free).
    MutexOwner owner;
};

namespace {

std::uint64_t NowMsSyncObject() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The monotonic clock keeps timeouts unaffected by changes to the wall clock.
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

pid_t ThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

bool SameProcess(const ProcessStamp& a, const ProcessStamp& b) {
    // The start time is compared as well as the pid, so a new process that reuses a dead one's pid
    // is not taken as the same.
    return a.pid == b.pid && a.start_time == b.start_time;
}

void InitState(void* payload, ObjectKind kind) {
    auto* state = static_cast<SyncState*>(payload);
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    // Process-shared because the lock lives in shared memory; robust so that a holder's death
    // hands EOWNERDEAD to the next locker instead of blocking it forever.
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&state->lock, &attr);
    pthread_mutexattr_destroy(&attr);
    // Only the lock and kind are set here; the initialisers in OpenSemaphore and OpenMutex set the
    // fields they need.
    state->kind = static_cast<std::uint32_t>(kind);
}

// Holds the state lock; a lock left by a process that died inside it is taken over (the
// state is changed in single small steps, so it is consistent).
class StateLock {
public:
    explicit StateLock(SyncState* state) : m_state(state) {
        int rc = pthread_mutex_lock(&m_state->lock);
        // Marking the lock consistent lets it be used again; an unlock without this would leave it
        // unrecoverable for every later locker.
        if (rc == EOWNERDEAD)
            pthread_mutex_consistent(&m_state->lock);
    }
    ~StateLock() { pthread_mutex_unlock(&m_state->lock); }
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

private:
    SyncState* m_state;
};

// Called under the state lock, so no waiter can go to sleep in between unseen.
void WakeAll(SyncState* state) {
    // The bump comes before the wake, so a waiter that read the old value and is just entering
    // FUTEX_WAIT sees the change and returns.
    __atomic_add_fetch(&state->wake_sequence, 1, __ATOMIC_SEQ_CST);
    if (state->sleepers > 0)
        syscall(SYS_futex, &state->wake_sequence, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void SleepOnSequence(SyncState* state, std::uint32_t seen, DWORD ms) {
    // The wait is relative: for example 1250 ms becomes 1 s and 250,000,000 ns.
    timespec timeout{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    syscall(SYS_futex, &state->wake_sequence, FUTEX_WAIT, seen, &timeout, nullptr, 0);
}

void AddUnits(SyncState* state, const ProcessStamp& self, std::int64_t units) {
    // Clamped to kMaxHolders so the loop never reads past the array, whatever the shared count
    // holds.
    std::uint32_t n = std::min(state->holder_count, kMaxHolders);
    for (std::uint32_t i = 0; i < n; ++i) {
        Holder& holder = state->holders[i];
        if (SameProcess(holder.process, self)) {
            // Clamped at zero: a process holding 2 that releases 3 ends at 0, and its entry is
            // removed.
            holder.units = std::max<std::int64_t>(0, holder.units + units);
            if (holder.units == 0)
                state->holders[i] = state->holders[--state->holder_count];
            return;
        }
    }
    // A release without a matching wait (another process's unit) is nobody's to take back;
    // a full table leaves the unit untracked.
    if (units > 0 && n < kMaxHolders)
        state->holders[state->holder_count++] = Holder{self, units};
}

// Gives back the units of processes that are gone.
void ReclaimDeadHolders(SyncState* state) {
    std::uint32_t i = 0;
    while (i < std::min(state->holder_count, kMaxHolders)) {
        Holder& holder = state->holders[i];
        if (!IsAlive(holder.process)) {
            // Returned units are capped at the maximum: count 4, maximum 5 and a dead holder of 3
            // give 5.
            std::int64_t count = std::min<std::int64_t>(state->maximum, state->count + holder.units);
            state->count = static_cast<std::int32_t>(count);
            // The last entry moves into slot i and i is not advanced, so the moved entry is
            // checked next.
            state->holders[i] = state->holders[--state->holder_count];
        } else {
            ++i;
        }
    }
}

bool OwnerIsGone(const MutexOwner& owner) {
    if (!IsAlive(owner.process))
        return true;
    // An owner thread that ended abandons the mutex too.
    return syscall(SYS_tgkill, owner.process.pid, owner.tid, 0) != 0 && errno == ESRCH;
}

enum class TryResult { kTaken, kAbandoned, kBusy };

TryResult TrySemaphore(SyncState* state) {
    // The table is searched for dead holders only when nothing is free, not on every take.
    if (state->count == 0)
        ReclaimDeadHolders(state);
    if (state->count == 0)
        return TryResult::kBusy;
    --state->count;
    // The unit is recorded against this process so it can be returned if the process dies holding
    // it.
    AddUnits(state, SelfStamp(), 1);
    return TryResult::kTaken;
}

TryResult TryMutex(SyncState* state) {
    ProcessStamp self = SelfStamp();
    pid_t tid = ThreadId();
    MutexOwner& owner = state->owner;
    // The owning thread takes the mutex again without waiting, just one level deeper.
    if (owner.process.pid != 0 && SameProcess(owner.process, self) && owner.tid == tid) {
        ++owner.recursion;
        return TryResult::kTaken;
    }
    TryResult result = TryResult::kTaken;
    if (owner.process.pid != 0) {
        if (!OwnerIsGone(owner))
            return TryResult::kBusy;
        result = TryResult::kAbandoned;
    }
    // A mutex left by an ended owner goes to the caller at depth 1, and the caller gets
    // WAIT_ABANDONED.
    owner = MutexOwner{self, tid, 1};
    return result;
}

}  // namespace

SyncObject::SyncObject(std::shared_ptr<SharedObjectFile> file)
    : m_file(std::move(file)), m_state(static_cast<SyncState*>(m_file->Payload())) {}

std::shared_ptr<SyncObject> SyncObject::OpenSemaphore(const char* name, OpenMode mode, LONG initial, LONG maximum,
                                                      bool* existed) {
    auto init = [&](void* payload) {
        InitState(payload, ObjectKind::kSemaphore);
        auto* state = static_cast<SyncState*>(payload);
        state->count = initial;
        state->maximum = maximum;
    };
    auto file = SharedObjectFile::Open(name, ObjectKind::kSemaphore, mode, sizeof(SyncState), init, existed);
    if (!file)
        return nullptr;
    return std::shared_ptr<SyncObject>(new SyncObject(std::move(file)));
}

std::shared_ptr<SyncObject> SyncObject::OpenMutex(const char* name, OpenMode mode, bool initial_owner,
                                                  bool* existed) {
    auto init = [&](void* payload) {
        InitState(payload, ObjectKind::kMutex);
        // The creating thread owns the mutex at depth 1, so one ReleaseMutex frees it.
        if (initial_owner)
            static_cast<SyncState*>(payload)->owner = MutexOwner{SelfStamp(), ThreadId(), 1};
    };
    auto file = SharedObjectFile::Open(name, ObjectKind::kMutex, mode, sizeof(SyncState), init, existed);
    if (!file)
        return nullptr;
    return std::shared_ptr<SyncObject>(new SyncObject(std::move(file)));
}

DWORD SyncObject::Wait(DWORD timeout_ms) {
    bool is_mutex = m_file->Kind() == ObjectKind::kMutex;
    // A zero timeout never reads the clock: elapsed stays 0, and 0 >= 0 returns WAIT_TIMEOUT after
    // a single try.
    std::uint64_t start = timeout_ms == 0 ? 0 : NowMsSyncObject();
    bool slept = false;
    for (;;) {
        std::uint32_t seen;
        DWORD slice = kPollInterval;
        {
            StateLock lock(m_state);
            // Undoes this waiter's own earlier increment, under the lock.
            if (slept && m_state->sleepers > 0)
                --m_state->sleepers;
            TryResult result = is_mutex ? TryMutex(m_state) : TrySemaphore(m_state);
            if (result == TryResult::kTaken)
                return WAIT_OBJECT_0;
            if (result == TryResult::kAbandoned)
                return WAIT_ABANDONED;
            if (timeout_ms != INFINITE) {
                std::uint64_t elapsed = timeout_ms == 0 ? 0 : NowMsSyncObject() - start;
                if (elapsed >= timeout_ms)
                    return WAIT_TIMEOUT;
                // The sleep is cut to the time left: a 120 ms timeout with 100 ms elapsed sleeps
                // 20 ms, not 50.
                slice = static_cast<DWORD>(std::min<std::uint64_t>(slice, timeout_ms - elapsed));
            }
            // The word is read while the lock is still held, so any release after the unlock
            // changes it and the sleep below returns at once.
            seen = __atomic_load_n(&m_state->wake_sequence, __ATOMIC_SEQ_CST);
            ++m_state->sleepers;
        }
        SleepOnSequence(m_state, seen, slice);
        slept = true;
    }
}

bool SyncObject::ReleaseSemaphore(LONG count, LONG* previous) {
    if (m_file->Kind() != ObjectKind::kSemaphore) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    {
        StateLock lock(m_state);
        // The 64-bit sum cannot wrap: count 2,147,483,000 plus 1,000 would overflow a 32-bit
        // value.
        if (static_cast<std::int64_t>(m_state->count) + count > m_state->maximum) {
            SetLastError(ERROR_TOO_MANY_POSTS);
            return false;
        }
        if (previous)
            *previous = m_state->count;
        m_state->count += count;
        // Subtracts from this process's recorded units; a process with no record gets none made.
        AddUnits(m_state, SelfStamp(), -static_cast<std::int64_t>(count));
        WakeAll(m_state);
    }
    return true;
}

bool SyncObject::ReleaseMutex() {
    if (m_file->Kind() != ObjectKind::kMutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    {
        StateLock lock(m_state);
        MutexOwner& owner = m_state->owner;
        if (owner.process.pid == 0 || !SameProcess(owner.process, SelfStamp()) || owner.tid != ThreadId()) {
            SetLastError(ERROR_NOT_OWNER);
            return false;
        }
        // A nested hold stays owned: depth 3 drops to 2 and no waiter is woken.
        if (--owner.recursion > 0)
            return true;
        // A zero pid marks the mutex free for TryMutex.
        owner = MutexOwner{};
        WakeAll(m_state);
    }
    return true;
}

}  // namespace zn::kernel
