/*
 * Takes a driver's turn by waiting for the semaphore with a time limit and then for the process
 * lock, and gives the turn back in reverse order.
 */
#include "scene/CFxStageExclusive.h"

#include "platform/kernel/Kernel.h"
#include "platform/kernel/ProcessMutex.h"

CFxStageExclusive::CFxStageExclusive()
    : m_semaphore(CreateSemaphore(nullptr, 1, 1, kFxStageExclusiveName)), m_turn(ProcessLock(), std::defer_lock) {}

CFxStageExclusive::~CFxStageExclusive() {
    Give();
    if (m_semaphore)
        CloseHandle(m_semaphore);
}

std::recursive_mutex& CFxStageExclusive::ProcessLock() { return zn::kernel::ProcessMutex(kFxStageExclusiveName); }

void CFxStageExclusive::Take() {
    if (m_turn.owns_lock())
        return;
    // A timeout or a missing handle leaves the flag false, and the turn goes on.
    m_holds_semaphore = m_semaphore && WaitForSingleObject(m_semaphore, m_wait_ms) == WAIT_OBJECT_0;
    try {
        m_turn.lock();
    } catch (...) {
        // When locking throws, the unit is returned so it is never held without a turn.
        if (m_holds_semaphore)
            ReleaseSemaphore(m_semaphore, 1, nullptr);
        m_holds_semaphore = false;
        throw;
    }
}

void CFxStageExclusive::Give() {
    if (!m_turn.owns_lock())
        return;
    m_turn.unlock();
    if (m_holds_semaphore)
        ReleaseSemaphore(m_semaphore, 1, nullptr);
    m_holds_semaphore = false;
}
