#pragma once

// The lock of one adapter instance, not owned at first; the owning thread may lock again.
// Waiters are served in the order they came, so that one of two render threads cannot
// take the lock again and again while the other waits. A waiter gives up only when the
// lock has not changed hands for 2000 ms.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/base/WinTypes.h"

inline constexpr DWORD kVxMutexTimeoutMs = 2000;

class CVxMutex {
public:
    CVxMutex() = default;
    CVxMutex(const CVxMutex&) = delete;
    CVxMutex& operator=(const CVxMutex&) = delete;

    // 1 when acquired, 0 when the lock stayed with one holder for the whole timeout.
    int Lock();
    void Unlock();
    // Threads waiting for the lock now.
    int Waiting();

private:
    std::mutex m_state;
    std::condition_variable m_changed;
    std::deque<std::uint64_t> m_waiters;  // tickets in the order they came
    std::uint64_t m_next_ticket = 1;
    std::uint64_t m_granted = 0;  // the ticket the lock was handed to, 0 none
    std::uint64_t m_handovers = 0;
    bool m_held = false;
    std::thread::id m_owner;
    int m_depth = 0;
};

// Holds a CVxMutex for a scope once Lock succeeded.
class CVxLockGuard {
public:
    explicit CVxLockGuard(CVxMutex& mutex) : m_mutex(mutex), m_locked(mutex.Lock() != 0) {}
    ~CVxLockGuard() {
        if (m_locked)
            m_mutex.Unlock();
    }
    CVxLockGuard(const CVxLockGuard&) = delete;
    CVxLockGuard& operator=(const CVxLockGuard&) = delete;

    bool Locked() const { return m_locked; }

private:
    CVxMutex& m_mutex;
    bool m_locked;
};
