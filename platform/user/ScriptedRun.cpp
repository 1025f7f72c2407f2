/*
 * Holds a process-wide clock and a queue of modal answers behind one mutex. Now reads either the
 * steady clock in milliseconds or a manual value a script set. AdvanceClock starts from whichever
 * clock is current, so leaving the real clock does not make time jump back. Answers are taken
 * first in, first out.
 */
#include "platform/user/ScriptedRun.h"

#include <chrono>

namespace zn::user {

ScriptedRun& ScriptedRun::Get() {
    // Never destroyed, like the window system that reads it.
    static ScriptedRun* instance = new ScriptedRun();
    return *instance;
}

DWORD ScriptedRun::NowLocked() const {
    if (m_manual_clock) return m_manual_now;
    using namespace std::chrono;
    // The count is cut to a DWORD, so it wraps every 2^32 ms, about 49.7 days.
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

DWORD ScriptedRun::Now() const {
    std::lock_guard lock(m_mutex);
    return NowLocked();
}

bool ScriptedRun::ClockIsManual() const {
    std::lock_guard lock(m_mutex);
    return m_manual_clock;
}

void ScriptedRun::SetClock(DWORD ms) {
    std::lock_guard lock(m_mutex);
    m_manual_clock = true;
    m_manual_now = ms;
}

void ScriptedRun::AdvanceClock(DWORD ms) {
    std::lock_guard lock(m_mutex);
    // With the real clock at 5000, AdvanceClock(100) sets the manual clock to 5100 and keeps it
    // there.
    m_manual_now = NowLocked() + ms;
    m_manual_clock = true;
}

void ScriptedRun::UseRealClock() {
    std::lock_guard lock(m_mutex);
    // The manual value is kept, but Now ignores it until SetClock or AdvanceClock switches back.
    m_manual_clock = false;
}

void ScriptedRun::AddModalAnswer(ModalAnswer answer) {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(std::move(answer));
}

ModalAnswer ScriptedRun::TakeModalAnswer() {
    std::lock_guard lock(m_mutex);
    if (m_answers.empty()) return nullptr;
    ModalAnswer answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

void ScriptedRun::ClearModalAnswers() {
    std::deque<ModalAnswer> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_answers);
    }
    // An answer's captures are freed without the lock: their destructors may call back.
}

size_t ScriptedRun::PendingModalAnswers() const {
    std::lock_guard lock(m_mutex);
    return m_answers.size();
}

}  // namespace zn::user
