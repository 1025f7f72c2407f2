#include "platform/kernel/WorkerPool.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

#include "platform/kernel/SystemInfo.h"

namespace zn::kernel {
namespace {

constexpr int kMaxWorkers = 31;
constexpr std::size_t kWorkerStack = 256 * 1024;
// Polls of a worker for the next call before it parks (back-to-back frames find it awake).
constexpr int kSpinBeforePark = 256;

// The claim word: generation of the call in the high half, next unclaimed band in the low
// half. A worker claims only for the call whose generation it saw, so a late worker can
// never take a band of a later call with the routine of an earlier one.
constexpr std::uint32_t kExhausted = 0xFFFFFFFFu;
constexpr std::uint64_t Claim(std::uint32_t generation, std::uint32_t next) {
    return static_cast<std::uint64_t>(generation) << 32 | next;
}

class WorkerPool {
public:
    WorkerPool() { pthread_atfork(&ForkPrepare, &ForkParent, &ForkChild); }
    ~WorkerPool() { Stop(); }

    void Run(BandRoutine routine, void* context, int count, int max_threads) {
        if (count <= 0)
            return;
        if (max_threads <= 1 || count == 1 || m_busy.exchange(true, std::memory_order_acquire)) {
            for (int i = 0; i < count; ++i)
                routine(context, i);
            return;
        }
        const int helpers = StartWorkers(max_threads - 1);
        m_routine.store(routine, std::memory_order_release);
        m_context.store(context, std::memory_order_release);
        m_count.store(count, std::memory_order_release);
        m_helpers.store(helpers, std::memory_order_relaxed);
        m_done.store(0, std::memory_order_relaxed);
        const std::uint32_t generation = m_generation.load(std::memory_order_relaxed) + 1;
        m_claim.store(Claim(generation, 0), std::memory_order_relaxed);
        m_generation.store(generation, std::memory_order_release);
        if (helpers > 0)
            m_generation.notify_all();

        const int mine = RunClaimed(generation, routine, context, count);
        int done = m_done.fetch_add(mine, std::memory_order_acq_rel) + mine;
        while (done != count) {
            m_done.wait(done, std::memory_order_acquire);
            done = m_done.load(std::memory_order_acquire);
        }
        // Exhausted before the next call writes its job: a late worker that already read
        // the next job's fields cannot claim a band under this generation.
        m_claim.store(Claim(generation, kExhausted), std::memory_order_release);
        m_busy.store(false, std::memory_order_release);
    }

    int Threads() {
        std::lock_guard<std::mutex> lock(m_start);
        return m_started;
    }

private:
    // Starts workers up to `wanted` (at most the processors but one); how many there are.
    int StartWorkers(int wanted) {
        std::lock_guard<std::mutex> lock(m_start);
        if (!m_tried_start) {
            m_tried_start = true;
            const int processors = static_cast<int>(ProcessorCount());
            const int limit = processors - 1 < kMaxWorkers ? processors - 1 : kMaxWorkers;
            sigset_t all, old;
            sigfillset(&all);
            pthread_sigmask(SIG_SETMASK, &all, &old);  // workers never take the process's signals
            pthread_attr_t attr;
            pthread_attr_init(&attr);
            pthread_attr_setstacksize(&attr, kWorkerStack);
            for (int i = 0; i < limit; ++i) {
                // The generation before the call that starts it: a worker that gets a
                // processor late must still see every later call, and the stop.
                m_slots[i] = {this, i, m_generation.load(std::memory_order_acquire)};
                if (pthread_create(&m_threads[i], &attr, &WorkerMain, &m_slots[i]) != 0)
                    break;
                ++m_started;
            }
            pthread_attr_destroy(&attr);
            pthread_sigmask(SIG_SETMASK, &old, nullptr);
        }
        return wanted < m_started ? wanted : m_started;
    }

