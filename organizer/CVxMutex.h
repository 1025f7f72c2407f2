#pragma once

// The lock of one adapter instance: an unnamed kernel mutex, not owned at first. A lock
// waits at most 2000 ms; the owning thread may lock again.

#include "platform/base/WinTypes.h"

inline constexpr DWORD kVxMutexTimeoutMs = 2000;

class CVxMutex {
public:
    CVxMutex();
    ~CVxMutex();
    CVxMutex(const CVxMutex&) = delete;
    CVxMutex& operator=(const CVxMutex&) = delete;

    // 1 when acquired, 0 on timeout.
    int Lock();
    void Unlock();

private:
    HANDLE m_handle = nullptr;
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
