/*
 * Checks the named and unnamed synchronisation objects across forked processes and threads. Forked
 * children share a counter page with the test, and pipes tell the test when a child holds an
 * object. The checks cover exclusion, counts and limits, create-or-open, lifetime, and release
 * when the holder dies. They also cover owner-only release and per-name lookup in /dev/shm with
 * the object suffix. Each named object gets a fresh name from UniqueName, so tests do not see each
 * other's objects.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/ProcessMutex.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "platform/testing/TestEnv.h"

namespace {

using zn::kernel::testing::KillChild;
using zn::kernel::testing::Pipe;
using zn::kernel::testing::RunChild;
using zn::kernel::testing::WaitChild;
using zn::testing::UniqueName;

// ready counts children that reached the start line. inside counts holders currently past the
// wait. overlaps counts entries that found another holder inside. entries counts every entry.
struct SharedCounters {
    std::atomic<int> ready;
    std::atomic<int> inside;
    std::atomic<int> overlaps;
    std::atomic<int> entries;
};

// Counters that forked children share with the test.
SharedCounters* MapCounters() {
    // An anonymous MAP_SHARED page stays shared across fork, so the children's updates are seen by
    // the parent. Placement new value-initialises the atomics to zero.
    void* p = mmap(nullptr, sizeof(SharedCounters), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : new (p) SharedCounters{};
}

TEST(KernelSemaphore, TwoProcessesAreNeverBothInside) {
    std::string name = UniqueName("sem-exclusive");
    HANDLE own = CreateSemaphore(nullptr, 1, 1, name.c_str());
    ASSERT_NE(own, nullptr);
    SharedCounters* counters = MapCounters();
    ASSERT_NE(counters, nullptr);
    auto contend = [&] {
        HANDLE sem = CreateSemaphore(nullptr, 1, 1, name.c_str());
        // Each child must open the semaphore the parent made, so anything other than
        // ERROR_ALREADY_EXISTS fails. Exit codes 1 to 3 tell which step failed.
        if (!sem || GetLastError() != ERROR_ALREADY_EXISTS)
            return 1;
        // Start together, so that the two really contend.
        counters->ready.fetch_add(1);
        while (counters->ready.load() < 2)
            std::this_thread::yield();
        for (int i = 0; i < 200; ++i) {
            if (WaitForSingleObject(sem, 5000) != WAIT_OBJECT_0)
                return 2;
            // fetch_add returns the previous value, so a non-zero result means the other process
            // was inside at the same moment.
            if (counters->inside.fetch_add(1) != 0)
                counters->overlaps.fetch_add(1);
            counters->entries.fetch_add(1);
            // The short sleep keeps the unit held long enough for a second holder to be caught
            // overlapping.
            usleep(20);
            counters->inside.fetch_sub(1);
            if (!ReleaseSemaphore(sem, 1, nullptr))
                return 3;
        }
        CloseHandle(sem);
        return 0;
    };
    pid_t a = RunChild(contend);
    pid_t b = RunChild(contend);
    EXPECT_EQ(WaitChild(a), 0);
    EXPECT_EQ(WaitChild(b), 0);
    EXPECT_EQ(counters->overlaps.load(), 0);
    // Two children with 200 entries each give 400.
    EXPECT_EQ(counters->entries.load(), 400);
    munmap(counters, sizeof(SharedCounters));
    CloseHandle(own);
}

TEST(KernelSemaphore, ReleaseBeyondMaximumFailsAndKeepsTheCount) {
    std::string name = UniqueName("sem-max");
    HANDLE sem = CreateSemaphore(nullptr, 1, 1, name.c_str());
    ASSERT_NE(sem, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

    LONG previous = -1;
    // The count is already at its maximum of 1, so the release fails and previous is left
    // untouched at -1.
    EXPECT_FALSE(ReleaseSemaphore(sem, 1, &previous));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
    EXPECT_EQ(previous, -1);

    // Exactly one unit is there: a second process's view agrees.
    pid_t child = RunChild([&] {
        HANDLE other = OpenSemaphore(SEMAPHORE_ALL_ACCESS, FALSE, name.c_str());
        if (!other)
            return 1;
        // The first zero-timeout wait takes the only unit and the second must time out. The unit
        // is then given back for the parent.
        if (WaitForSingleObject(other, 0) != WAIT_OBJECT_0)
            return 2;
        if (WaitForSingleObject(other, 0) != WAIT_TIMEOUT)
            return 3;
        return ReleaseSemaphore(other, 1, nullptr) ? 0 : 4;
    });
    EXPECT_EQ(WaitChild(child), 0);

    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(sem, 20), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseSemaphore(sem, 1, &previous));
    // previous is 0 because the parent had just taken the single unit.
    EXPECT_EQ(previous, 0);
    // A release of zero units is refused as an invalid parameter.
    EXPECT_FALSE(ReleaseSemaphore(sem, 0, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseHandle(sem);
}

TEST(KernelSemaphore, CreateOrOpenAndLifetime) {
    std::string name = UniqueName("sem-life");
    EXPECT_EQ(OpenSemaphore(SEMAPHORE_ALL_ACCESS, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    HANDLE first = CreateSemaphore(nullptr, 0, 3, name.c_str());
    ASSERT_NE(first, nullptr);
    // An existing object keeps its counts: the second creator's initial 3 is not applied.
    HANDLE second = CreateSemaphore(nullptr, 3, 3, name.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // The count is still the first creator's 0. Releasing 2 then raises it to 2 of the maximum 3,
    // so the second handle can take a unit.
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseSemaphore(first, 2, nullptr));
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);

    // A mutex cannot take a semaphore's name.
    EXPECT_EQ(CreateMutex(nullptr, FALSE, name.c_str()), nullptr);
    // Creating an object of another type under a taken name fails with ERROR_INVALID_HANDLE.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    CloseHandle(first);
    CloseHandle(second);
    // A handle already closed cannot be closed again, and waiting on it gives WAIT_FAILED.
    EXPECT_FALSE(CloseHandle(second));
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_FAILED);

    // Every handle closed: the object is gone and a new one starts from its own counts.
    EXPECT_EQ(OpenSemaphore(SEMAPHORE_ALL_ACCESS, FALSE, name.c_str()), nullptr);
    HANDLE again = CreateSemaphore(nullptr, 1, 1, name.c_str());
    // ERROR_SUCCESS shows the object was created anew, so its initial unit of 1 is available.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_OBJECT_0);
    CloseHandle(again);

    // An initial count of 2 above the maximum of 1 is refused.
    EXPECT_EQ(CreateSemaphore(nullptr, 2, 1, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(KernelSemaphore, HolderKilledReleasesItForTheNextWaiter) {
    std::string name = UniqueName("sem-killed");
    HANDLE sem = CreateSemaphore(nullptr, 1, 1, name.c_str());
    ASSERT_NE(sem, nullptr);
    Pipe holding;
    // The child opens the same semaphore by creating it again and takes its unit. It signals the
    // pipe, then blocks in pause until it is killed.
    pid_t holder = RunChild([&] {
        HANDLE own = CreateSemaphore(nullptr, 1, 1, name.c_str());
        if (WaitForSingleObject(own, 5000) != WAIT_OBJECT_0)
            return 1;
        holding.Signal();
        pause();
        return 0;
    });
    // Await returning 'x' means the child signalled that it holds the unit.
    ASSERT_EQ(holding.Await(), 'x');
    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_TIMEOUT);

    // Killed but not yet reaped (a zombie): it holds nothing any more.
    kill(holder, SIGKILL);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(sem, 5000), WAIT_OBJECT_0);
    // The wait must end well within its 5-second timeout, so the unit returns when the holder dies
    // and not when the wait times out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The unit came back once, not twice.
    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseSemaphore(sem, 1, nullptr));
    // The child is reaped only after the checks, so they run while it is a zombie.
    WaitChild(holder);
    CloseHandle(sem);
}

// A mutex whose owning process dies is handed to the next waiter with WAIT_ABANDONED.
TEST(KernelMutex, OwnerDiedGivesAbandoned) {
    std::string name = UniqueName("mutex-abandoned");
    HANDLE mutex = CreateMutex(nullptr, FALSE, name.c_str());
    ASSERT_NE(mutex, nullptr);
    Pipe owning;
    pid_t owner = RunChild([&] {
        HANDLE own = OpenMutex(MUTEX_ALL_ACCESS, FALSE, name.c_str());
        if (!own || WaitForSingleObject(own, 5000) != WAIT_OBJECT_0)
            return 1;
        owning.Signal();
        pause();
        return 0;
    });
    ASSERT_EQ(owning.Await(), 'x');
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
    KillChild(owner);
    // WAIT_ABANDONED still gives ownership to the caller.
    EXPECT_EQ(WaitForSingleObject(mutex, 5000), WAIT_ABANDONED);
    // Now ours, recursively; a later wait is an ordinary one.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    // Two acquisitions need two releases, and a third release fails with ERROR_NOT_OWNER.
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    CloseHandle(mutex);
}

TEST(KernelMutex, OnlyTheOwnerThreadReleases) {
    // The mutex starts owned by the test thread, so the other thread can neither release it nor
    // take it within 20 ms.
    HANDLE mutex = CreateMutex(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    DWORD other_wait = 0;
    BOOL other_release = TRUE;
    std::thread other([&] {
        other_release = ReleaseMutex(mutex);
        other_wait = WaitForSingleObject(mutex, 20);
    });
    other.join();
    EXPECT_FALSE(other_release);
    EXPECT_EQ(other_wait, WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(mutex));
    // The taker acquires the mutex and ends without releasing it.
    std::thread taker([&] { other_wait = WaitForSingleObject(mutex, 1000); });
    taker.join();
    // The taker thread ended while owning it.
    EXPECT_EQ(other_wait, WAIT_OBJECT_0);
    // The main thread then gets the mutex with WAIT_ABANDONED because the owning thread ended.
    EXPECT_EQ(WaitForSingleObject(mutex, 1000), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST(KernelNames, NamesAreNotPaths) {
    // A separator or ".." in a name stays part of the name.
    std::string name = "../" + UniqueName("odd/name") + "\\x";
    HANDLE sem = CreateSemaphore(nullptr, 1, 1, name.c_str());
    ASSERT_NE(sem, nullptr);
    HANDLE same = OpenSemaphore(SEMAPHORE_ALL_ACCESS, FALSE, name.c_str());
    EXPECT_NE(same, nullptr);
    // Every /dev/shm entry holding "odd" must start with "zn-<effective uid>-". This shows the
    // name was kept inside one file name under that prefix and not used as a path.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm")) {
        std::string file = entry.path().filename().string();
        if (file.find("odd") != std::string::npos) {
            EXPECT_EQ(file.rfind("zn-" + std::to_string(geteuid()) + "-", 0), 0u) << file;
        }
    }
    CloseHandle(same);
    CloseHandle(sem);
    // A 300-character name is refused with ERROR_FILENAME_EXCED_RANGE.
    EXPECT_EQ(CreateSemaphore(nullptr, 1, 1, std::string(300, 'n').c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

TEST(KernelNames, TheObjectSuffixGivesEachSetOfProcessesItsOwnObjects) {
    // The test main gives every test process a suffix of its own.
    ASSERT_NE(std::getenv("ZANTROP_OBJECT_SUFFIX"), nullptr);
    const std::string name = UniqueName("suffixed");
    HANDLE mutex = nullptr;
    {
        // With the suffix "-first", the backing file in /dev/shm ends with the name followed by
        // that suffix.
        zn::testing::ScopedEnv suffix("ZANTROP_OBJECT_SUFFIX", "-first");
        mutex = CreateMutex(nullptr, FALSE, name.c_str());
        ASSERT_NE(mutex, nullptr);
        bool named = false;
        for (const auto& entry : std::filesystem::directory_iterator("/dev/shm"))
            named |= entry.path().filename().string().ends_with(name + "-first");
        EXPECT_TRUE(named);
    }
    {
        zn::testing::ScopedEnv suffix("ZANTROP_OBJECT_SUFFIX", "-second");
        // Under another suffix the same name finds no object.
        EXPECT_EQ(OpenMutex(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
    }
    {
        zn::testing::ScopedEnv suffix("ZANTROP_OBJECT_SUFFIX", "-first");
        // Going back to the first suffix opens the object that still exists.
        HANDLE same = OpenMutex(SYNCHRONIZE, FALSE, name.c_str());
        EXPECT_NE(same, nullptr);
        CloseHandle(same);
    }
    CloseHandle(mutex);
}

TEST(KernelCriticalSection, IsRecursiveAndExcludesOtherThreads) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    // The owning thread enters three times. After two leaves it still holds the section, so
    // another thread's try fails. Only after the third leave does the try succeed.
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    // The try runs on a fresh thread. On success it leaves again, so the section is free
    // afterwards.
    auto other_try = [&] {
        BOOL got = FALSE;
        std::thread([&] {
            got = TryEnterCriticalSection(&section);
            if (got)
                LeaveCriticalSection(&section);
        }).join();
        return got;
    };
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    EXPECT_FALSE(other_try());
    LeaveCriticalSection(&section);
    EXPECT_TRUE(other_try());
    DeleteCriticalSection(&section);
}

TEST(KernelProcessMutex, OneMutexPerNameWhateverTheCaller) {
    // The same name gives the same mutex object whether passed as a C string or a std::string and
    // from any thread. A different name gives a different one.
    std::recursive_mutex& stage = zn::kernel::ProcessMutex("stage");
    EXPECT_EQ(&zn::kernel::ProcessMutex(std::string("stage")), &stage);
    EXPECT_NE(&zn::kernel::ProcessMutex("stage2"), &stage);
    std::recursive_mutex* seen = nullptr;
    std::thread([&] { seen = &zn::kernel::ProcessMutex("stage"); }).join();
    EXPECT_EQ(seen, &stage);
}

TEST(KernelSemaphore, UnnamedWakesAWaitingThread) {
    HANDLE sem = CreateSemaphore(nullptr, 0, 1, nullptr);
    ASSERT_NE(sem, nullptr);
    DWORD result = 0;
    std::thread waiter([&] { result = WaitForSingleObject(sem, INFINITE); });
    // The sleep lets the waiter block first, so the release usually wakes a thread that is already
    // waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ReleaseSemaphore(sem, 1, nullptr));
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    CloseHandle(sem);
}

}  // namespace
