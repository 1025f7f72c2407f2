#pragma once

// A render driver's turn on the render stage. Every driver of this process (of every
// plug-in) draws on the one stage object of the common library, so within the process the
// drivers take turns on a process-wide lock and wait as long as the holder needs. Between
// processes they take turns on the named semaphore "FxStageExclusive", waited for at most
// a set time: after it the driver goes on without it, since a program that got stuck must
// not stop every effect. The semaphore is waited for first, without the lock, so that a
// thread waiting for another program never keeps this process's lost-stage routines (which
// that program may be waiting for) from running.

#include <mutex>

#include "fxcore/CFxStage.h"
#include "platform/base/WinTypes.h"

// How long a driver waits for "FxStageExclusive" before it goes on without it.
inline constexpr DWORD kFxStageExclusiveWaitMs = 3000;

class CFxStageExclusive {
public:
    CFxStageExclusive();
    ~CFxStageExclusive();
    CFxStageExclusive(const CFxStageExclusive&) = delete;
    CFxStageExclusive& operator=(const CFxStageExclusive&) = delete;

    // Waits for the semaphore (at most the set time), then for the process's lock (no
    // limit). Nothing when this turn is already taken.
    void Take();
    // Gives back the lock, and the semaphore only when the wait got it: a wait that timed
    // out never hands a unit to a later caller that another holder owns. Nothing when not
    // taken.
    void Give();
    void SetWait(DWORD wait_ms) { m_wait_ms = wait_ms; }

    // The process-wide lock alone, recursive: for the lost-stage routine, which must not
    // wait for the semaphore and may run on a thread that holds the lock already.
    static std::recursive_mutex& ProcessLock();

private:
    HANDLE m_semaphore = nullptr;
    DWORD m_wait_ms = kFxStageExclusiveWaitMs;
    bool m_holds_semaphore = false;
    std::unique_lock<std::recursive_mutex> m_turn;
};
