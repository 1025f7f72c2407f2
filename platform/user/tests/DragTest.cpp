/*
 * Tests how tree and list views start a drag, once for each view class with that class's left- and
 * right-button notification codes. SetUp fills the fixture's view with two items. Its Answer
 * handler responds to a begin-drag notification by running RunDrag, a model drag loop, inside the
 * notification. RunDrag subclasses the view to notice when the capture goes elsewhere. It then
 * takes the capture and reads the view's messages, counting moves, until a button goes up or the
 * capture is lost. The tests drive input on a test clock and check the drag threshold, which
 * window lies under each move, what ended the loop and that the capture is released.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "platform/user/tests/ItemViewFixture.h"
#include "platform/user/tests/UserTestSupport.h"

using namespace zn::user::testing;
using zn::user::InjectMouseDown;
using zn::user::InjectMouseMove;
using zn::user::InjectMouseUp;
using zn::user::PumpMessages;
using zn::user::ScreenPoint;

namespace {

// The organizer's drag loop as a model: capture for the source, then the source's
// messages until a button goes up, each move looked up with WindowFromPoint. It ends early
// when the source loses the capture.
struct DragRun {
    int moves = 0;
    std::vector<HWND> under;  // the window under each move
    UINT ended_by = 0;        // the button-up message, or WM_CAPTURECHANGED
    // Screen point of the button-up, taken from MSG::pt.
    POINT drop{};
};

// Globals because WatchCapture is a plain window procedure with no per-window state. g_source_proc
// holds the view's previous procedure.
WNDPROC g_source_proc = nullptr;
bool g_lost_capture = false;

// WM_CAPTURECHANGED's lparam is the window gaining the capture. Any window other than the source
// counts as a loss, and every message is still forwarded so the view keeps its own handling.
LRESULT WatchCapture(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lparam) != hwnd) g_lost_capture = true;
    return CallWindowProc(g_source_proc, hwnd, msg, wparam, lparam);
}

// The view is subclassed before SetCapture so that a later loss is seen. Moves are counted and not
// dispatched. A button-up ends the loop and releases the capture. Other messages, such as timers,
// are dispatched, which is how a capture thief can run mid-drag. IsWindow is checked before each
// GetMessage so a destroyed view ends the loop.
DragRun RunDrag(HWND source) {
    DragRun run;
    g_lost_capture = false;
    g_source_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(source, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchCapture)));
    SetCapture(source);
    MSG m;
    while (!g_lost_capture && IsWindow(source) && GetMessage(&m, source, 0, 0)) {
        if (m.message == WM_MOUSEMOVE) {
            ++run.moves;
            run.under.push_back(WindowFromPoint(m.pt));
            continue;
        }
        if (m.message == WM_LBUTTONUP || m.message == WM_RBUTTONUP) {
            run.ended_by = m.message;
            run.drop = m.pt;
            ReleaseCapture();
            break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // A capture loss is recorded only if no button-up ended the loop first.
    if (g_lost_capture && !run.ended_by) run.ended_by = WM_CAPTURECHANGED;
    // The old procedure is restored only while the view still exists.
    if (IsWindow(source)) SetWindowLongPtr(source, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_source_proc));
    return run;
}

struct View {
    const char* cls;
    UINT begin_drag;
    UINT begin_rdrag;
};

class DragTest : public ItemViewFixture, public ::testing::WithParamInterface<View> {
protected:
    // Tree and list items are inserted with their own messages, chosen by begin_drag. The Answer
    // handler runs the whole drag loop inside the begin-drag notification and records the note
    // first.
    void SetUp() override {
        Open(GetParam().cls, 0);
        if (GetParam().begin_drag == TVN_BEGINDRAG) {
            for (const char* t : {"甲", "乙"}) {
                TVINSERTSTRUCT ins{TVI_ROOT, TVI_LAST, {TVIF_TEXT, nullptr, 0, 0, const_cast<char*>(t), 0, 0, 0, 0, 0}};
                Send(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins));
            }
        } else {
            for (const char* t : {"甲", "乙"}) {
                LVITEM item{LVIF_TEXT, 99, 0, 0, 0, const_cast<char*>(t), 0, 0, 0, 0};
                Send(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
            }
        }
        // The first item's middle: a label in the tree, an icon in the list.
        m_start = GetParam().begin_drag == TVN_BEGINDRAG ? POINT{8, 8} : POINT{38, 20};
        Answer([this](const ItemNote& n) -> LRESULT {
            if (n.code == GetParam().begin_drag || n.code == GetParam().begin_rdrag) {
                m_begun.push_back(n);
                if (m_during) {
                    // Something takes the capture while the loop runs: a timer, due at once.
                    SetTimer(View(), 7, 10, [](HWND, UINT, UINT_PTR, DWORD) { g_during(); });
                    zn::user::AdvanceTestClock(20);
                }
                m_run = RunDrag(View());
            }
            return 0;
        });
    }
    POINT At(POINT client) { return ScreenPoint(View(), client); }
    POINT m_start{};
    std::vector<ItemNote> m_begun;
    DragRun m_run;
    bool m_during = false;
    // Static so the timer callback, a lambda without captures, can call it.
    static std::function<void()> g_during;
};
std::function<void()> DragTest::g_during;

// A first move of exactly SM_CXDRAG must not start a drag, and one pixel more must. A right drag
// uses the rdrag code. The move that crosses the threshold is used by the view before the loop
// starts, so the loop sees two moves: one over the view and one over the kOtherId control.
TEST_P(DragTest, BeginsPastTheThresholdAndTheLoopGetsMovesAndTheButtonUp) {
    int threshold = GetSystemMetrics(SM_CXDRAG);
    struct Case {
        int button;
        int dx;          // the first move
        bool begins;
    };
    const Case cases[] = {{VK_LBUTTON, threshold, false}, {VK_LBUTTON, threshold + 1, true}, {VK_RBUTTON, threshold + 2, true}};
    zn::user::SetTestClock(1000);
    for (const Case& c : cases) {
        // 5000 ms between presses keeps them from counting as double clicks.
        zn::user::AdvanceTestClock(5000);  // no double clicks between cases
        m_begun.clear();
        m_run = {};
        POINT outside = ScreenPoint(GetDlgItem(Dialog(), kOtherId));
        InjectMouseDown(c.button, At(m_start));
        InjectMouseMove(At({m_start.x + c.dx, m_start.y}));
        if (c.begins) {
            InjectMouseMove(At({m_start.x + 40, m_start.y + 30}));
            InjectMouseMove(outside);
            InjectMouseUp(c.button, outside);
        } else {
            InjectMouseUp(c.button, At({m_start.x + c.dx, m_start.y}));
        }
        PumpMessages();
        // Streaming c.dx identifies which case failed.
        ASSERT_EQ(m_begun.size(), c.begins ? 1u : 0u) << c.dx;
        if (!c.begins) continue;
        EXPECT_EQ(m_begun[0].code, c.button == VK_LBUTTON ? GetParam().begin_drag : GetParam().begin_rdrag);
        EXPECT_EQ(m_begun[0].pt.x, m_start.x);  // where the press was
        EXPECT_EQ(m_run.moves, 2);
        ASSERT_EQ(m_run.under.size(), 2u);
        EXPECT_EQ(m_run.under[0], View());
        EXPECT_EQ(m_run.under[1], GetDlgItem(Dialog(), kOtherId));
        EXPECT_EQ(m_run.ended_by, c.button == VK_LBUTTON ? WM_LBUTTONUP : WM_RBUTTONUP);
        EXPECT_EQ(m_run.drop.x, outside.x);
        EXPECT_EQ(GetCapture(), nullptr);
    }
    zn::user::UseRealClock();
}

// Each case takes the capture from inside the loop, and each must end it with WM_CAPTURECHANGED.
// The destroyed view comes last because the loop breaks after it.
TEST_P(DragTest, CaptureTakenAwayEndsTheDrag) {
    struct Case {
        const char* how;
        std::function<void(HWND view, HWND dialog)> take;
        bool view_survives;
    };
    const Case cases[] = {
        {"another SetCapture", [](HWND, HWND dialog) { SetCapture(GetDlgItem(dialog, kOtherId)); }, true},
        {"the view disabled", [](HWND view, HWND) { EnableWindow(view, FALSE); }, true},
        {"a modal dialog",
         [](HWND, HWND dialog) {
             // The script ends the modal box at once, so only its taking of the capture matters.
             // The template is static so it outlives the call.
             zn::user::SetDialogScript([](HWND box) { EndDialog(box, IDOK); });
             TemplateBuilder b("模态", 100, 40);
             static zn::res::DialogTemplate tmpl;
             tmpl = b.Get();
             DialogBoxIndirectParam(nullptr, &tmpl, dialog, RecordingDialogProc, 0);
         },
         true},
        {"the view destroyed", [](HWND view, HWND) { DestroyWindow(view); }, false},
    };
    zn::user::SetTestClock(1000);
    for (const Case& c : cases) {
        zn::user::AdvanceTestClock(5000);  // no double clicks between cases
        m_during = true;
        HWND view = View(), dialog = Dialog();
        // Captures by reference are valid because the timer fires during this iteration's
        // PumpMessages. KillTimer runs first so the timer takes the capture only once.
        g_during = [&] {
            KillTimer(view, 7);
            c.take(view, dialog);
        };
        m_run = {};
        InjectMouseDown(VK_LBUTTON, At(m_start));
        InjectMouseMove(At({m_start.x + 20, m_start.y}));
        PumpMessages();
        EXPECT_EQ(m_run.ended_by, static_cast<UINT>(WM_CAPTURECHANGED)) << c.how;
        EXPECT_NE(GetCapture(), view) << c.how;
        if (!c.view_survives) break;
        // Surviving views are re-enabled, freed of capture and sent a button-up so the next case
        // starts from a released button.
        EnableWindow(view, TRUE);
        ReleaseCapture();
        InjectMouseUp(VK_LBUTTON, At(m_start));
        PumpMessages();
    }
    zn::user::UseRealClock();
}

INSTANTIATE_TEST_SUITE_P(Views, DragTest,
                         ::testing::Values(View{WC_TREEVIEW, TVN_BEGINDRAG, TVN_BEGINRDRAG},
                                           View{WC_LISTVIEW, LVN_BEGINDRAG, LVN_BEGINRDRAG}),
                         [](const auto& info) { return std::string(info.param.cls).substr(3, 4); });

}  // namespace
