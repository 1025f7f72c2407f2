/*
 * Times two locking primitives of the platform kernel layer, each taken and given back in one
 * thread with no other holder: a named semaphore and a critical section.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "platform/kernel/Kernel.h"

namespace {

// The render path takes and gives back the stage semaphore around every frame.
void BM_NamedSemaphoreWaitRelease(benchmark::State& state) {
    std::string name = "bench-sem-" + std::to_string(getpid());
    // An initial and maximum count of 1 means the wait never blocks, and the process id in the
    // name keeps concurrent runs apart.
    HANDLE sem = CreateSemaphore(nullptr, 1, 1, name.c_str());
    for (auto _ : state) {
        WaitForSingleObject(sem, INFINITE);
        ReleaseSemaphore(sem, 1, nullptr);
    }
    CloseHandle(sem);
}
BENCHMARK(BM_NamedSemaphoreWaitRelease);

void BM_CriticalSectionEnterLeave(benchmark::State& state) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    for (auto _ : state) {
        EnterCriticalSection(&section);
        LeaveCriticalSection(&section);
    }
    DeleteCriticalSection(&section);
}
BENCHMARK(BM_CriticalSectionEnterLeave);

}  // namespace