    // Claims and runs bands of the call `generation` until none is left; how many it ran.
    int RunClaimed(std::uint32_t generation, BandRoutine routine, void* context, int count) {
        int ran = 0;
        std::uint64_t claim = m_claim.load(std::memory_order_relaxed);
        for (;;) {
            if (claim >> 32 != generation || static_cast<std::uint32_t>(claim) >= static_cast<std::uint32_t>(count))
                return ran;
            if (!m_claim.compare_exchange_weak(claim, claim + 1, std::memory_order_acquire,
                                               std::memory_order_relaxed))
                continue;
            routine(context, static_cast<int>(static_cast<std::uint32_t>(claim)));
            ++ran;
            claim = m_claim.load(std::memory_order_relaxed);
        }
    }

    void WorkerLoop(int index, std::uint32_t seen) {
        for (;;) {
            std::uint32_t now = m_generation.load(std::memory_order_acquire);
            for (int spin = 0; now == seen && spin < kSpinBeforePark; ++spin) {
                __builtin_ia32_pause();
                now = m_generation.load(std::memory_order_acquire);
            }
            while (now == seen) {
                m_generation.wait(seen, std::memory_order_acquire);
                now = m_generation.load(std::memory_order_acquire);
            }
            seen = now;
            if (m_stop.load(std::memory_order_acquire))
                return;
            if (index >= m_helpers.load(std::memory_order_relaxed))
                continue;
            // Acquire: a job read here that belongs to a later call was written after this
            // call's claim word was exhausted, so the claim below then fails.
            const BandRoutine routine = m_routine.load(std::memory_order_acquire);
            void* const context = m_context.load(std::memory_order_acquire);
            const int count = m_count.load(std::memory_order_acquire);
            const int ran = RunClaimed(seen, routine, context, count);
            if (ran > 0 && m_done.fetch_add(ran, std::memory_order_acq_rel) + ran == count)
                m_done.notify_all();
        }
    }

    void Stop() {
        std::lock_guard<std::mutex> lock(m_start);
        if (m_started == 0)
            return;
        m_stop.store(true, std::memory_order_release);
        m_generation.fetch_add(1, std::memory_order_release);
        m_generation.notify_all();
        for (int i = 0; i < m_started; ++i)
            pthread_join(m_threads[i], nullptr);
        m_started = 0;
        m_tried_start = false;
        m_stop.store(false, std::memory_order_release);
    }

    static void* WorkerMain(void* argument) {
        auto* slot = static_cast<Slot*>(argument);
        slot->pool->WorkerLoop(slot->index, slot->generation);
        return nullptr;
    }

    static void ForkPrepare();
    static void ForkParent();
    static void ForkChild();

    struct Slot {
        WorkerPool* pool;
        int index;
        std::uint32_t generation;
    };

    std::mutex m_start;  // starting and joining workers
    int m_started = 0;
    bool m_tried_start = false;
    pthread_t m_threads[kMaxWorkers] = {};
    Slot m_slots[kMaxWorkers] = {};

    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint32_t> m_generation{0};
    std::atomic<std::uint64_t> m_claim{0};
    std::atomic<int> m_done{0};
    std::atomic<BandRoutine> m_routine{nullptr};
    std::atomic<void*> m_context{nullptr};
    std::atomic<int> m_count{0};
    std::atomic<int> m_helpers{0};
};

// Destroyed (and its workers joined) when the platform library unloads or the process ends.
WorkerPool g_pool;

void WorkerPool::ForkPrepare() { g_pool.m_start.lock(); }
void WorkerPool::ForkParent() { g_pool.m_start.unlock(); }
// Only the forking thread lives on in the child: the workers are gone, and a call that
// another thread had running never ends there. The child starts afresh.
void WorkerPool::ForkChild() {
    new (&g_pool.m_start) std::mutex();
    g_pool.m_started = 0;
    g_pool.m_tried_start = false;
    g_pool.m_busy.store(false);
    g_pool.m_stop.store(false);
}

}  // namespace

void RunBands(BandRoutine routine, void* context, int count, int max_threads) {
    g_pool.Run(routine, context, count, max_threads);
}

int WorkerPoolThreads() { return g_pool.Threads(); }

}  // namespace zn::kernel
