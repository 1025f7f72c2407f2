#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "platform/kernel/Kernel.h"
#include "platform/user/User.h"

namespace {

// A message posted to a thread that waits in GetMessage: the time until that thread has
// taken it and answered.
void BM_PostWakesWaitingThread(benchmark::State& state) {
    std::atomic<DWORD> waiter_id{0};
    std::atomic<int> taken{0};
    std::thread waiter([&] {
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
        waiter_id = GetCurrentThreadId();
        while (GetMessage(&msg, nullptr, 0, 0)) {
            if (msg.message == WM_APP) {
                taken.fetch_add(1);
                taken.notify_one();
            }
        }
    });
    while (!waiter_id) std::this_thread::yield();
    for (auto _ : state) {
        const int before = taken.load();
        PostThreadMessage(waiter_id, WM_APP, 0, 0);
        taken.wait(before);
    }
    PostThreadMessage(waiter_id, WM_QUIT, 0, 0);
    waiter.join();
}
BENCHMARK(BM_PostWakesWaitingThread)->UseRealTime();

// A thread that waits in GetMessage for the ticks of a 10 ms timer: the real time per
// tick, and in the CPU column what waiting costs the thread (it sleeps between ticks).
void BM_TimerTicksWhileWaiting(benchmark::State& state) {
    MSG msg;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, nullptr);
    for (auto _ : state) {
        while (GetMessage(&msg, nullptr, 0, 0) && msg.message != WM_TIMER) DispatchMessage(&msg);
    }
    KillTimer(nullptr, timer);
}
BENCHMARK(BM_TimerTicksWhileWaiting)->Iterations(50);

}  // namespace
