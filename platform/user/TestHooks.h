#pragma once

// The state behind the test hooks of UserTest.h: the clock that drives timers and the
// scripts that answer modal dialogs. Internal to platform/user; the window system only
// reads the clock and takes scripts, tests set them through UserTest.h.
//
// Its lock is a leaf: it may be taken under the window system's lock, never the reverse.

#include <deque>
#include <mutex>

#include "platform/user/UserTest.h"
#include "platform/user/UserTypes.h"

namespace zn::user {

class TestHooks {
public:
    static TestHooks& Get();

    // Milliseconds of the monotonic clock, or of the test clock once a test set it.
    DWORD Now() const;
    // True while the test clock runs: timers then fire only when it is moved.
    bool ClockIsManual() const;
    void SetClock(DWORD ms);
    void AdvanceClock(DWORD ms);
    void UseRealClock();

    void AddDialogScript(DialogScript script);
    // The oldest waiting modal script (empty when none).
    DialogScript TakeDialogScript();
    void ClearDialogScripts();
    size_t PendingDialogScripts() const;

private:
    TestHooks() = default;
    DWORD NowLocked() const;

    mutable std::mutex m_mutex;
    bool m_manual_clock = false;
    DWORD m_manual_now = 0;
    std::deque<DialogScript> m_scripts;
};

}  // namespace zn::user
