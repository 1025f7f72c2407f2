// Stage and scene ownership between real processes: each child loads the common library
// and the stub stage library; owners' release routines must run in the owners' own
// processes, exactly once per takeover.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "common/tests/CommonTestSupport.h"
#include "fxcore/CFxStage.h"
#include "platform/kernel/Kernel.h"
#include "platform/testing/TestEnv.h"

namespace zn::common::testing {
namespace {

// Number of turns in the alternation test. Child 0 takes the even rounds and child 1 the odd ones,
// so each takes kRounds / 2 = 10.
constexpr int kRounds = 20;

using ClaimFn = int (*)();
using SetHookFn = void (*)(void (*)(void*));
using CreateFnIntercomTest = CFxStage* (*)();
using RegisterFn = int (*)(FxRegisterStageRoutine, void*, int);
using UpdateFn = void (*)();

// Memory the test process and its children share.
struct SharedLog {
    // The round whose owner may claim next. Children spin on it, and the release routines read it
    // to charge a release to the round in progress. It reaches kRounds when the alternation is
    // over.
    std::atomic<int> turn;
    std::atomic<int> pid[2];
    // A child sets its slot after claiming, and its stage release hook clears it. If the other
    // child's slot is still set at claim time, two processes owned the stage at once.
    std::atomic<int> owned[2];
    std::atomic<int> stage_releases[2];
    std::atomic<int> scene_releases[2];
    // Indexed by the value of turn when a routine ran. A takeover in round r runs the former
    // owner's routines while turn still equals r, because turn only advances after the claim
    // returns.
    std::atomic<int> round_stage_releases[kRounds];
    std::atomic<int> round_scene_releases[kRounds];
    std::atomic<int> round_release_pid[kRounds];
    std::atomic<int> violations;
    std::atomic<int> failures;
    // Handshake flags between the test process and its children, whose meaning each test sets for
    // itself.
    std::atomic<int> flag_a;
    std::atomic<int> flag_b;
    std::atomic<int> result;
    std::atomic<long> elapsed_ms;
};

// Points at the MAP_SHARED mapping made in SetUp. Forked children inherit those same pages, so
// their writes reach the test process.
SharedLog* g_log = nullptr;
int g_self = 0;  // the child's index
// Copied here by Participant::Open, because SceneLost receives only its data pointer and must
// still re-register.
RegisterFn g_register_scene = nullptr;

// Uses the monotonic clock so elapsed times and deadlines are not disturbed by wall-clock changes.
long NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

// Polls every 0.5 ms until the condition holds, then returns true, or returns false once the
// deadline passes. The default deadline is 20 s.
bool WaitFor(const std::function<bool()>& condition, long timeout_ms = 20000) {
    const long deadline = NowMs() + timeout_ms;
    while (!condition()) {
        if (NowMs() > deadline)
            return false;
        usleep(500);
    }
    return true;
}

// What a child holds: the common library, its stage and the stub stage's test hooks.
struct Participant {
    CommonLibrary library;
    CFxStage* stage = nullptr;
    ClaimFn claim = nullptr;
    SetHookFn set_hook = nullptr;
    RegisterFn register_scene = nullptr;

