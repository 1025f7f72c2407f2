/*
 * Tests three custom widgets in one dialog: a dial (KELAngle), a range slider (KELRange) and a
 * three-angle card (KELAngle3D). Listener records each WM_COMMAND and WM_HSCROLL into Heard() as
 * message, code and lParam, so tests compare whole notification sequences. Setter messages must
 * stay silent, while keys, the wheel and drags report. Helpers inject keys and drags at client
 * points converted to screen points and pump messages until the widgets have acted. SetUp and
 * Focus clear Heard() after their pumps, so each check counts only what follows.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/testing/TestEnv.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "platform/user/tests/UserTestSupport.h"

using namespace zn::user::testing;
using zn::user::InjectKey;
using zn::user::InjectKeyDown;
using zn::user::InjectKeyUp;
using zn::user::InjectMouseDown;
using zn::user::InjectMouseMove;
using zn::user::InjectMouseUp;
using zn::user::PumpMessages;
using zn::user::ScreenPoint;

namespace {

// kRange and kCard follow as 101 and 102.
enum : int { kDial = 100, kRange, kCard };

// What the widgets tell their dialog: the message, the code and lParam.
struct Told {
    UINT msg;
    int code;
    LPARAM value;
    bool operator==(const Told&) const = default;
};
std::vector<Told>& Heard() {
    static std::vector<Told> heard;
    return heard;
}

INT_PTR Listener(HWND, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
    case WM_HSCROLL:
        // WM_HSCROLL carries its code in the low word of wParam and WM_COMMAND in the high word.
        // lParam is stored as sent: the dial's notes carry its position, the range's its window
        // handle.
        Heard().push_back({msg, msg == WM_HSCROLL ? LOWORD(wparam) : HIWORD(wparam), lparam});
        return TRUE;
    default: return FALSE;
    }
}

std::vector<int> Codes() {
    std::vector<int> out;
    for (const Told& t : Heard()) out.push_back(t.code);
    return out;
}

class KelWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TemplateBuilder b("参数", 260, 120);
        b.Add("KELAngle", "", kDial, WS_TABSTOP, 5, 5, 60, 60)
            .Add("KELRange", "", kRange, WS_TABSTOP, 75, 5, 170, 16)
            .Add("KELAngle3D", "", kCard, WS_TABSTOP, 75, 30, 80, 60);
        m_tmpl = b.Get();
        m_dlg = CreateDialogIndirectParam(nullptr, &m_tmpl, nullptr, Listener, 0);
        ASSERT_TRUE(m_dlg);
        ShowWindow(m_dlg, SW_SHOW);
        PumpMessages();
        // Cleared after the pump, so messages from creating and showing the widgets are not heard.
        Heard().clear();
    }
    void TearDown() override {
        // Releases Shift in case a test stopped between InjectKeyDown and InjectKeyUp, so the next
        // test does not run with Shift held.
        InjectKeyUp(VK_SHIFT);
        DestroyWindow(m_dlg);
        PumpMessages();
    }
    HWND Item(int id) { return GetDlgItem(m_dlg, id); }
    // value goes in lParam and repaint in wParam, the reverse of SendMessage's argument order.
    LRESULT Send(int id, UINT msg, LPARAM value, WPARAM repaint = 0) {
        return SendMessage(Item(id), msg, repaint, value);
    }
    void Focus(int id) {
        SetFocus(Item(id));
        PumpMessages();
        // Cleared after the pump, so the focus change itself is never counted as input.
        Heard().clear();
    }
    void Key(int vk) {
        InjectKey(vk);
        PumpMessages();
    }
    // A point on the dial's circle at `degrees` (0 right, counter-clockwise), in client
    // coordinates.
    POINT OnDial(double degrees) {
        RECT r;
        GetClientRect(Item(kDial), &r);
        // The radius is a third of the smaller client side, and y is subtracted because client y
        // grows downward, so angles run counter-clockwise. A 90x90 client gives radius 30, and 90
        // degrees gives (45, 15).
        double a = degrees * std::numbers::pi / 180, radius = std::min(r.right, r.bottom) / 3.0;
        return {static_cast<LONG>(std::lround(r.right / 2.0 + std::cos(a) * radius)),
                static_cast<LONG>(std::lround(r.bottom / 2.0 - std::sin(a) * radius))};
    }
    void Drag(int id, std::vector<POINT> path) {
        // Pressed at the first point, moved through the rest and released at the last, so a
        // one-point path is a plain click.
        InjectMouseDown(VK_LBUTTON, ScreenPoint(Item(id), path.front()));
        for (size_t i = 1; i < path.size(); ++i) InjectMouseMove(ScreenPoint(Item(id), path[i]));
        InjectMouseUp(VK_LBUTTON, ScreenPoint(Item(id), path.back()));
        PumpMessages();
    }
    zn::res::DialogTemplate m_tmpl;
    HWND m_dlg = nullptr;
};

TEST_F(KelWidgetsTest, DialSettersClampAndStayQuiet) {
    struct Case {
        UINT msg;
        LPARAM value;
        LRESULT pos_after;
    };
    // Defaults n 360, min 0, max 360; each row applies to the state the rows above left.
    const Case cases[] = {
        {KELA_SETPOS, 90, 90},   {KELA_SETPOS, 400, 360}, {KELA_SETPOS, -5, 0},  {KELA_SETMIN, 10, 10},
        {KELA_SETMAX, 50, 10},   {KELA_SETPOS, 70, 50},   {KELA_SETMAX, 20, 20}, {KELA_SETPERTURN, 16, 20},
        {KELA_SETMARK, 4, 20},
    };
    // Trace: 90; 400 clamps to 360; -5 clamps to 0; min 10 lifts it to 10; max 50 leaves 10; 70
    // clamps to 50; max 20 pulls it to 20. Per-turn and mark changes leave the position alone.
    for (const Case& c : cases) {
        Send(kDial, c.msg, c.value, 1);
        EXPECT_EQ(Send(kDial, KELA_GETPOS, 0), c.pos_after) << "after message " << c.msg << " with " << c.value;
    }
    PumpMessages();
    // No setter, even with repaint set, sends a notification.
    EXPECT_TRUE(Heard().empty());
}

TEST_F(KelWidgetsTest, DialKeysAndWheelStepWithCodeTwo) {
    Send(kDial, KELA_SETPOS, 5);
    Focus(kDial);
    // The dial must claim arrow keys, or the dialog would use them to move focus.
    EXPECT_EQ(SendMessage(Item(kDial), WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
    for (int vk : {VK_UP, VK_RIGHT, VK_DOWN, VK_DOWN, VK_LEFT}) Key(vk);
    SendMessage(Item(kDial), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    SendMessage(Item(kDial), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    std::vector<Told> expected;
    // From 5: Up 6, Right 7, Down 6, Down 5, Left 4, wheel up 5, wheel down 4. Each step reports
    // its new position in lParam.
    for (int pos : {6, 7, 6, 5, 4, 5, 4}) expected.push_back({WM_COMMAND, KELA_STEPPED, pos});
    EXPECT_EQ(Heard(), expected);
    // At the limit a step changes nothing and says nothing.
    Send(kDial, KELA_SETPOS, 0);
    Heard().clear();
    Key(VK_DOWN);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(KelWidgetsTest, DialDragWindsThroughSeveralTurnsAndReleasesOnce) {
    Send(kDial, KELA_SETPERTURN, 8);  // 45 degrees a position
    Send(kDial, KELA_SETMAX, 20);
    // Pressed at 0 degrees, then two and a half turns counter-clockwise in 45-degree moves,
    // then on past the maximum.
    std::vector<POINT> path;
    // 25 points from 0 to 1080 degrees: positions 1 to 20 are 900 degrees, two and a half turns,
    // and the last four points are past the maximum.
    for (int step = 0; step <= 24; ++step) path.push_back(OnDial(step * 45.0));
    Drag(kDial, path);
    std::vector<Told> expected;
    // One note for each position reached; the moves past 20 change nothing and report nothing, and
    // the release reports 20 once.
    for (int pos = 1; pos <= 20; ++pos) expected.push_back({WM_COMMAND, KELA_DRAGGING, pos});
    expected.push_back({WM_COMMAND, KELA_RELEASED, 20});
    EXPECT_EQ(Heard(), expected);

    // Taken at the needle (20 points at 180 degrees) and turned clockwise across 0 degrees.
    Heard().clear();
    // Position 20 at 45 degrees each is 900 degrees, the same as 180, so the press lands on the
    // needle. Six clockwise moves give 20 - 6 = 14.
    Drag(kDial, {OnDial(180), OnDial(135), OnDial(90), OnDial(45), OnDial(0), OnDial(-45), OnDial(-90)});
    EXPECT_EQ(Codes(), (std::vector<int>{1, 1, 1, 1, 1, 1, KELA_RELEASED}));
    EXPECT_EQ(Send(kDial, KELA_GETPOS, 0), 14);

    // A plain click on the current direction: only the release.
    Heard().clear();
    // 14 positions is 630 degrees, the same as 270, so the click points where the needle already
    // does.
    Drag(kDial, {OnDial(270)});
    EXPECT_EQ(Heard(), (std::vector<Told>{{WM_COMMAND, KELA_RELEASED, 14}}));
}

TEST_F(KelWidgetsTest, RangeSettersKeepTheBandInside) {
    struct Case {
        UINT msg;
        LPARAM value;
        LRESULT start, length;
    };
    // Applied in order from the defaults [0, 100], start 0, length 0.
    const Case cases[] = {
        {KELR_SETMIN, 10, 10, 0},        {KELR_SETMAX, 90, 10, 0},        {KELR_SETMINLENGTH, 20, 10, 20},
        {KELR_SETSTART, 75, 70, 20},     {KELR_SETLENGTH, 50, 70, 20},    {KELR_SETSTART, 30, 30, 20},
        {KELR_SETLENGTH, 40, 30, 40},    {KELR_SETLENGTH, 5, 30, 20},     {KELR_SETMINLENGTH, 500, 10, 80},
        {KELR_SETMAX, 50, 10, 40},
    };
    // Trace: min 10 pushes start to 10; min length 20 lifts length to 20; start 75 clamps to 70 so
    // the end stays at 90; length 50 does not fit and stays 20; a min length of 500 fills the
    // range, 10 to 90; max 50 cuts the length to 40.
    for (const Case& c : cases) {
        Send(kRange, c.msg, c.value, 1);
        EXPECT_EQ(Send(kRange, KELR_GETSTART, 0), c.start) << "after message " << c.msg << " with " << c.value;
        EXPECT_EQ(Send(kRange, KELR_GETLENGTH, 0), c.length) << "after message " << c.msg << " with " << c.value;
    }
    PumpMessages();
    EXPECT_TRUE(Heard().empty());
}

TEST_F(KelWidgetsTest, RangeThumbsBandAndKeys) {
    Send(kRange, KELR_SETMINLENGTH, 10);
    Send(kRange, KELR_SETSTART, 20);
    Send(kRange, KELR_SETLENGTH, 40);
    RECT r;
    GetClientRect(Item(kRange), &r);
    int left = 7, width = r.right - 14;  // the scale's ends, inside the thumbs' half widths
    // Maps a value of the default 0-100 scale to a pixel, with integer division truncating.
    auto x_of = [&](int v) { return static_cast<LONG>(left + width * v / 100); };
    LONG y = r.bottom / 2;

    // The left thumb: the start moves, the end (60) stays; it cannot pass end - 10.
    Drag(kRange, {{x_of(20), y}, {x_of(30), y}, {x_of(90), y}});
    // The end stays at 60 and start is capped at 60 - 10 = 50; the two moves each report tracking
    // before the change.
    EXPECT_EQ(Send(kRange, KELR_GETSTART, 0), 50);
    EXPECT_EQ(Send(kRange, KELR_GETLENGTH, 0), 10);
    EXPECT_EQ(Codes(), (std::vector<int>{KELR_TRACKING, KELR_TRACKING, KELR_CHANGED}));

    // The right thumb moves the end only, up to the maximum.
    Heard().clear();
    Drag(kRange, {{x_of(60), y}, {x_of(150), y}});
    EXPECT_EQ(Send(kRange, KELR_GETSTART, 0), 50);
    // The end starts at 50 + 10 = 60 and the drag to 150 stops at the maximum of 100, giving
    // length 50.
    EXPECT_EQ(Send(kRange, KELR_GETLENGTH, 0), 50);
    EXPECT_EQ(Codes(), (std::vector<int>{KELR_TRACKING, KELR_CHANGED}));

    // The band moves both ends, kept inside.
    Heard().clear();
    Drag(kRange, {{x_of(75), y}, {x_of(5), y}});
    EXPECT_EQ(Send(kRange, KELR_GETSTART, 0), 0);
    // The press at 75 falls inside the band 50-100. Moving by -70 would put the start at -20, so
    // it clamps to 0 and the length is kept.
    EXPECT_EQ(Send(kRange, KELR_GETLENGTH, 0), 50);

    // Arrows move the band by one, each a complete change; nothing at the limit.
    Focus(kRange);
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    Key(VK_LEFT);
    EXPECT_EQ(Send(kRange, KELR_GETSTART, 0), 1);
    Key(VK_LEFT);
    Key(VK_LEFT);
    // Five keys but four changes: the last Left, already at 0, is silent.
    EXPECT_EQ(Codes(), (std::vector<int>{KELR_CHANGED, KELR_CHANGED, KELR_CHANGED, KELR_CHANGED}));
    for (const Told& t : Heard()) EXPECT_EQ(t.value, reinterpret_cast<LPARAM>(Item(kRange)));
}

TEST_F(KelWidgetsTest, CardClampsWithoutSnapping) {
    constexpr float kDeg = std::numbers::pi_v<float> / 180;
    std::array<float, 3> got{};
    auto angles = [&] {
        Send(kCard, KELA3_GETANGLES, reinterpret_cast<LPARAM>(got.data()));
        return got;
    };
    // The middle angle of -200 degrees and the third of 3.5 radians (about 200.5 degrees) lie past
    // the default limits of -180 and 180 degrees.
    std::array<float, 3> in{11.25f * kDeg, -200 * kDeg, 3.5f};
    Send(kCard, KELA3_SETANGLES, reinterpret_cast<LPARAM>(in.data()), 1);
    EXPECT_EQ(angles(), (std::array<float, 3>{11.25f * kDeg, -180 * kDeg, 180 * kDeg}));
    // New limits (and a step, which never snaps) clamp what is held.
    Send(kCard, KELA3_SETSTEP, 15);
    Send(kCard, KELA3_SETMIN, 0);
    Send(kCard, KELA3_SETMAX, 90);
    // Limits are sent in whole degrees and angles come back in radians. Step 15 leaves 11.25
    // unsnapped, while min 0 and max 90 clamp the other two.
    EXPECT_EQ(angles(), (std::array<float, 3>{11.25f * kDeg, 0, 90 * kDeg}));
    EXPECT_EQ(Send(kCard, KELA3_SETOPTION, 7), 0);
    // SETOPTION returns the option it replaces.
    EXPECT_EQ(Send(kCard, KELA3_SETOPTION, 0), 7);
    PumpMessages();
    EXPECT_TRUE(Heard().empty());
}

TEST_F(KelWidgetsTest, CardTurnsByKeysAndDrags) {
    constexpr float kDeg = std::numbers::pi_v<float> / 180;
    Send(kCard, KELA3_SETSTEP, 5);
    auto angles = [&] {
        std::array<float, 3> a{};
        Send(kCard, KELA3_GETANGLES, reinterpret_cast<LPARAM>(a.data()));
        // Rounding to whole degrees absorbs float error from the radian conversion.
        for (float& v : a) v = std::round(v / kDeg);  // whole degrees for comparing
        return a;
    };
    Focus(kCard);
    struct Press {
        int vk;
        std::array<float, 3> after;
    };
    const Press presses[] = {
        {VK_DOWN, {5, 0, 0}}, {VK_UP, {0, 0, 0}},  {VK_UP, {-5, 0, 0}},     {VK_RIGHT, {-5, 5, 0}},
        {VK_LEFT, {-5, 0, 0}}, {VK_PRIOR, {-5, 0, 5}}, {VK_NEXT, {-5, 0, 0}},
    };
    for (const Press& p : presses) {
        Key(p.vk);
        EXPECT_EQ(angles(), p.after) << "after key " << p.vk;
    }
    // Every key press, each a whole change, reports once.
    EXPECT_EQ(Codes(), std::vector<int>(std::size(presses), KELA3_DONE));

    // Dragging: 10 pixels right turns y by 5 steps, 4 down x by 2; with Shift, z.
    Heard().clear();
    Drag(kCard, {{40, 40}, {45, 40}, {50, 44}});
    // 10 pixels right and 4 down give 5 and 2 steps of 5 degrees, so y goes from 0 to 25 and x
    // from -5 to 5. Each move reports before the final done.
    EXPECT_EQ(angles(), (std::array<float, 3>{5, 25, 0}));
    EXPECT_EQ(Codes(), (std::vector<int>{KELA3_MOVING, KELA3_MOVING, KELA3_DONE}));
    Heard().clear();
    InjectKeyDown(VK_SHIFT);
    Drag(kCard, {{40, 40}, {52, 40}});
    InjectKeyUp(VK_SHIFT);
    PumpMessages();
    // 12 pixels right with Shift held are 6 steps, turning z by 30 and leaving x and y alone.
    EXPECT_EQ(angles(), (std::array<float, 3>{5, 25, 30}));
}

TEST_F(KelWidgetsTest, DisabledWidgetsIgnoreInput) {
    for (int id : {kDial, kRange, kCard}) EnableWindow(Item(id), FALSE);
    Send(kRange, KELR_SETLENGTH, 10);
    for (int id : {kDial, kRange, kCard}) {
        // Sent straight to the window, so the messages reach each disabled widget; they must not
        // move it, report, or take the capture.
        SendMessage(Item(id), WM_KEYDOWN, VK_RIGHT, 0);
        SendMessage(Item(id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 8));
        SendMessage(Item(id), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 30));
        SendMessage(Item(id), WM_LBUTTONUP, 0, MAKELPARAM(40, 30));
    }
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(Send(kDial, KELA_GETPOS, 0), 0);
    EXPECT_EQ(Send(kRange, KELR_GETSTART, 0), 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(KelWidgetsTest, PictureShowsEachWidget) {
    Send(kDial, KELA_SETMARK, 45);
    Send(kDial, KELA_SETPOS, 120, 1);
    Send(kRange, KELR_SETSTART, 20);
    Send(kRange, KELR_SETLENGTH, 50, 1);
    const float tilt[3] = {1.2566371f, 0, 0.19634955f};
    Send(kCard, KELA3_SETANGLES, reinterpret_cast<LPARAM>(tilt), 1);
    SetFocus(Item(kCard));
    PumpMessages();
    // The picture is written under the build's binary directory; only a successful save is
    // checked.
    auto folder = zn::testing::BinaryDir() / "screens";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(zn::user::SaveWindowPng(m_dlg, folder / "user-kel-widgets.png"));
}

}  // namespace
