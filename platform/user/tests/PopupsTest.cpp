/*
 * Checks that owned top-most popups over a dialog show without taking activation or focus from it,
 * stay above it when it is activated again, finish AnimateWindow without the test clock moving,
 * and are destroyed with their owner. The fixture builds a dialog with one edit, waits until that
 * edit has focus, and each test compares against that window and focus.
 */
#include <gtest/gtest.h>

#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "platform/user/tests/UserTestSupport.h"

using namespace zn::user::testing;
using zn::user::PumpMessages;

namespace {

class PopupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TemplateBuilder b("主窗口", 200, 100);
        // Control id 10 is the dialog's only WS_TABSTOP control, so the dialog gives it focus;
        // SetUp asserts exactly that before any test runs.
        b.Add("EDIT", "", 10, WS_TABSTOP | WS_BORDER, 5, 5, 80, 12);
        m_tmpl = b.Get();
        m_owner = CreateDialogIndirectParam(nullptr, &m_tmpl, nullptr, RecordingDialogProc, 0);
        ASSERT_TRUE(m_owner);
        ShowWindow(m_owner, SW_SHOW);
        PumpMessages();
        m_focus = GetFocus();
        ASSERT_EQ(m_focus, GetDlgItem(m_owner, 10));
    }
    void TearDown() override {
        if (IsWindow(m_owner)) DestroyWindow(m_owner);
        PumpMessages();
    }
    // A help bubble: a bordered top-most popup owned by the dialog, over its middle.
    HWND Bubble() {
        RECT r;
        GetWindowRect(m_owner, &r);
        // With WS_POPUP the owner argument makes the dialog the owner rather than the parent,
        // which the last test relies on; every bubble gets the same rectangle, so bubbles overlap.
        return CreateWindowEx(WS_EX_TOPMOST, RecorderClass(), "", WS_POPUP | WS_BORDER, r.left + 40, r.top + 40, 80,
                              30, m_owner, nullptr, nullptr, nullptr);
    }
    void ExpectOwnerKeepsFocus() {
        EXPECT_EQ(GetActiveWindow(), m_owner);
        EXPECT_EQ(GetFocus(), m_focus);
    }
    static POINT Centre(HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    zn::res::DialogTemplate m_tmpl;
    HWND m_owner = nullptr;
    HWND m_focus = nullptr;
};

TEST_F(PopupsTest, ShownWithoutActivationLeavesFocusAndStaysOnTop) {
    HWND by_show = Bubble();
    HWND by_pos = Bubble();
    ASSERT_TRUE(by_show && by_pos);
    ShowWindow(by_show, SW_SHOWNOACTIVATE);
    PumpMessages();
    EXPECT_TRUE(IsWindowVisible(by_show));
    ExpectOwnerKeepsFocus();
    SetWindowPos(by_pos, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    PumpMessages();
    EXPECT_TRUE(IsWindowVisible(by_pos));
    ExpectOwnerKeepsFocus();
    // Activating the owner again does not bring it above its top-most bubbles.
    SetActiveWindow(m_owner);
    BringWindowToTop(m_owner);
    // Both bubbles cover the same point; by_pos was moved to the top of the top-most band last, so
    // it answers first, and once it is destroyed by_show does.
    EXPECT_EQ(WindowFromPoint(Centre(by_pos)), by_pos);
    DestroyWindow(by_pos);
    EXPECT_EQ(WindowFromPoint(Centre(by_show)), by_show);
}

TEST_F(PopupsTest, AnimateWindowEndsShownAtOnce) {
    zn::user::SetTestClock(1000);
    HWND bubble = Bubble();
    ASSERT_TRUE(bubble);
    EXPECT_TRUE(AnimateWindow(bubble, 200, AW_SLIDE | AW_HOR_POSITIVE | AW_VER_POSITIVE));
    EXPECT_TRUE(IsWindowVisible(bubble));
    ExpectOwnerKeepsFocus();
    EXPECT_TRUE(AnimateWindow(bubble, 200, AW_SLIDE | AW_HIDE | AW_VER_NEGATIVE));
    EXPECT_FALSE(IsWindowVisible(bubble));
    // The test clock still reads 1000, so both animations ended without advancing it.
    EXPECT_EQ(zn::user::ClockNow(), 1000u);
    EXPECT_FALSE(AnimateWindow(nullptr, 200, AW_SLIDE));
    zn::user::UseRealClock();
}

TEST_F(PopupsTest, OwnedPopupsDieWithTheirOwner) {
    HWND bubble = Bubble();
    ShowWindow(bubble, SW_SHOWNOACTIVATE);
    EXPECT_EQ(GetWindow(bubble, GW_OWNER), m_owner);
    DestroyWindow(m_owner);
    EXPECT_FALSE(IsWindow(bubble));
}

}  // namespace
