/*
 * Keeps two owner records, stage and scene, each in a named shared page with a named one-count
 * semaphore so all processes loading the library see one owner. An owner is a release routine, its
 * data, a process id and start time. A claim reads the record, makes a different owner release
 * (calling its routine here, or through RequestRelease in its process), then publishes itself; a
 * release clears the record only while it is still the caller's. Each process caches what it last
 * wrote to register and unregister its routine with the release listener. Before InitIntercom maps
 * the records, claims and releases return 0.
 */
#include "common/FxIntercom.h"

#include <cstring>
#include <mutex>

#include "common/FxCommonExports.h"
#include "common/FxSharedData.h"
#include "fxcore/FxTrace.h"
#include "platform/base/EdgeGuard.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/ReleaseListener.h"

namespace zn::common {
namespace {

// Wait limits in milliseconds: for the stage lock, the scene lock, and for an owner in another
// process to release.
constexpr DWORD kStageWaitMs = 12000;
constexpr DWORD kSceneWaitMs = 9000;
constexpr DWORD kShutdownWaitMs = 6000;

struct OwnerSlot {
    HANDLE mapping = nullptr;
    volatile FxIntercomOwner* record = nullptr;
    HANDLE semaphore = nullptr;
    // Compared with the shared record to tell whether it still holds this process's entry.
    FxIntercomOwner cache{};  // what this process last wrote; zero after a release
};

OwnerSlot g_stage;
OwnerSlot g_scene;
// Guards the caches and this process's registrations; never held while a routine runs.
std::mutex g_cache_mutex;

// Copies field by field out of the volatile shared view; reserved is zeroed rather than read.
FxIntercomOwner Read(const OwnerSlot& slot) {
    FxIntercomOwner owner;
    owner.routine = slot.record->routine;
    owner.data = slot.record->data;
    owner.process_id = slot.record->process_id;
    owner.reserved = 0;
    owner.start_time = slot.record->start_time;
    return owner;
}

void Write(OwnerSlot& slot, const FxIntercomOwner& owner) {
    slot.record->routine = owner.routine;
    slot.record->data = owner.data;
    slot.record->process_id = owner.process_id;
    slot.record->reserved = 0;
    slot.record->start_time = owner.start_time;
}

// The start time beside the pid lets a later process that reuses the pid be told apart from the
// owner.
FxIntercomOwner Self(FxRegisterStageRoutine routine, void* data) {
    const zn::kernel::ProcessStamp self = zn::kernel::SelfStamp();
    return {reinterpret_cast<std::uintptr_t>(routine), reinterpret_cast<std::uintptr_t>(data),
            static_cast<std::uint32_t>(self.pid), 0, self.start_time};
}

zn::kernel::ReleaseRoutine RoutineOf(const FxIntercomOwner& owner) {
    return reinterpret_cast<zn::kernel::ReleaseRoutine>(static_cast<std::uintptr_t>(owner.routine));
}

void* DataOf(const FxIntercomOwner& owner) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(owner.data)); }

// Records owner as this process's entry in the slot and makes its routine runnable for
// claimants in other processes. False (nothing written) when the routine cannot be
// offered.
bool Publish(OwnerSlot& slot, const FxIntercomOwner& owner) {
    // The routine is registered before the record names it, so a claimant reading the record can
    // already reach it; a null routine, as in the scene marker ClaimStage publishes, needs no
    // registration.
    if (owner.routine && !zn::kernel::RegisterReleaseRoutine(RoutineOf(owner), DataOf(owner)))
        return false;
    Write(slot, owner);
    FxIntercomOwner old;
    {
        std::lock_guard lock(g_cache_mutex);
        old = slot.cache;
        slot.cache = owner;
    }
    // The replaced routine is unregistered only after the new entry is in place and outside the
    // lock.
    if (old.routine)
        zn::kernel::UnregisterReleaseRoutine(RoutineOf(old), DataOf(old));
    return true;
}

// A release clears the record only when it is the caller's own: a late release must not
// wipe out the entry of the owner that took over since.
void Release(OwnerSlot& slot, const FxIntercomOwner& own) {
    // The cache is cleared and the routine unregistered only while the cache still holds own, so a
    // second release of the same owner changes nothing.
    if (Read(slot) == own)
        Write(slot, {});
    bool forget = false;
    {
        std::lock_guard lock(g_cache_mutex);
        if (slot.cache == own) {
            slot.cache = {};
            forget = own.routine != 0;
        }
    }
    if (forget)
        zn::kernel::UnregisterReleaseRoutine(RoutineOf(own), DataOf(own));
}

