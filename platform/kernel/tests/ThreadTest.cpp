/*
 * Checks threads, per-thread state, clocks and processor queries. A Gate keeps a created thread
 * running until the test opens it, so the test can inspect the thread while it is alive. The
 * remaining tests check that last-error values and storage slots are kept per thread. They also
 * check that the clocks advance over a sleep and that CPUID and system information report
 * consistent values.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/ThreadStorage.h"

namespace {

// open is set by the test to let the thread finish. thread_id records the id the thread sees for
// itself.
struct Gate {
    std::atomic<bool> open{false};
    std::atomic<DWORD> thread_id{0};
};

// Records its own id, polls the gate every millisecond, then exits with code 1234.
DWORD GatedRoutine(LPVOID parameter) {
    auto* gate = static_cast<Gate*>(parameter);
    gate->thread_id = GetCurrentThreadId();
    while (!gate->open)
        Sleep(1);
    return 1234;
}

TEST(KernelThread, RunsAndReportsItsExitCode) {
    Gate gate;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &GatedRoutine, &gate, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    // While the thread runs, its exit code reads STILL_ACTIVE.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 10), WAIT_TIMEOUT);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_TIME_CRITICAL);
    // THREAD_PRIORITY_TIME_CRITICAL is accepted and read back, but 7 is refused.
    EXPECT_FALSE(SetThreadPriority(thread, 7));
    gate.open = true;
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(gate.thread_id.load(), id);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 1234u);
    EXPECT_TRUE(CloseHandle(thread));
    // Creation with flag 4 is refused with null.
    EXPECT_EQ(CreateThread(nullptr, 0, &GatedRoutine, &gate, 4 /* suspended */, nullptr), nullptr);
}

TEST(KernelThread, LastErrorIsPerThread) {
    // A new thread starts with last error 0, and its own SetLastError(7) does not change the main
    // thread's 5.
    SetLastError(5);
    std::thread([] {
        EXPECT_EQ(GetLastError(), 0u);
        SetLastError(7);
    }).join();
    EXPECT_EQ(GetLastError(), 5u);
}

TEST(KernelThread, StorageSlotsHoldOneValuePerThread) {
    // A new slot reads null in every thread until that thread sets it.
    DWORD slot = TlsAlloc();
    ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
    int here = 0, there = 0;
    EXPECT_EQ(TlsGetValue(slot), nullptr);
    EXPECT_TRUE(TlsSetValue(slot, &here));
    std::thread([&] {
        // A successful TlsGetValue resets the last error to 0, so a null result with error 0 means
        // a stored null and not a failure.
        SetLastError(5);
        EXPECT_EQ(TlsGetValue(slot), nullptr);
        EXPECT_EQ(GetLastError(), 0u);
        EXPECT_TRUE(TlsSetValue(slot, &there));
        EXPECT_EQ(TlsGetValue(slot), &there);
    }).join();
    EXPECT_EQ(TlsGetValue(slot), &here);
    EXPECT_TRUE(TlsFree(slot));
    // TLS_OUT_OF_INDEXES is refused by both TlsFree and TlsSetValue.
    EXPECT_FALSE(TlsFree(TLS_OUT_OF_INDEXES));
    EXPECT_FALSE(TlsSetValue(TLS_OUT_OF_INDEXES, &here));
}

TEST(KernelSystem, ClocksAndProcessor) {
    DWORD tick = GetTickCount();
    LARGE_INTEGER frequency{}, before{}, after{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    std::uint64_t tsc = zn::kernel::ReadTimeStampCounter();
    Sleep(15);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    // A 15 ms sleep must show at least 14 ms on the tick count and on the performance counter. The
    // counter delta is turned into milliseconds by multiplying by 1000 and dividing by the
    // frequency.
    EXPECT_GE(GetTickCount() - tick, 14u);
    EXPECT_GE((after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart, 14);
    EXPECT_GT(zn::kernel::ReadTimeStampCounter(), tsc);

    std::uint32_t regs[4];
    // Leaf 0 returns the highest leaf in the first register. The vendor text is in EBX, EDX, ECX,
    // so it is copied from regs[1], regs[3] and regs[2] into 12 bytes followed by a NUL.
    zn::kernel::Cpuid(0, 0, regs);
    EXPECT_GE(regs[0], 1u);
    char vendor[13] = {};
    std::memcpy(vendor, &regs[1], 4);
    std::memcpy(vendor + 4, &regs[3], 4);
    std::memcpy(vendor + 8, &regs[2], 4);
    EXPECT_GT(std::strlen(vendor), 0u);
    // Leaf 1 reports feature flags in EDX, which is regs[3]; bit 26 is SSE2.
    zn::kernel::Cpuid(1, 0, regs);
    EXPECT_NE(regs[3] & (1u << 26), 0u);  // every x86-64 processor has SSE2

    SYSTEM_INFO info;
    GetSystemInfo(&info);
    EXPECT_GE(info.dwNumberOfProcessors, 1u);
    EXPECT_EQ(info.dwNumberOfProcessors, zn::kernel::ProcessorCount());
    // The page size must be 4096, and the version must report the NT platform.
    EXPECT_EQ(info.dwPageSize, 4096u);
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionEx(&version));
    EXPECT_EQ(version.dwPlatformId, VER_PLATFORM_WIN32_NT);
}

}  // namespace
