/*
 * Holds one process-wide object that tests use to steer time and modal dialogs, with every member
 * behind one mutex. Now reads the real monotonic clock until SetClock or AdvanceClock switches to
 * a manual value, which then changes only when a test sets it. Dialog scripts form a first-in,
 * first-out queue: tests add them and TakeDialogScript hands out the oldest.
 */
#include "platform/user/TestHooks.h"

#include <chrono>

namespace zn::user {

TestHooks& TestHooks::Get() {
    // Never destroyed, like the window system that reads it.
    static TestHooks* instance = new TestHooks();
    return *instance;
}

// Callers must already hold m_mutex. Now and AdvanceClock share this helper because std::mutex is
// not recursive, so calling Now under the lock would deadlock.
DWORD TestHooks::NowLocked() const {
    if (m_manual_clock) return m_manual_now;
    using namespace std::chrono;
    // The millisecond count is cut to 32 bits, so the value wraps modulo 2^32.
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

DWORD TestHooks::Now() const {
    std::lock_guard lock(m_mutex);
    return NowLocked();
}

bool TestHooks::ClockIsManual() const {
    std::lock_guard lock(m_mutex);
    return m_manual_clock;
}

void TestHooks::SetClock(DWORD ms) {
    std::lock_guard lock(m_mutex);
    m_manual_clock = true;
    m_manual_now = ms;
}

void TestHooks::AdvanceClock(DWORD ms) {
    std::lock_guard lock(m_mutex);
    // Starting from NowLocked keeps time from jumping backwards when the clock is still real: with
    // the real clock at 5000, AdvanceClock(100) sets the manual time to 5100.
    m_manual_now = NowLocked() + ms;
    m_manual_clock = true;
}

void TestHooks::UseRealClock() {
    std::lock_guard lock(m_mutex);
    m_manual_clock = false;
}

void TestHooks::AddDialogScript(DialogScript script) {
    std::lock_guard lock(m_mutex);
    m_scripts.push_back(std::move(script));
}

DialogScript TestHooks::TakeDialogScript() {
    std::lock_guard lock(m_mutex);
    if (m_scripts.empty()) return nullptr;
    DialogScript s = std::move(m_scripts.front());
    m_scripts.pop_front();
    return s;
}

void TestHooks::ClearDialogScripts() {
    std::deque<DialogScript> dropped;
    {
        std::lock_guard lock(m_mutex);
        // The swap leaves the queue empty while locked; the old scripts are destroyed when dropped
        // leaves scope.
        dropped.swap(m_scripts);
    }
    // A script's captures are freed without the lock: their destructors may call back.
}

size_t TestHooks::PendingDialogScripts() const {
    std::lock_guard lock(m_mutex);
    return m_scripts.size();
}

}  // namespace zn::user