// A semaphore wait; a wait that times out goes on as if it had got the semaphore but
// gives back only what it got.
class SemaphoreHold {
public:
    SemaphoreHold(HANDLE semaphore, DWORD wait_ms)
        : m_semaphore(semaphore), m_got(semaphore && WaitForSingleObject(semaphore, wait_ms) == WAIT_OBJECT_0) {
        if (semaphore && !m_got)
            FxTrace("Intercom: semaphore wait timed out\n");
    }
    ~SemaphoreHold() {
        if (m_got)
            ReleaseSemaphore(m_semaphore, 1, nullptr);
    }
    SemaphoreHold(const SemaphoreHold&) = delete;
    SemaphoreHold& operator=(const SemaphoreHold&) = delete;

private:
    HANDLE m_semaphore;
    bool m_got;
};

// Makes the owner release. 1 when it did (or there is nobody to release), 0 when the
// owner's routine failed, did not end in time or could not be reached.
int IntercomShutdown(const FxIntercomOwner& owner) {
    // A record without a routine gives 0; both claims check routine before calling.
    if (!owner.routine)
        return 0;
    const zn::kernel::ProcessStamp self = zn::kernel::SelfStamp();
    // Same pid and start time means the owner is this process, so its routine runs directly and
    // its own result is returned.
    if (owner.process_id == static_cast<std::uint32_t>(self.pid) && owner.start_time == self.start_time)
        return RoutineOf(owner)(DataOf(owner));
    zn::kernel::ProcessStamp stamp;
    stamp.pid = static_cast<std::int32_t>(owner.process_id);
    stamp.start_time = owner.start_time;
    int result = 0;
    switch (zn::kernel::RequestRelease(stamp, RoutineOf(owner), DataOf(owner), kShutdownWaitMs, &result)) {
    case zn::kernel::ReleaseOutcome::kRan:
        return 1;  // as with a remote thread, the routine's own result is not looked at
    case zn::kernel::ReleaseOutcome::kNoOwner:
        return 1;
    case zn::kernel::ReleaseOutcome::kTimedOut:
        FxTrace("Intercom: the owner did not release in time\n");
        return 0;
    case zn::kernel::ReleaseOutcome::kFailed:
        return 0;
    }
    return 0;
}

bool MapOwnerRecord(OwnerSlot& slot, const char* mapping_name, const char* semaphore_name) {
    // INVALID_HANDLE_VALUE backs the record with the paging file; the name makes every process
    // open the same page, sized for one FxIntercomOwner.
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(FxIntercomOwner),
                                       mapping_name);
    if (!mapping)
        return false;
    // Read straight after the call; only the process that created the page clears the record, so a
    // later loader does not erase a live owner.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(FxIntercomOwner));
    if (!view) {
        CloseHandle(mapping);
        return false;
    }
    // Initial and maximum count 1 make it a cross-process lock; a process that opens an existing
    // semaphore gets its current count.
    HANDLE semaphore = CreateSemaphore(nullptr, 1, 1, semaphore_name);
    if (!semaphore) {
        UnmapViewOfFile(view);
        CloseHandle(mapping);
        return false;
    }
    slot.mapping = mapping;
    slot.record = static_cast<volatile FxIntercomOwner*>(view);
    slot.semaphore = semaphore;
    slot.cache = {};
    if (!existed)
        Write(slot, {});
    return true;
}

void UnmapOwnerRecord(OwnerSlot& slot) {
    if (!slot.record)
        return;
    FxIntercomOwner cache;
    {
        std::lock_guard lock(g_cache_mutex);
        cache = slot.cache;
        slot.cache = {};
    }
    // A record taken over by another process is left alone; only this process's own entry is
    // cleared before the view goes.
    if (Read(slot) == cache)
        Write(slot, {});
    if (cache.routine)
        zn::kernel::UnregisterReleaseRoutine(RoutineOf(cache), DataOf(cache));
    UnmapViewOfFile(const_cast<FxIntercomOwner*>(slot.record));
    CloseHandle(slot.mapping);
    CloseHandle(slot.semaphore);
    // The reset slot has a null record, which claims, releases and ForgetOwnersIn all treat as
    // unmapped.
    slot = OwnerSlot{};
}

