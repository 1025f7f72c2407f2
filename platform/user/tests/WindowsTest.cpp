/*
 * Tests of the window layer run through its Win32-style calls: creation and destruction order,
 * class registration and subclassing, text, geometry, visibility, queued and sent messages, hooks,
 * timers, exception containment, focus and capture. Each test creates windows of the recording
 * class through the fixture and then reads what the recorder logged. The recorder's log is shared
 * by every window and cleared before each test. Time-dependent tests drive a settable test clock
 * and hand back the real one at their end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <thread>

#include "platform/kernel/Thread.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "platform/user/tests/UserTestSupport.h"

using namespace zn::user::testing;

namespace {

// Owns the top-level windows a test makes and destroys them after it, so no window outlives its
// test.
class WindowsTest : public ::testing::Test {
protected:
    // The log is shared by every window, so each test starts from an empty one.
    void SetUp() override { Log().clear(); }
    void TearDown() override {
        // Only top-level windows are listed; destroying them also destroys their children, as the
        // first test checks.
        for (HWND h : m_windows) DestroyWindow(h);
        // Pumping after the destruction takes out whatever the destroyed windows left queued, so
        // the next test starts with an empty queue.
        zn::user::PumpMessages();
    }
    HWND Make(DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr, int id = 0, LPVOID param = nullptr) {
        // Every window is at 10,20 and 200 by 100; the geometry test's numbers are derived from
        // these. A child's id travels in the menu handle argument.
        HWND h = CreateWindowEx(0, RecorderClass(), "t", style, 10, 20, 200, 100, parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, param);
        // Children are not listed because their parent's destruction takes them with it.
        if (!(style & WS_CHILD)) m_windows.push_back(h);
        return h;
    }
    std::vector<HWND> m_windows;
};

TEST_F(WindowsTest, CreationSendsNcCreateWithParamFirstAndNcDestroyLast) {
    int marker = 7;
    HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, &marker);
    ASSERT_TRUE(top);
    auto msgs = Messages(top);
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs[0], WM_NCCREATE);
    EXPECT_EQ(Log()[0].create_param, &marker);
    // Index of the first occurrence of a message in the window's log.
    auto pos = [&](UINT m) { return std::find(msgs.begin(), msgs.end(), m) - msgs.begin(); };
    EXPECT_LT(pos(WM_NCCALCSIZE), pos(WM_CREATE));
    EXPECT_LT(pos(WM_CREATE), pos(WM_SIZE));
    EXPECT_LT(pos(WM_SIZE), pos(WM_SHOWWINDOW));
    EXPECT_LT(pos(WM_SHOWWINDOW), pos(WM_ACTIVATE));

    // Id 42 is what GetDlgItem and GetDlgCtrlID find the child by.
    HWND child = Make(WS_CHILD | WS_VISIBLE, top, 42);
    EXPECT_EQ(GetDlgItem(top, 42), child);
    EXPECT_EQ(GetDlgCtrlID(child), 42);
    EXPECT_EQ(GetParent(child), top);
    // The parent heard of the child's creation.
    bool told = false;
    for (auto& s : Log()) {
        told |= s.hwnd == top && s.msg == WM_PARENTNOTIFY && LOWORD(s.wparam) == WM_CREATE &&
                reinterpret_cast<HWND>(s.lparam) == child;
    }
    EXPECT_TRUE(told);

    Log().clear();
    // Emptied so TearDown does not destroy top a second time.
    m_windows.clear();
    ASSERT_TRUE(DestroyWindow(top));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    std::vector<std::pair<HWND, UINT>> order;
    for (auto& s : Log()) {
        if (s.msg == WM_DESTROY || s.msg == WM_NCDESTROY) order.push_back({s.hwnd, s.msg});
    }
    // Destruction is depth-first: WM_DESTROY goes parent before child, and WM_NCDESTROY goes child
    // before parent.
    std::vector<std::pair<HWND, UINT>> expected{
        {top, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(Log().back().msg, WM_NCDESTROY);
}

TEST_F(WindowsTest, NcCreateRefusalFailsCreation) {
    WNDCLASS wc{};
    wc.lpszClassName = "Refuser";
    // Refuses creation at its first message, so the window should never reach WM_CREATE.
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_NCCREATE) return FALSE;
        return DefWindowProc(h, m, w, l);
    };
    ASSERT_TRUE(RegisterClass(&wc));
    EXPECT_EQ(CreateWindowEx(0, "Refuser", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    // The refused creation leaves the class registered.
    EXPECT_FALSE(RegisterClass(&wc));  // already there
    // Registered as "Refuser" but removed as "refuser": class names match without regard to case.
    EXPECT_TRUE(UnregisterClass("refuser", nullptr));
}

TEST_F(WindowsTest, ClassInfoSlotsAndSubclassing) {
    WNDCLASS info{};
    // If the first lookup fails, RecorderClass() is called and the lookup is repeated, so the
    // assertion does not depend on earlier tests having used the class.
    ASSERT_TRUE(GetClassInfo(nullptr, "Recorder", &info) || (RecorderClass() && GetClassInfo(nullptr, "Recorder", &info)));
    EXPECT_EQ(info.style & CS_DBLCLKS, CS_DBLCLKS);
    HWND h = Make();
    char name[32];
    // Eight is the length of "Recorder" without its terminator.
    EXPECT_EQ(GetClassName(h, name, sizeof(name)), 8);
    EXPECT_STREQ(name, "Recorder");

    SetWindowLongPtr(h, GWL_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtr(h, GWL_USERDATA), 1234);

    // Static, because the capture-less lambda below becomes a plain function pointer through unary
    // plus and cannot capture.
    static std::vector<UINT> seen_by_subclass;
    static WNDPROC original;
    // Setting GWL_WNDPROC returns the procedure it replaces; the subclass passes unhandled
    // messages on to it through CallWindowProc.
    original = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
        h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            seen_by_subclass.push_back(m);
            if (m == WM_USER + 5) return 99;
            return CallWindowProc(original, w, m, wp, lp);
        })));
    ASSERT_TRUE(original);
    Log().clear();
    EXPECT_EQ(SendMessage(h, WM_USER + 5, 0, 0), 99);
    // WM_USER + 5 is answered by the subclass alone, so the recorder never sees it.
    EXPECT_TRUE(Messages(h).empty());
    SendMessage(h, WM_USER + 6, 0, 0);
    EXPECT_EQ(Messages(h), std::vector<UINT>{WM_USER + 6});
    EXPECT_EQ(seen_by_subclass, (std::vector<UINT>{WM_USER + 5, WM_USER + 6}));
}

TEST_F(WindowsTest, TextEnableShowAndGeometry) {
    HWND top = Make(WS_POPUP | WS_BORDER);
    SetWindowText(top, "中文标题");
    char buf[64];
    // Length is in bytes: four characters of three UTF-8 bytes each make 12.
    EXPECT_EQ(GetWindowTextLength(top), 12);
    EXPECT_EQ(GetWindowText(top, buf, sizeof(buf)), 12);
    EXPECT_STREQ(buf, "中文标题");
    // A short buffer never splits a character.
    EXPECT_EQ(GetWindowText(top, buf, 5), 3);
    EXPECT_STREQ(buf, "中");

    RECT wr, cr;
    GetWindowRect(top, &wr);
    GetClientRect(top, &cr);
    EXPECT_EQ(wr.left, 10);
    EXPECT_EQ(cr.right, 198);  // one-pixel border each side
    HWND child = Make(WS_CHILD, top, 5);
    SetWindowPos(child, nullptr, 30, 40, 50, 60, SWP_NOZORDER);
    POINT p{0, 0};
    ClientToScreen(child, &p);
    // 10 for the parent's left edge, 1 for its border, 30 for the child's offset in the client
    // area.
    EXPECT_EQ(p.x, 10 + 1 + 30);
    EXPECT_EQ(p.y, 20 + 1 + 40);
    POINT q{1, 2};
    MapWindowPoints(child, top, &q, 1);
    // The child's point 1,2 lies at 30 + 1 and 40 + 2 in the parent's client area.
    EXPECT_EQ(q.x, 31);
    EXPECT_EQ(q.y, 42);

    // The child has no WS_VISIBLE yet, and a child counts as visible only while its parent is too.
    EXPECT_FALSE(IsWindowVisible(child));
    ShowWindow(top, SW_SHOW);
    ShowWindow(child, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(child));
    ShowWindow(top, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child));

    Log().clear();
    // EnableWindow returns whether the window was disabled before the call, so FALSE first and
    // TRUE second.
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_TRUE(EnableWindow(child, TRUE));
    auto msgs = Messages(child);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_ENABLE), 2);

    int count = 0;
    // The capture-less callback counts through the pointer it gets in LPARAM.
    EnumChildWindows(top, [](HWND, LPARAM l) -> BOOL { ++*reinterpret_cast<int*>(l); return TRUE; },
                     reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 1);
}

TEST_F(WindowsTest, PostedMessagesAreQueuedSentOnesRunAtOnce) {
    HWND h = Make();
    Log().clear();
    PostMessage(h, WM_USER + 1, 1, 0);
    PostMessage(h, WM_USER + 2, 2, 0);
    SendMessage(h, WM_USER + 3, 3, 0);
    // The two posted messages wait in the queue, and only the sent one has reached the procedure.
    EXPECT_EQ(Messages(h), std::vector<UINT>{WM_USER + 3});
    MSG msg;
    // The filter takes the second posted message out ahead of the first.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(GetMessage(&msg, nullptr, WM_USER, WM_USER + 10));
    EXPECT_EQ(msg.message, WM_USER + 1);
    PostQuitMessage(3);
    // GetMessage returns FALSE for WM_QUIT, whose wParam carries the code given to
    // PostQuitMessage.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(WindowsTest, SendMessageIsReentrant) {
    static int depth = 0;
    WNDCLASS wc{};
    wc.lpszClassName = "Nester";
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER) {
            ++depth;
            // Each level adds one: w = 0 returns 1, so w = 4 returns 5 after five nested calls.
            return w == 0 ? 1 : 1 + SendMessage(h, WM_USER, w - 1, 0);
        }
        return DefWindowProc(h, m, w, l);
    };
    RegisterClass(&wc);
    HWND h = CreateWindowEx(0, "Nester", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(SendMessage(h, WM_USER, 4, 0), 5);
    EXPECT_EQ(depth, 5);
    DestroyWindow(h);
}

TEST_F(WindowsTest, SendMessageFromAnotherThreadRunsOnTheOwnerThread) {
    HWND h = Make();
    Log().clear();
    LRESULT result = -1;
    // The result is 1, the length of the title "t" Make gives every window.
    std::thread other([&] { result = SendMessage(h, WM_GETTEXTLENGTH, 0, 0); });
    // The owner answers while it waits for messages.
    MSG msg;
    // Peeking lets the owner thread run the cross-thread send; the loop ends once the recorder has
    // logged it.
    while (Messages(h).empty()) {
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        std::this_thread::yield();
    }
    other.join();
    EXPECT_EQ(result, 1);
}

TEST_F(WindowsTest, GetMessageHookSeesAndRewritesMessages) {
    HWND h = Make();
    // Static, so the capture-less hook procedure can pass the handle to CallNextHookEx.
    static HHOOK hook;
    hook = SetWindowsHookEx(WH_GETMESSAGE, [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        auto* m = reinterpret_cast<MSG*>(lp);
        // The key is rewritten only when the message is being removed, so a mere peek still sees
        // 'A'.
        if (code >= 0 && wp == PM_REMOVE && m->message == WM_KEYDOWN && m->wParam == 'A') m->wParam = 'B';
        return CallNextHookEx(hook, code, wp, lp);
    }, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    SetFocus(h);
    Log().clear();
    zn::user::InjectKeyDown('A');
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('B'));
    EXPECT_EQ(msg.hwnd, h);
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    // The key-up is sent after the hook is gone and then pumped away, so nothing stays queued for
    // the next test.
    zn::user::InjectKeyUp('A');
    zn::user::PumpMessages();
}

TEST_F(WindowsTest, TimerFiresOnlyWhenTheClockPassesItsPeriod) {
    zn::user::SetTestClock(1000);
    HWND h = Make();
    // SetTimer returns the id it was given for a window timer.
    ASSERT_EQ(SetTimer(h, 30, 100, nullptr), 30u);
    Log().clear();
    auto timers = [&] {
        zn::user::PumpMessages();
        auto m = Messages(h);
        // The count is cumulative since the log was last cleared.
        return std::count(m.begin(), m.end(), WM_TIMER);
    };
    // 99 of the 100 ms period gives nothing; the 100th ms gives the first WM_TIMER.
    zn::user::AdvanceTestClock(99);
    EXPECT_EQ(timers(), 0);
    zn::user::AdvanceTestClock(1);
    EXPECT_EQ(timers(), 1);
    EXPECT_EQ(timers(), 1);  // not again until the next period
    zn::user::AdvanceTestClock(100);
    EXPECT_EQ(timers(), 2);
    EXPECT_TRUE(KillTimer(h, 30));
    zn::user::AdvanceTestClock(500);
    EXPECT_EQ(timers(), 2);
    // Later tests get the real clock back.
    zn::user::UseRealClock();
}

// Window, dialog, timer and enumeration procedures that throw: each fails only its own
// call, says why through GetLastError, and the window system goes on.
TEST_F(WindowsTest, ThrowingProceduresFailOnlyTheirOwnCall) {
    WNDCLASS wc{};
    wc.lpszClassName = "Thrower";
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER)
            throw std::runtime_error("window procedure");
        if (m == WM_USER + 1)
            throw std::bad_alloc();
        return DefWindowProc(h, m, w, l);
    };
    ASSERT_TRUE(RegisterClass(&wc));
    HWND thrower = CreateWindowEx(0, "Thrower", "abc", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(thrower);
    HWND other = Make();
    TemplateBuilder b("对话", 100, 50);
    HWND dialog = CreateDialogIndirectParam(
        nullptr, &b.Get(), nullptr,
        [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR {
            if (m == WM_USER)
                throw std::runtime_error("dialog procedure");
            return FALSE;
        },
        0);
    ASSERT_TRUE(dialog);
    zn::user::SetTestClock(1000);

    // Each case names itself for SCOPED_TRACE, runs a throwing call and gives the error
    // GetLastError must report afterwards.
    const struct {
        const char* name;
        std::function<void()> run;
        DWORD error;
    } cases[] = {
        {"sent", [&] { EXPECT_EQ(SendMessage(thrower, WM_USER, 0, 0), 0); }, ERROR_UNHANDLED_EXCEPTION},
        {"dispatched",
         [&] {
             PostMessage(thrower, WM_USER + 1, 0, 0);
             MSG msg;
             // The filter on thrower keeps other windows' queued messages out of this case.
             ASSERT_TRUE(GetMessage(&msg, thrower, 0, 0));
             EXPECT_EQ(DispatchMessage(&msg), 0);
         },
         ERROR_NOT_ENOUGH_MEMORY},
        {"dialog", [&] { EXPECT_EQ(SendMessage(dialog, WM_USER, 0, 0), 0); }, ERROR_UNHANDLED_EXCEPTION},
        {"timer",
         [&] {
             // The clock is advanced by exactly the 10 ms period, so one pump dispatches the timer
             // to the throwing procedure.
             const TIMERPROC proc = [](HWND, UINT, UINT_PTR, DWORD) { throw std::runtime_error("timer"); };
             ASSERT_TRUE(SetTimer(thrower, 7, 10, proc));
             zn::user::AdvanceTestClock(10);
             zn::user::PumpMessages();
             KillTimer(thrower, 7);
         },
         ERROR_UNHANDLED_EXCEPTION},
        {"enumeration",
         [&] {
             // Static, because the capture-less callback cannot reach a local; it is reset on each
             // run.
             static int visits = 0;
             visits = 0;
             // EnumWindows is still expected to return TRUE after the callback throws.
             EXPECT_TRUE(EnumWindows(
                 [](HWND, LPARAM) -> BOOL {
                     ++visits;
                     throw std::runtime_error("enumeration");
                 },
                 0));
             EXPECT_EQ(visits, 1);  // a throwing callback stops the enumeration
         },
         ERROR_UNHANDLED_EXCEPTION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared first, so an error left over from an earlier case cannot pass the check.
        SetLastError(0);
        c.run();
        EXPECT_EQ(GetLastError(), c.error);
        // Every window lives on and answers.
        EXPECT_TRUE(IsWindow(thrower) && IsWindow(dialog) && IsWindow(other));
        // Three is the length of the title "abc".
        EXPECT_EQ(SendMessage(thrower, WM_GETTEXTLENGTH, 0, 0), 3);
        Log().clear();
        SendMessage(other, WM_USER + 5, 0, 0);
        EXPECT_EQ(Messages(other), std::vector<UINT>{WM_USER + 5});
    }
    zn::user::UseRealClock();
    DestroyWindow(dialog);
    DestroyWindow(thrower);
}

TEST_F(WindowsTest, FocusCaptureAndWindowFromPoint) {
    HWND top = Make(WS_POPUP | WS_VISIBLE);
    HWND a = Make(WS_CHILD | WS_VISIBLE, top, 1);
    HWND b = Make(WS_CHILD | WS_VISIBLE, top, 2);
    SetWindowPos(a, nullptr, 0, 0, 50, 50, SWP_NOZORDER);
    SetWindowPos(b, nullptr, 60, 0, 50, 50, SWP_NOZORDER);
    Log().clear();
    SetFocus(a);
    SetFocus(b);
    EXPECT_EQ(GetFocus(), b);
    auto ma = Messages(a);
    // Focus moving from a to b sends a WM_KILLFOCUS.
    EXPECT_NE(std::find(ma.begin(), ma.end(), WM_KILLFOCUS), ma.end());

    SetCapture(a);
    EXPECT_EQ(GetCapture(), a);
    SetCapture(b);
    ma = Messages(a);
    EXPECT_NE(std::find(ma.begin(), ma.end(), WM_CAPTURECHANGED), ma.end());
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);

    EXPECT_EQ(WindowFromPoint(zn::user::ScreenPoint(b)), b);
    // The point 55,10 of top falls in the gap between a, which ends at 50, and b, which starts at
    // 60.
    EXPECT_EQ(WindowFromPoint(zn::user::ScreenPoint(top, POINT{55, 10})), top);
    EnableWindow(b, FALSE);
    // A disabled child is passed over, and the point then belongs to its parent.
    EXPECT_EQ(WindowFromPoint(zn::user::ScreenPoint(b)), top);
}

}  // namespace