    // The stub stage library must already be loaded by the common library, because RTLD_NOLOAD
    // makes dlopen fail otherwise. The dlclose drops only the reference taken here, so the
    // resolved hooks stay usable while the common library keeps the stub loaded.
    bool Open() {
        if (!library.Loaded())
            return false;
        register_scene = library.Get<RegisterFn>("FXSRegisterScene");
        g_register_scene = register_scene;
        stage = library.Get<CreateFnIntercomTest>("FXSCreateStage")();
        void* stub = dlopen((StubInstall() / "Stages" / "hwstage.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!stub)
            return false;
        claim = reinterpret_cast<ClaimFn>(dlsym(stub, "StubClaim"));
        set_hook = reinterpret_cast<SetHookFn>(dlsym(stub, "StubSetReleaseHook"));
        dlclose(stub);
        return stage && claim && set_hook && register_scene;
    }
};

// The stub's release hook, which runs in the process that is losing the stage. It clears that
// process's owned flag before counting. It records the pid so the test can confirm the routine ran
// in the former owner's own process.
void CountStageRelease(void*) {
    const int round = g_log->turn.load();
    g_log->owned[g_self] = 0;
    ++g_log->stage_releases[g_self];
    if (round < kRounds) {
        ++g_log->round_stage_releases[round];
        g_log->round_release_pid[round] = getpid();
    }
}

// The scene release routine. It counts the release, then releases its own record with 0 and the
// same data. Returning 1 lets the takeover go ahead; the in-process test shows that 0 refuses it.
int SceneLost(void* data) {
    const int round = g_log->turn.load();
    ++g_log->scene_releases[g_self];
    if (round < kRounds)
        ++g_log->round_scene_releases[round];
    g_register_scene(SceneLost, data, 0);
    return 1;
}

class IntercomTest : public ::testing::Test {
protected:
    // The mapping must exist before any fork so every child shares it. Placement-new with {}
    // zero-initialises every counter and flag.
    void SetUp() override {
        void* memory = mmap(nullptr, sizeof(SharedLog), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(memory, MAP_FAILED);
        g_log = new (memory) SharedLog{};
        SetDestDir(StubInstall());
    }
    void TearDown() override {
        munmap(g_log, sizeof(SharedLog));
        g_log = nullptr;
    }

    // Each test has its own set of named objects.
    zn::testing::ScopedEnv m_suffix{"ZANTROP_OBJECT_SUFFIX", zn::testing::UniqueName("-intercom")};
};

// Body of child `self`. For rounds self, self + 2, and so on, it waits for its turn, claims the
// stage, checks the other child no longer owns it, marks itself owner, registers its scene and
// passes the turn on. It then waits until turn reaches kRounds. This keeps the process alive so
// its release routines can run when the other child makes the final claims. Exit codes 10–12 tell
// which step failed.
int Alternate(int self) {
    g_self = self;
    g_log->pid[self] = getpid();
    Participant p;
    if (!p.Open())
        return 10;
    p.set_hook(CountStageRelease);
    int scene_token = self;
    for (int round = self; round < kRounds; round += 2) {
        if (!WaitFor([&] { return g_log->turn.load() == round; }))
            return 11;
        if (p.claim() != 1)
            ++g_log->failures;
        // The claim must already have run the former owner's release hook, which clears its owned
        // flag, so a set flag here is counted as a violation.
        if (g_log->owned[1 - self].load())
            ++g_log->violations;
        g_log->owned[self] = 1;
        if (p.register_scene(SceneLost, &scene_token, 1) != 1)
            ++g_log->failures;
        g_log->turn = round + 1;
    }
    return WaitFor([] { return g_log->turn.load() == kRounds; }) ? 0 : 12;
}

// Round 0 has no former owner, so nothing is released then. Child 0 loses the stage in rounds 1,
// 3, …, 19, which is 10 releases. Child 1 loses it in rounds 2, …, 18, which is 9 releases, and
// still owns the stage at the end.
TEST_F(IntercomTest, TwoProcessesTakeTheStageInTurns) {
    pid_t first = fork();
    if (first == 0)
        _exit(Alternate(0));
    pid_t second = fork();
    if (second == 0)
        _exit(Alternate(1));
    EXPECT_EQ(WaitChild(first), 0);
    EXPECT_EQ(WaitChild(second), 0);
    EXPECT_EQ(g_log->turn.load(), kRounds);
    EXPECT_EQ(g_log->failures.load(), 0);
    EXPECT_EQ(g_log->violations.load(), 0);
    // Every takeover ran the former owner's stage and scene routines once, in its process.
    EXPECT_EQ(g_log->round_stage_releases[0].load(), 0);
    EXPECT_EQ(g_log->round_scene_releases[0].load(), 0);
    for (int round = 1; round < kRounds; ++round) {
        EXPECT_EQ(g_log->round_stage_releases[round].load(), 1) << round;
        EXPECT_EQ(g_log->round_scene_releases[round].load(), 1) << round;
        // (round - 1) % 2 is the index of the child that owned the stage in the previous round.
        EXPECT_EQ(g_log->round_release_pid[round].load(), g_log->pid[(round - 1) % 2].load()) << round;
    }
    EXPECT_EQ(g_log->stage_releases[0].load(), kRounds / 2);
    EXPECT_EQ(g_log->stage_releases[1].load(), kRounds / 2 - 1);
    EXPECT_EQ(g_log->scene_releases[0].load(), kRounds / 2);
    EXPECT_EQ(g_log->scene_releases[1].load(), kRounds / 2 - 1);
}

// Announces through flag_b that the release has started and never returns, so a claimant stays
// waiting on an owner that cannot finish.
void BlockForever(void*) {
    g_log->flag_b = 1;
    for (;;)
        pause();
}

// The owner claims with a hook that hangs. The claimant's claim starts that hook, and 300 ms later
// the owner is killed. The claim must then succeed. An elapsed time of at least 250 ms shows the
// claim really waited, and under 6000 ms bounds how long recovery takes.
TEST_F(IntercomTest, AClaimSucceedsWhenTheOwnerIsKilledDuringTheWait) {
    pid_t owner = fork();
    if (owner == 0) {
        Participant p;
        if (!p.Open())
            _exit(10);
        p.set_hook(BlockForever);
        if (p.claim() != 1)
            _exit(11);
        g_log->flag_a = 1;
        for (;;)
            pause();
    }
    ASSERT_TRUE(WaitFor([] { return g_log->flag_a.load() == 1; }));
    pid_t claimant = fork();
    if (claimant == 0) {
        Participant p;
        if (!p.Open())
            _exit(10);
        const long start = NowMs();
        g_log->result = p.claim();
        g_log->elapsed_ms = NowMs() - start;
        _exit(0);
    }
    // The owner's routine hangs; the owner dies while the claimant waits for it.
    ASSERT_TRUE(WaitFor([] { return g_log->flag_b.load() == 1; }));
    // The delay makes the kill land while the claimant is still waiting.
    usleep(300 * 1000);
    kill(owner, SIGKILL);
    EXPECT_EQ(WaitChild(claimant), 0);
    EXPECT_EQ(WaitChild(owner), 128 + SIGKILL);
    EXPECT_EQ(g_log->result.load(), 1);
    EXPECT_GE(g_log->elapsed_ms.load(), 250);
    EXPECT_LT(g_log->elapsed_ms.load(), 6000);
}

// The keeper holds the library open so the shared ownership records outlive the killed owner. That
// owner dies holding both stage and scene without releasing them. A fresh claim must then succeed
// in under one second instead of waiting on the dead process.
TEST_F(IntercomTest, AnOwnerThatEndedWithoutReleasingIsNoOwner) {
    // A holder of the library stays alive, so the records outlive the owner.
    pid_t keeper = fork();
    if (keeper == 0) {
        CommonLibrary library;
        g_log->flag_b = 1;
        for (;;)
            pause();
    }
    ASSERT_TRUE(WaitFor([] { return g_log->flag_b.load() == 1; }));
    pid_t owner = fork();
    if (owner == 0) {
        Participant p;
        if (!p.Open() || p.claim() != 1 || p.register_scene(SceneLost, nullptr, 1) != 1)
            _exit(10);
        g_log->flag_a = 1;
        for (;;)
            pause();
    }
    ASSERT_TRUE(WaitFor([] { return g_log->flag_a.load() == 1; }));
    kill(owner, SIGKILL);
    EXPECT_EQ(WaitChild(owner), 128 + SIGKILL);
    const int rc = RunInChild([] {
        Participant p;
        if (!p.Open())
            return 10;
        const long start = NowMs();
        const int claimed = p.claim();
        return claimed == 1 && NowMs() - start < 1000 ? 0 : 11;
    });
    // The keeper is killed only after the claim, so the records existed throughout the claim.
    kill(keeper, SIGKILL);
    WaitChild(keeper);
    EXPECT_EQ(rc, 0);
}

// Ownership rules within one process.
TEST_F(IntercomTest, ClaimsWithinOneProcess) {
    // Runs in a child so the library's ownership state and the static counters never reach the
    // test process. The routine decodes an owner index from its data pointer, counts the call and
    // returns that owner's answer.
    const int rc = RunInChild([]() -> int {
        CommonLibrary library;
        auto scene = library.Get<RegisterFn>("FXSRegisterScene");
        auto stage = library.Get<RegisterFn>("FXSRegisterStage");
        auto update = library.Get<UpdateFn>("FXSUpdateStage");
        if (!scene || !stage || !update)
            return 10;
        // These are static because a captureless lambda, the only kind that converts to
        // FxRegisterStageRoutine, cannot capture locals.
        static int calls[3];
        static int answer[3];
        auto routine = [](void* data) -> int {
            const int which = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
            ++calls[which];
            return answer[which];
        };
        FxRegisterStageRoutine r = routine;
        auto data = [](int which) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(which)); };
        answer[0] = answer[1] = answer[2] = 1;

        // The same claim twice changes nothing and calls nobody.
        if (scene(r, data(0), 1) != 1 || scene(r, data(0), 1) != 1 || calls[0] != 0)
            return 11;
        // Another claim of this process calls the owner's routine directly; 0 refuses it.
        answer[0] = 0;
        // Owner 0 answers 0, so owner 1's claim fails, the record stays with 0, and calls[0]
        // becomes 1.
        if (scene(r, data(1), 1) != 0 || calls[0] != 1)
            return 12;
        answer[0] = 1;
        // Now owner 0 accepts: calls[0] becomes 2 and owner 1 holds the scene.
        if (scene(r, data(1), 1) != 1 || calls[0] != 2)
            return 13;
        // A late release of the former owner leaves the new owner's record alone.
        if (scene(r, data(0), 0) != 1)
            return 14;
        // Owner 1 still holds the scene after 0's late release, so owner 2's claim calls owner 1's
        // routine.
        if (scene(r, data(2), 1) != 1 || calls[1] != 1)
            return 15;
        // The owner's own release clears the record: the next claim calls nobody.
        if (scene(r, data(2), 0) != 1 || scene(r, data(0), 1) != 1 || calls[2] != 0)
            return 16;

        // Taking the stage shuts the scene owner down first, then the stage owner.
        if (stage(r, data(1), 1) != 1)
            return 17;
        // At this point owner 0 holds the scene and owner 1 holds the stage, so owner 2's stage
        // claim must call each of them exactly once.
        calls[0] = calls[1] = calls[2] = 0;
        if (stage(r, data(2), 1) != 1 || calls[0] != 1 || calls[1] != 1)
            return 18;
        // An update shuts the stage owner down and leaves nobody.
        update();
        if (calls[2] != 1)
            return 19;
        // After the update nobody owns the stage, so this claim calls no routine and both counters
        // keep their value of 1.
        if (stage(r, data(1), 1) != 1 || calls[2] != 1 || calls[1] != 1)
            return 20;
        return 0;
    });
    EXPECT_EQ(rc, 0);
}

// FXSUpdateID is word 0 of the named mapping, and word 1 counts the processes attached to it. The
// first child attaches, making the count 1. It waits for the test's write through the mapping,
// then writes back through the symbol. A second child then reads that value with a count of 2.
// Once both children unload, the count returns to 0.
TEST_F(IntercomTest, TheUpdateCounterIsSharedThroughItsSymbol) {
    const std::string name = "Fx4SharedData";
    pid_t first = fork();
    if (first == 0) {
        const int rc = [] {
            CommonLibrary library;  // unloaded before the child ends: it counts itself out
            auto* update_id = static_cast<volatile DWORD*>(library.Symbol("FXSUpdateID"));
            if (!update_id)
                return 10;
            g_log->flag_a = 1;
            // Written by the test process through the shared memory.
            if (!WaitFor([&] { return *update_id == 0xC0FFEEu; }))
                return 11;
            *update_id = 0xBEEF;
            g_log->flag_a = 2;
            // The first child stays loaded until flag_b is set, so the second child's count of 2
            // includes it.
            WaitFor([] { return g_log->flag_b.load() == 1; });
            return 0;
        }();
        _exit(rc);
    }
    ASSERT_TRUE(WaitFor([] { return g_log->flag_a.load() == 1; }));
    HANDLE mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    ASSERT_NE(mapping, nullptr);
    auto* words = static_cast<volatile DWORD*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words[1], 1u);  // the attach count
    words[0] = 0xC0FFEE;
    ASSERT_TRUE(WaitFor([] { return g_log->flag_a.load() == 2; }));
    const int rc = RunInChild([&] {
        CommonLibrary library;
        auto* update_id = static_cast<volatile DWORD*>(library.Symbol("FXSUpdateID"));
        return update_id && *update_id == 0xBEEF && words[1] == 2 ? 0 : 10;
    });
    EXPECT_EQ(rc, 0);
    g_log->flag_b = 1;
    EXPECT_EQ(WaitChild(first), 0);
    EXPECT_EQ(words[1], 0u);
    UnmapViewOfFile(const_cast<DWORD*>(words));
    CloseHandle(mapping);
}

}  // namespace
}  // namespace zn::common::testing