int ClaimScene(FxRegisterStageRoutine routine, void* data) {
    // The stage lock comes before the scene semaphore, the same order ClaimStage takes them in.
    FxStageOwnerLock stage_lock;
    if (!g_scene.record)
        return 0;
    SemaphoreHold scene_lock(g_scene.semaphore, kSceneWaitMs);
    const FxIntercomOwner next = Self(routine, data);
    const FxIntercomOwner current = Read(g_scene);
    // Re-claiming with the same routine and data from the same process skips the shutdown and
    // publishes again.
    if (current.routine && current != next && !IntercomShutdown(current))
        return 0;
    return Publish(g_scene, next) ? 1 : 0;
}

int ClaimStage(FxRegisterStageRoutine routine, void* data) {
    if (!g_stage.record)
        return 0;
    FxStageOwnerLock stage_lock;
    const FxIntercomOwner next = Self(routine, data);
    const FxIntercomOwner old = Read(g_stage);
    if (old.routine && old != next) {
        // Without a scene record the scene cannot be cleared first, so the claim is refused.
        if (!g_scene.record)
            return 0;
        {
            // The scene goes first: its resources live on the device the stage holds.
            SemaphoreHold scene_lock(g_scene.semaphore, kSceneWaitMs);
            // A routine-less entry of this process marks the scene as released; it is published
            // even when it is already there.
            const FxIntercomOwner nobody = Self(nullptr, nullptr);
            const FxIntercomOwner scene = Read(g_scene);
            if (scene.routine && scene != nobody && !IntercomShutdown(scene))
                return 0;
            Publish(g_scene, nobody);
        }
        // The scene owner's routine may have released the stage already.
        const FxIntercomOwner current = Read(g_stage);
        // Any owner still recorded must release before this process publishes itself.
        if (current.routine && !IntercomShutdown(current))
            return 0;
    }
    return Publish(g_stage, next) ? 1 : 0;
}

}  // namespace

// Holds the stage semaphore for the object's lifetime, so claims of either record are serialised
// across processes; after a timed-out wait the scope runs unlocked and releases nothing.
FxStageOwnerLock::FxStageOwnerLock()
    : m_got(g_stage.semaphore && WaitForSingleObject(g_stage.semaphore, kStageWaitMs) == WAIT_OBJECT_0) {
    if (g_stage.semaphore && !m_got)
        FxTrace("Intercom: stage semaphore wait timed out\n");
}

FxStageOwnerLock::~FxStageOwnerLock() {
    if (m_got)
        ReleaseSemaphore(g_stage.semaphore, 1, nullptr);
}

bool InitIntercom() {
    // Both records are mapped even when the first fails; the result is true only when both are.
    const bool stage = MapOwnerRecord(g_stage, "Fx4StageIntercom", "Fx4StageSemaphore");
    const bool scene = MapOwnerRecord(g_scene, "Fx4SceneIntercom", "Fx4SceneSemaphore");
    return stage && scene;
}

void ReleaseIntercom() {
    UnmapOwnerRecord(g_stage);
    UnmapOwnerRecord(g_scene);
}

// Drops this process's cached entry whose routine lies in the given module, so that module stops
// being offered as an owner; the shared record is cleared only while it still holds that entry.
void ForgetOwnersIn(HMODULE module) {
    if (!module)
        return;
    for (OwnerSlot* slot : {&g_stage, &g_scene}) {
        if (!slot->record)
            continue;
        FxIntercomOwner cache;
        {
            std::lock_guard lock(g_cache_mutex);
            cache = slot->cache;
        }
        if (cache.routine && zn::kernel::ModuleOf(reinterpret_cast<const void*>(RoutineOf(cache))) == module)
            Release(*slot, cache);
    }
}

}  // namespace zn::common

using namespace zn::common;

// flags bit 0 claims; otherwise a release that gives 1 whenever the record is mapped, even when
// another owner held it and nothing changed. The release must pass the routine and data of the
// claim, since Release compares the whole entry.
extern "C" int FXSRegisterScene(FxRegisterStageRoutine routine, void* data, int flags) {
    return zn::GuardEdge(0, [&] {
        if (flags & 1)
            return ClaimScene(routine, data);
        if (!g_scene.record)
            return 0;
        Release(g_scene, Self(routine, data));
        return 1;
    });
}

extern "C" int FXSRegisterStage(FxRegisterStageRoutine routine, void* data, int flags) {
    return zn::GuardEdge(0, [&] {
        if (flags & 1)
            return ClaimStage(routine, data);
        if (!g_stage.record)
            return 0;
        Release(g_stage, Self(routine, data));
        return 1;
    });
}
