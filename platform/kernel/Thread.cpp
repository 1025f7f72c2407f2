/*
 * Runs Windows-style threads on detached pthreads, each with a ThreadObject that is stored in the
 * HandleTable. CreateThread passes the new thread a heap copy of a shared_ptr to that object. Run
 * takes it over, stores the thread id, runs the start routine, then records the exit code and
 * wakes waiters through the object's mutex and condition variable. Priorities are only stored,
 * never applied: in a thread-local value for the current thread and in an atomic on the object,
 * which the thread copies when it starts.
 */
#include "platform/kernel/Thread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/kernel/ApiGuard.h"
#include "platform/kernel/HandleTable.h"

namespace zn::kernel {

namespace {

// Read back only by GetThreadPriority; nothing here passes it to the scheduler.
thread_local int t_priority = THREAD_PRIORITY_NORMAL;

class ThreadObject : public KernelObject {
public:
    ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter) : m_start(start), m_parameter(parameter) {}

    // The thread holds its own reference until it has ended.
    static void* Run(void* self_ptr) {
        auto* holder = static_cast<std::shared_ptr<ThreadObject>*>(self_ptr);
        // Moving out of the heap copy and deleting it leaves self as the thread's own reference,
        // so the object outlives handles closed before the routine ends.
        std::shared_ptr<ThreadObject> self = std::move(*holder);
        delete holder;
        self->m_tid.store(static_cast<DWORD>(syscall(SYS_gettid)));
        // Copied once at start, so a priority set through the handle before the thread ran becomes
        // its own value.
        t_priority = self->m_priority.load();
        DWORD code = self->m_start(self->m_parameter);
        {
            std::lock_guard lock(self->m_mutex);
            // The exit code and m_done change together under the mutex, so Wait's check and
            // ExitCode never see one without the other.
            self->m_exit_code = code;
            self->m_done = true;
        }
        self->m_ended.notify_all();
        return nullptr;
    }

    DWORD Wait(DWORD timeout_ms) override {
        std::unique_lock lock(m_mutex);
        auto done = [this] { return m_done; };
        if (timeout_ms == INFINITE) {
            m_ended.wait(lock, done);
            return WAIT_OBJECT_0;
        }
        // The predicate form ignores spurious wakeups and, at the timeout, reports whether the
        // thread ended after all.
        return m_ended.wait_for(lock, std::chrono::milliseconds(timeout_ms), done) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }

    DWORD ExitCode() {
        std::lock_guard lock(m_mutex);
        return m_done ? m_exit_code : STILL_ACTIVE;
    }

    std::atomic<int> m_priority{THREAD_PRIORITY_NORMAL};
    std::atomic<DWORD> m_tid{0};

private:
    LPTHREAD_START_ROUTINE m_start;
    LPVOID m_parameter;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    DWORD m_exit_code = STILL_ACTIVE;
};

bool ValidPriority(int priority) {
    // Accepts IDLE, TIME_CRITICAL and the range LOWEST to HIGHEST; any other value fails.
    return priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL ||
           (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST);
}

}  // namespace

}  // namespace zn::kernel

using zn::kernel::GuardApi;
using zn::kernel::HandleTable;
using zn::kernel::ThreadObject;

extern "C" {

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stack_size, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creation_flags, DWORD* thread_id) {
    // Any creation flag fails with ERROR_NOT_SUPPORTED, and a null start routine with
    // ERROR_INVALID_PARAMETER.
    if (!start || creation_flags != 0) {
        SetLastError(creation_flags != 0 ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return GuardApi(HANDLE{}, [&]() -> HANDLE {
        auto object = std::make_shared<ThreadObject>(start, parameter);
        // This heap copy carries a reference through pthread_create's void* argument; Run frees
        // it, or it is deleted here if creation fails.
        auto* holder = new std::shared_ptr<ThreadObject>(object);
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        // Detached, so the thread is never joined; its end is seen through the ThreadObject
        // instead.
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        if (stack_size)
            pthread_attr_setstacksize(&attr, std::max<SIZE_T>(stack_size, PTHREAD_STACK_MIN));
        pthread_t thread;
        int rc = pthread_create(&thread, &attr, &ThreadObject::Run, holder);
        pthread_attr_destroy(&attr);
        if (rc != 0) {
            delete holder;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        if (thread_id) {
            // Windows hands out the id at once; wait the few microseconds until the thread has one.
            while (object->m_tid.load() == 0 && object->ExitCode() == STILL_ACTIVE)
                sched_yield();
            *thread_id = object->m_tid.load();
        }
        // The handle refers to the object the thread also holds, so closing the handle does not
        // stop the thread.
        return HandleTable::Instance().Insert(object);
    });
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exit_code) {
    auto object = HandleTable::Instance().GetAs<ThreadObject>(thread);
    if (!object || !exit_code) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exit_code = object->ExitCode();
    return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
    if (!zn::kernel::ValidPriority(priority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The pseudo-handle never goes through the table; it sets the calling thread's own value.
    if (thread == GetCurrentThread()) {
        zn::kernel::t_priority = priority;
        return TRUE;
    }
    auto object = HandleTable::Instance().GetAs<ThreadObject>(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->m_priority.store(priority);
    return TRUE;
}

int GetThreadPriority(HANDLE thread) {
    if (thread == GetCurrentThread())
        return zn::kernel::t_priority;
    auto object = HandleTable::Instance().GetAs<ThreadObject>(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    return object->m_priority.load();
}

// A fixed value that HandleTable never returns; the priority functions compare against it.
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

// The kernel thread id, the same value Run stores, so it matches the id CreateThread reports.
DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

void Sleep(DWORD milliseconds) {
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // On a signal nanosleep writes the time still left, and the loop resumes with it, so the full
    // period is slept.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

}  // extern "C"
