/*
 * Provides Windows-style critical sections, semaphores, mutexes, waits and handle closing as C
 * functions. Critical sections wrap a recursive pthread mutex private to the process. Semaphores
 * and mutexes, named or not, come from SyncObject and are put in the HandleTable, and later calls
 * look them up there by handle. Create and Open calls run inside GuardApi with a null handle as
 * the fallback result, and PublishSync sets the last error on success as well as on failure.
 */
#include "platform/kernel/Sync.h"

#include "platform/kernel/ApiGuard.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/SyncObject.h"

using zn::kernel::GuardApi;
using zn::kernel::HandleTable;
using zn::kernel::OpenMode;
using zn::kernel::SyncObject;

namespace {

// Handles of named objects report ERROR_ALREADY_EXISTS the way Windows does: the last
// error is set on success too.
HANDLE PublishSync(std::shared_ptr<SyncObject> object, bool existed) {
    // A null object means the open already failed and set the last error, so that error is left as
    // it is.
    if (!object)
        return nullptr;
    HANDLE handle = HandleTable::Instance().Insert(std::move(object));
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

}  // namespace

extern "C" {

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // The recursive type lets the owning thread enter again, as a Windows critical section allows;
    // each Enter needs its own Leave.
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&section->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_destroy(&section->mutex); }

void EnterCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_lock(&section->mutex); }

void LeaveCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_unlock(&section->mutex); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    // On this recursive mutex, trylock by the thread that already holds it succeeds and adds a
    // level; a holder in another thread gives FALSE.
    return pthread_mutex_trylock(&section->mutex) == 0 ? TRUE : FALSE;
}

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG initial_count, LONG maximum_count, LPCSTR name) {
    // Checked before any object is opened: for example initial 3 with maximum 2, or maximum 0,
    // fails here with no handle made.
    if (maximum_count <= 0 || initial_count < 0 || initial_count > maximum_count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return GuardApi(HANDLE{}, [&] {
        bool existed = false;
        auto object = SyncObject::OpenSemaphore(name, OpenMode::kCreateOrOpen, initial_count, maximum_count, &existed);
        return PublishSync(std::move(object), existed);
    });
}

HANDLE OpenSemaphore(DWORD, BOOL, LPCSTR name) {
    if (!name || !name[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return GuardApi(HANDLE{}, [&] {
        bool existed = false;
        auto object = SyncObject::OpenSemaphore(name, OpenMode::kOpenExisting, 0, 1, &existed);
        // False is passed so that opening an existing object ends with ERROR_SUCCESS, never
        // ERROR_ALREADY_EXISTS.
        return PublishSync(std::move(object), false);
    });
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG release_count, LONG* previous_count) {
    auto object = HandleTable::Instance().GetAs<SyncObject>(semaphore);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return object->ReleaseSemaphore(release_count, previous_count) ? TRUE : FALSE;
}

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initial_owner, LPCSTR name) {
    return GuardApi(HANDLE{}, [&] {
        bool existed = false;
        // Unlike the Open functions, no name check is made here, so a null name goes straight to
        // SyncObject.
        auto object = SyncObject::OpenMutex(name, OpenMode::kCreateOrOpen, initial_owner != FALSE, &existed);
        return PublishSync(std::move(object), existed);
    });
}

HANDLE OpenMutex(DWORD, BOOL, LPCSTR name) {
    if (!name || !name[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return GuardApi(HANDLE{}, [&] {
        bool existed = false;
        auto object = SyncObject::OpenMutex(name, OpenMode::kOpenExisting, false, &existed);
        return PublishSync(std::move(object), false);
    });
}

BOOL ReleaseMutex(HANDLE mutex) {
    auto object = HandleTable::Instance().GetAs<SyncObject>(mutex);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return object->ReleaseMutex() ? TRUE : FALSE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD timeout_ms) {
    // The untyped Get lets any kernel object answer: semaphores, mutexes and threads each supply
    // their own Wait.
    auto target = HandleTable::Instance().Get(object);
    if (!target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return target->Wait(timeout_ms);
}

BOOL CloseHandle(HANDLE object) {
    // Only the handle is removed; the object lives on while another reference holds it, such as a
    // running thread's own reference.
    if (!HandleTable::Instance().Close(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
