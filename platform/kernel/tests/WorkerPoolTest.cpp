/*
 * Checks that RunBands calls a callback once for each band index, whatever the thread limit or
 * band count. It also checks this when several callers share the pool at once, and in a forked
 * child that must start its own workers. A Tally records per-index runs and how many ran off the
 * calling thread. The pool's thread count is read back through WorkerPoolThreads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/kernel/SystemInfo.h"
#include "platform/kernel/WorkerPool.h"
#include "platform/kernel/tests/ChildProcess.h"

namespace {

using zn::kernel::RunBands;
using zn::kernel::WorkerPoolThreads;

// Counts how often each band ran and on how many distinct threads.
struct Tally {
    // One counter per band index. The vector is sized once at construction because atomics cannot
    // be moved.
    std::vector<std::atomic<int>> runs;
    std::atomic<int> off_caller{0};
    // The thread that built the Tally, which is the one calling RunBands.
    std::thread::id caller = std::this_thread::get_id();
    explicit Tally(int count) : runs(count) {}

    // The callback RunBands calls with the context pointer and a band index.
    static void Band(void* context, int index) {
        auto* t = static_cast<Tally*>(context);
        t->runs[index].fetch_add(1);
        if (std::this_thread::get_id() != t->caller)
            t->off_caller.fetch_add(1);
        // A little work so that workers get a chance to claim.
        volatile int sink = 0;
        for (int i = 0; i < 2000; ++i) sink = sink + i;
    }
    // True only when every band ran exactly once. With zero bands it is true.
    bool EachOnce() const {
        for (const auto& r : runs)
            if (r.load() != 1) return false;
        return true;
    }
};

int Processors() { return static_cast<int>(zn::kernel::ProcessorCount()); }

TEST(WorkerPool, EveryBandRunsExactlyOnce) {
    // Thread limits 0, 1, 2 and 64 are crossed with band counts from 0 up to many more than the
    // threads, 20 rounds each.
    for (int max_threads : {0, 1, 2, 64})
        for (int count : {0, 1, 2, 3, 17, 500}) {
            for (int round = 0; round < 20; ++round) {
                Tally tally(count);
                RunBands(&Tally::Band, &tally, count, max_threads);
                ASSERT_TRUE(tally.EachOnce()) << "count " << count << " threads " << max_threads;
                // With a limit of 0 or 1, every band must run on the calling thread.
                if (max_threads <= 1) {
                    ASSERT_EQ(tally.off_caller.load(), 0);
                }
            }
        }
    // The pool has one thread fewer than the processors, capped at 31. For example, 8 processors
    // give 7 threads and 48 give 31.
    EXPECT_EQ(WorkerPoolThreads(), Processors() > 32 ? 31 : Processors() - 1);
}

TEST(WorkerPool, ConcurrentCallersAllFinish) {
    std::atomic<int> failures{0};
    auto caller = [&] {
        for (int round = 0; round < 200; ++round) {
            Tally tally(64);
            RunBands(&Tally::Band, &tally, 64, 8);
            if (!tally.EachOnce())
                failures.fetch_add(1);
        }
    };
    // Three callers run 200 rounds each of 64 bands with up to 8 threads, all on the one pool.
    std::thread first(caller), second(caller), third(caller);
    first.join();
    second.join();
    third.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(WorkerPool, ForkedChildStartsItsOwnWorkers) {
    // Runs bands once in the parent so the pool has started before the fork.
    Tally warm(32);
    RunBands(&Tally::Band, &warm, 32, 8);
    ASSERT_TRUE(warm.EachOnce());
    const pid_t child = zn::kernel::testing::RunChild([] {
        // A forked child has only the forking thread, so its pool count must read 0.
        if (WorkerPoolThreads() != 0)
            return 1;  // the parent's workers do not exist here
        for (int round = 0; round < 50; ++round) {
            Tally tally(100);
            RunBands(&Tally::Band, &tally, 100, 8);
            if (!tally.EachOnce())
                return 2;
        }
        // On a machine with more than one processor, the child's own calls must have started
        // workers.
        if (Processors() > 1 && WorkerPoolThreads() == 0)
            return 3;
        return 0;
    });
    EXPECT_EQ(zn::kernel::testing::WaitChild(child), 0);
}

}  // namespace
