/*
 * Implements a recursive lock that serves waiters first come, first served. A thread that cannot
 * take it at once queues a ticket, and Unlock hands the lock straight to the ticket at the front.
 * Each handover restarts every waiter's timeout.
 */
#include "organizer/CVxMutex.h"

#include <algorithm>
#include <chrono>

int CVxMutex::Lock() {
    std::unique_lock lock(m_state);
    const std::thread::id self = std::this_thread::get_id();
    if (m_held && m_owner == self) {
        ++m_depth;
        return 1;
    }
    if (!m_held && m_waiters.empty()) {
        m_held = true;
        m_owner = self;
        m_depth = 1;
        return 1;
    }
    const std::uint64_t ticket = m_next_ticket++;
    m_waiters.push_back(ticket);
    const auto timeout = std::chrono::milliseconds(kVxMutexTimeoutMs);
    std::uint64_t seen = m_handovers;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_granted != ticket) {
        if (m_changed.wait_until(lock, deadline) != std::cv_status::timeout || m_granted == ticket)
            continue;
        // A handover since the last check means the queue moved, so the deadline restarts from
        // now.
        if (m_handovers != seen) {
            seen = m_handovers;
            deadline = std::chrono::steady_clock::now() + timeout;
            continue;
        }
        // Unlock pops only the ticket it grants, so this one is still queued.
        m_waiters.erase(std::find(m_waiters.begin(), m_waiters.end(), ticket));
        return 0;
    }
    m_granted = 0;
    m_owner = self;
    m_depth = 1;
    return 1;
}

void CVxMutex::Unlock() {
    std::lock_guard lock(m_state);
    // A call from a thread that does not own the lock is ignored, and nested locks are released
    // only at the outermost Unlock.
    if (!m_held || m_owner != std::this_thread::get_id() || --m_depth > 0)
        return;
    m_owner = {};
    ++m_handovers;
    if (m_waiters.empty()) {
        m_held = false;
        return;
    }
    // Handed to the first waiter: nobody who comes later can take it first.
    m_granted = m_waiters.front();
    m_waiters.pop_front();
    m_changed.notify_all();
}

int CVxMutex::Waiting() {
    std::lock_guard lock(m_state);
    return static_cast<int>(m_waiters.size());
}
