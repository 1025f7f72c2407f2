#pragma once

// The state a scripted run (no person at the keyboard) sets: the clock that drives timers
// and the answers queued for modal dialogs. Internal to platform/user: the window system
// reads the clock and takes answers; scripts set them through Automation.h.
//
// Its lock is a leaf: it may be taken under the window system's lock, never the reverse.

#include <deque>
#include <functional>
#include <mutex>

#include "platform/user/UserTypes.h"

namespace zn::user {

// Runs once with a modal dialog's window when its queue first runs empty.
using ModalAnswer = std::function<void(HWND dialog)>;

class ScriptedRun {
public:
    static ScriptedRun& Get();

    // Milliseconds of the monotonic clock, or of the manual clock once a script set it.
    DWORD Now() const;
    // True while the manual clock runs: timers then fire only when it is moved.
    bool ClockIsManual() const;
    void SetClock(DWORD ms);
    void AdvanceClock(DWORD ms);
    void UseRealClock();

    void AddModalAnswer(ModalAnswer answer);
    // The oldest waiting answer (empty when none).
    ModalAnswer TakeModalAnswer();
    void ClearModalAnswers();
    size_t PendingModalAnswers() const;

private:
    ScriptedRun() = default;
    DWORD NowLocked() const;

    mutable std::mutex m_mutex;
    bool m_manual_clock = false;
    DWORD m_manual_now = 0;
    std::deque<ModalAnswer> m_answers;
};

}  // namespace zn::user
