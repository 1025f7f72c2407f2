/*
 * Decides whether this start runs, by taking a named mutex without waiting, and links the starts
 * through a shared mapping named after the mutex plus "Window". The first start registers
 * RaiseRoutine with the kernel release listener, then writes its process stamp, the routine and
 * itself into the record, setting ready last. A later start waits for ready and asks the owner
 * process, through RequestRelease, to run that routine with that data. The routine posts
 * FX_MSG_RAISE to the window found by title. The destructor clears ready before unregistering, and
 * it releases the mutex only when it holds it.
 */
#include "organizer/CFxSingleInstance.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "organizer/FxOrganizerIds.h"
#include "platform/kernel/FileMapping.h"
#include "platform/kernel/ProcessStamp.h"
#include "platform/kernel/ReleaseListener.h"
#include "platform/kernel/Sync.h"
#include "platform/user/User.h"

namespace {

// How long a second start waits for the running program to run its raise routine and answer.
constexpr DWORD kRaiseWaitMs = 3000;
// A second start that finds the mutex taken but the record not yet written waits this
// long for the first one to finish starting.
constexpr int kRecordPolls = 30;
constexpr auto kRecordPollInterval = std::chrono::milliseconds(100);

}  // namespace

// Shared by every start; routine and data are addresses valid only inside the owner process, so a
// second start only hands them back to it.
struct CFxSingleInstance::Record {
    zn::kernel::ProcessStamp owner;
    std::uint64_t routine;
    std::uint64_t data;
    std::atomic<std::uint32_t> ready;
};

CFxSingleInstance::CFxSingleInstance(const char* name, const char* title) : m_title(title ? title : "") {
    const std::string base = name ? name : kFxOrganizerInstanceName;
    m_mutex = CreateMutex(nullptr, FALSE, base.c_str());
    // Every start creates or opens the same mapping; a newly created pagefile-backed mapping is
    // zero-filled, so ready reads 0 until the first start sets it.
    m_mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Record),
                                  (base + "Window").c_str());
    if (m_mapping)
        m_record = static_cast<Record*>(MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Record)));
    if (!m_mutex) {
        // Without the kernel object nothing can be decided: run rather than refuse.
        m_first = true;
        return;
    }
    const DWORD wait = WaitForSingleObject(m_mutex, 0);
    // WAIT_ABANDONED means an earlier owner ended while holding the mutex; ownership passes to
    // this start.
    m_first = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    if (!m_first || !m_record)
        return;
    m_registered = zn::kernel::RegisterReleaseRoutine(&CFxSingleInstance::RaiseRoutine, this);
    // ready is cleared first and set last, so a second start never acts on a half-written record;
    // if registration failed it stays 0 and RaiseRunning gives up.
    m_record->ready.store(0);
    m_record->owner = zn::kernel::SelfStamp();
    m_record->routine = reinterpret_cast<std::uint64_t>(&CFxSingleInstance::RaiseRoutine);
    m_record->data = reinterpret_cast<std::uint64_t>(this);
    m_record->ready.store(m_registered ? 1 : 0);
}

CFxSingleInstance::~CFxSingleInstance() {
    // Cleared before the routine is unregistered and the object goes away, so later starts stop
    // asking for it.
    if (m_first && m_record)
        m_record->ready.store(0);
    if (m_registered)
        zn::kernel::UnregisterReleaseRoutine(&CFxSingleInstance::RaiseRoutine, this);
    if (m_record)
        UnmapViewOfFile(m_record);
    if (m_mapping)
        CloseHandle(m_mapping);
    if (m_mutex) {
        // Only the holder may release the mutex.
        if (m_first)
            ReleaseMutex(m_mutex);
        CloseHandle(m_mutex);
    }
}

int CFxSingleInstance::RaiseRoutine(void* data) {
    auto* self = static_cast<CFxSingleInstance*>(data);
    // Runs on the listener thread: the window's own thread does the raising.
    HWND window = FindWindow("KELDialog", self->m_title.c_str());
    // 1 only when a window with that class and title exists and the message was posted.
    return window && PostMessage(window, FX_MSG_RAISE, 0, 0) ? 1 : 0;
}

bool CFxSingleInstance::RaiseRunning() {
    if (m_first || !m_record)
        return false;
    // Up to 30 polls of 100 ms, about 3 s, for the first start to finish publishing.
    for (int i = 0; i < kRecordPolls && !m_record->ready.load(); ++i)
        std::this_thread::sleep_for(kRecordPollInterval);
    if (!m_record->ready.load())
        return false;
    int result = 0;
    const zn::kernel::ProcessStamp owner = m_record->owner;
    auto* routine = reinterpret_cast<zn::kernel::ReleaseRoutine>(m_record->routine);
    auto* data = reinterpret_cast<void*>(m_record->data);
    // True only when the routine ran in the owner within kRaiseWaitMs and reported success.
    return zn::kernel::RequestRelease(owner, routine, data, kRaiseWaitMs, &result) ==
               zn::kernel::ReleaseOutcome::kRan &&
           result != 0;
}
