// The preview in the main dialog: its play states on the window system's test clock, the
// failure budget, the checks, activation, the position bar, input handed to an attached
// action, and its pixels against the mixer's own output; the XY controls whose handle is
// dragged over it.

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/registry/Registry.h"
#include "platform/res/Resources.h"
#include "platform/testing/UserTest.h"
#include "ui/CFxCommandButton.h"
#include "ui/CFxPreview.h"
#include "fxcore/KelToolkit.h"
#include "ui/CFxXYPad.h"
#include "ui/tests/UiPageFixture.h"
#include "ui/tests/UiTestIds.h"

namespace {

// Tests the preview of the main dialog, its position bar and preset-mode bar, and the XY controls
// that drag a handle over it, with the fixture's controller and driver on the window system's test
// clock. PreviewTest starts that clock before anything is built; Open builds and shows the dialog
// with a StateSpy in its chain and pumps so playing starts; Cmd sends preview command codes whose
// argument pointer the preview reads or fills. The driver's m_fail_renders, m_fail_prepare and
// m_prepares fields inject failures and count re-prepares. Pixels captures the preview window and
// Expected runs the same mixer over the placeholder frames, so both can be compared pixel for
// pixel. XYTest adds a page through the controller's m_extra_pages hook, and its destructor tears
// down the dialog before the action member goes away.
const std::string kGuiKeyCFxPreviewTest = std::string(kFxProductKey) + "\\GUI";

// Records what the dialog tells its chain about the preview.
class StateSpy : public CFxControl {
public:
    StateSpy() : CFxControl(0) {}
    // Each state change's lParam is kept in order, so the test can expect 1 when playing starts
    // and 0 when a run stops.
    void OnPreviewState(HWND, LPARAM lparam) override { m_states.push_back(static_cast<int>(lparam)); }
    std::vector<int> m_states;
};

// An action that takes input always and records its button handlers.
class SpyAction : public CFxAction {
public:
    SpyAction() {
        m_options = FX_ACTION_ALWAYS_INPUT;
        SetEmbedded();
    }
    // Each handler records a two-letter tag, so the order of calls can be compared as a list.
    void OnLeftDown(LPARAM, WPARAM) override { m_calls.push_back("LD"); }
    void OnLeftUp(LPARAM, WPARAM) override { m_calls.push_back("LU"); }
    void OnRightDown(LPARAM, WPARAM) override { m_calls.push_back("RD"); }
    void OnRightUp(LPARAM, WPARAM) override { m_calls.push_back("RU"); }
    std::vector<std::string> m_calls;
};

class PreviewTest : public UiPageFixture {
protected:
    // The clock is fixed at 100000 ms before any dialog exists, so every timer starts from a known
    // time.
    PreviewTest() { zn::user::SetTestClock(100000); }
    // The window is destroyed before the dialog object is deleted, unused scripts are cleared so
    // they cannot answer the next test's boxes, and the real clock comes back.
    ~PreviewTest() override {
        if (m_window)
            DestroyWindow(m_window);
        if (m_dialog)
            m_dialog->DeleteThis();
        zn::user::ClearDialogScripts();
        zn::user::UseRealClock();
    }

    // The main dialog with preview, shown; its OnDialogReady has started playing.
    void Open(float duration = 2.0f) {
        // The dialog edits through the context's views while it is open.
        m_context = Context(0);
        // The dialog's own transition length; 0.0 means the dialog gives none.
        m_context.preview_duration = duration;
        m_dialog = m_controller.BuildConfigDialog(&m_context);
        // The spy joins the dialog's control chain before the window is created.
        m_spy = new StateSpy();
        m_dialog->AddControl(m_spy);
        m_window = m_dialog->CreateModelessAtOrigin(nullptr);
        ASSERT_NE(m_window, nullptr);
        ShowWindow(m_window, SW_SHOW);
        m_preview = m_dialog->GetPreview();
        ASSERT_NE(m_preview, nullptr);
        // Pumping lets the play started when the dialog became ready run.
        Pump();
    }
    void Pump() { zn::user::PumpMessages(m_window); }
    // The code goes in wParam and the argument pointer in lParam; the preview reads or writes
    // through that pointer.
    LRESULT Cmd(WORD code, const void* argument = nullptr) {
        return SendMessage(m_window, WM_COMMAND, code, reinterpret_cast<LPARAM>(argument));
    }
    float T() {
        // T keeps -1 and State keeps 99 when the preview ignores the command, which tests use to
        // see that commands went unanswered.
        float t = -1.0f;
        Cmd(FX_PREVIEW_GET_POSITION, &t);
        return t;
    }
    DWORD State() {
        DWORD state = 99;
        Cmd(FX_PREVIEW_GET_STATE, &state);
        return state;
    }
    void Advance(DWORD ms) {
        zn::user::AdvanceTestClock(ms);
        Pump();
    }
    HWND Item(int id) { return GetDlgItem(m_window, id); }
    bool Enabled(int id) { return IsWindowEnabled(Item(id)) != 0; }
    HICON PlayIcon() { return reinterpret_cast<HICON>(SendMessage(Item(FX_ID_PLAY), BM_GETIMAGE, IMAGE_ICON, 0)); }
    HICON Icon(WORD id) { return CFxCommonClient::Global()->LoadIcon(MAKEINTRESOURCE(id), FALSE); }

    // The preview window's pixels, 0xRRGGBB, top-down.
    std::vector<std::uint32_t> Pixels() {
        // Rows are stepped by bmWidthBytes and the top byte of each pixel is masked off; a failed
        // capture gives an empty vector.
        std::vector<std::uint32_t> out;
        HBITMAP shot = zn::user::CaptureWindow(m_preview->GetHandle());
        DIBSECTION dib{};
        if (!shot || !GetObject(shot, sizeof(dib), &dib))
            return out;
        const int w = dib.dsBm.bmWidth, h = dib.dsBm.bmHeight;
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(dib.dsBm.bmBits) +
                                                                      static_cast<std::ptrdiff_t>(y) * dib.dsBm.bmWidthBytes);
            for (int x = 0; x < w; ++x)
                out.push_back(row[x] & 0xFFFFFF);
        }
        DeleteObject(shot);
        return out;
    }
    // What the stub effect makes of the placeholders at t, through the same mixer.
    std::vector<std::uint32_t> Expected(float t) {
        // Frames of the preview's size are filled with the two placeholders, the first with TRUE
        // and the second with FALSE, mixed at t by the same driver call, copied out and freed.
        const FxFrameDesc& shown = m_preview->GetFrame();
        FxFrameSet set{};
        set.a.Allocate(shown.width, shown.height, FX_PIXFMT_RGB32, 0);
        set.b.Allocate(shown.width, shown.height, FX_PIXFMT_RGB32, 0);
        set.out.Allocate(shown.width, shown.height, FX_PIXFMT_RGB32, 0);
        CFxCommonClient::Global()->LoadPlaceholder(&set.a, TRUE);
        CFxCommonClient::Global()->LoadPlaceholder(&set.b, FALSE);
        UiTestDriver::MixByTime(&set, t);
        std::vector<std::uint32_t> out;
        for (int y = 0; y < set.out.height; ++y)
            for (int x = 0; x < set.out.width; ++x)
                out.push_back(reinterpret_cast<const std::uint32_t*>(set.out.Row(y))[x] & 0xFFFFFF);
        set.a.Free();
        set.b.Free();
        set.out.Free();
        return out;
    }

    FxDialogContext m_context;
    CFxMainDialog* m_dialog = nullptr;
    HWND m_window = nullptr;
    CFxPreview* m_preview = nullptr;
    StateSpy* m_spy = nullptr;
};

TEST_F(PreviewTest, PlayStatesCommandsAndControlsOnTheTestClock) {
    Open();
    // 3140 opens afresh: stopped at t = 0; the dialog being ready had started playing.
    EXPECT_EQ(State(), FX_PREVIEW_PLAYING);
    // Opening afresh stops the preview at t = 0, even though it was playing.
    Cmd(FX_PREVIEW_OPEN);
    Pump();
    EXPECT_EQ(State(), FX_PREVIEW_STOPPED);
    EXPECT_FLOAT_EQ(T(), 0.0f);
    EXPECT_EQ(PlayIcon(), Icon(FX_ICON_PLAY));
    EXPECT_TRUE(Enabled(FX_ID_PLAY));
    EXPECT_TRUE(Enabled(FX_ID_POSITION_BAR));
    // Cleared so only the states of the following run count.
    m_spy->m_states.clear();

    // "PreviewDuration" 0: a 2 s transition previews over 6 s.
    EXPECT_FLOAT_EQ(m_preview->GetDurationInUse(), 6.0f);
    Cmd(FX_PREVIEW_PLAY);
    Pump();
    EXPECT_EQ(State(), FX_PREVIEW_PLAYING);
    EXPECT_EQ(PlayIcon(), Icon(FX_ICON_PLAYING));
    EXPECT_TRUE(Enabled(FX_ID_PLAY));
    EXPECT_FALSE(Enabled(FX_ID_POSITION_BAR));
    EXPECT_EQ(m_spy->m_states, std::vector<int>{1});
    // 99 ms is short of the 100 ms timer, so t has not moved.
    Advance(99);
    EXPECT_FLOAT_EQ(T(), 0.0f) << "the timer runs at 100 ms";
    Advance(1);
    // 100 ms of a 6000 ms run is t = 1/60, about 0.01667.
    EXPECT_NEAR(T(), 100.0f / 6000.0f, 1e-6f);
    // 1500 ms in total gives 1500 / 6000 = 0.25.
    Advance(1400);
    EXPECT_NEAR(T(), 1500.0f / 6000.0f, 1e-6f);
    // Past the end the run wraps and goes on from the wrapped start.
    Advance(5000);
    // 6500 ms passes the 6000 ms end and wraps to 500 ms, t about 0.0833; 600 ms more gives 1100 /
    // 6000, about 0.1833.
    EXPECT_NEAR(T(), 500.0f / 6000.0f, 1e-5f);
    Advance(600);
    EXPECT_NEAR(T(), 1100.0f / 6000.0f, 1e-5f);
    // While looping the failure budget stands at 10; after the run stops it reads 0.
    EXPECT_EQ(m_preview->GetFailureBudget(), 10u);

    // Without loop the run stops at 1.
    const DWORD off = 0;
    Cmd(FX_PREVIEW_LOOP, &off);
    // From 1100 ms, 6000 ms more passes the end; with loop off t stays at 1 and the spy records 0.
    Advance(6000);
    EXPECT_FLOAT_EQ(T(), 1.0f);
    EXPECT_EQ(State(), FX_PREVIEW_STOPPED);
    EXPECT_EQ(m_spy->m_states, (std::vector<int>{1, 0}));
    EXPECT_EQ(PlayIcon(), Icon(FX_ICON_PLAY));
    EXPECT_EQ(m_preview->GetFailureBudget(), 0u);

    struct Step {
        WORD code;
        float argument;
        float t;
        DWORD state;
    };
    const Step steps[] = {
        {FX_PREVIEW_SET_POSITION, 1.5f, 0.5f, FX_PREVIEW_STOPPED},  // positions wrap
        {FX_PREVIEW_STEP, 3, 0.55f, FX_PREVIEW_STOPPED},            // 3 / (10 x 6)
        {FX_PREVIEW_SET_POSITION, 0.25f, 0.25f, FX_PREVIEW_STOPPED},
        {FX_PREVIEW_MANUAL_TIME, 0.75f, 0.25f, FX_PREVIEW_MANUAL},  // manual time leaves t
        {FX_PREVIEW_STOP, 0, 0.25f, FX_PREVIEW_STOPPED},
    };
    for (const Step& s : steps) {
        // FX_PREVIEW_STEP takes an int32 frame count, the other codes a float, so the same step is
        // passed both ways; from 0.5, three frames of 1/60 give 0.55.
        const std::int32_t frames = static_cast<std::int32_t>(s.argument);
        if (s.code == FX_PREVIEW_STEP)
            Cmd(s.code, &frames);
        else
            Cmd(s.code, &s.argument);
        Pump();
        EXPECT_NEAR(T(), s.t, 1e-6f) << s.code;
        EXPECT_EQ(State(), s.state) << s.code;
        // Play is enabled except in manual time, and the position bar only while stopped.
        EXPECT_EQ(Enabled(FX_ID_PLAY), s.state != FX_PREVIEW_MANUAL) << s.code;
        EXPECT_EQ(Enabled(FX_ID_POSITION_BAR), s.state == FX_PREVIEW_STOPPED) << s.code;
    }

    // 3142 disables the play button and the position bar; 0 gives them back.
    const DWORD on = 1;
    // The argument is a DWORD: 1 disables both controls and 0 enables them again.
    Cmd(FX_PREVIEW_DISABLE, &on);
    EXPECT_FALSE(Enabled(FX_ID_PLAY));
    EXPECT_FALSE(Enabled(FX_ID_POSITION_BAR));
    Cmd(FX_PREVIEW_DISABLE, &off);
    EXPECT_TRUE(Enabled(FX_ID_PLAY));
    EXPECT_TRUE(Enabled(FX_ID_POSITION_BAR));

    // The play button toggles.
    Cmd(FX_ID_PLAY);
    EXPECT_EQ(State(), FX_PREVIEW_PLAYING);
    Cmd(FX_ID_PLAY);
    EXPECT_EQ(State(), FX_PREVIEW_STOPPED);
}

TEST_F(PreviewTest, DurationCheckChoosesTheRealDurationAndRestartsARun) {
    // PreviewDuration 1 checks the box, so the dialog's own 2 s is used.
    zn::registry::WriteDword(HKEY_CURRENT_USER, kGuiKeyCFxPreviewTest, "PreviewDuration", 1);
    Open(2.0f);
    EXPECT_EQ(IsDlgButtonChecked(m_window, FX_ID_PREVIEW_DURATION), BST_CHECKED);
    EXPECT_FLOAT_EQ(m_preview->GetDurationInUse(), 2.0f);
    // 500 ms of 2000 ms is t = 0.25.
    Advance(500);
    EXPECT_NEAR(T(), 0.25f, 1e-6f);
    // Unchecking: 6 s, the run starts again at 0; the choice is stored.
    const int prepares = m_controller.m_driver.m_prepares;
    CheckDlgButton(m_window, FX_ID_PREVIEW_DURATION, BST_UNCHECKED);
    // CheckDlgButton comes first because a sent BN_CLICKED does not toggle the box.
    SendMessage(m_window, WM_COMMAND, MAKEWPARAM(FX_ID_PREVIEW_DURATION, BN_CLICKED), 0);
    EXPECT_FLOAT_EQ(m_preview->GetDurationInUse(), 6.0f);
    EXPECT_FLOAT_EQ(T(), 0.0f);
    EXPECT_EQ(m_controller.m_driver.m_prepares, prepares + 1);
    // The default 99 would show if nothing had been stored; 0 records the unchecked choice.
    EXPECT_EQ(zn::registry::ReadDword(HKEY_CURRENT_USER, kGuiKeyCFxPreviewTest, "PreviewDuration", 99), 0u);
    Advance(600);
    // After the restart, 600 ms of 6000 ms is t = 0.1.
    EXPECT_NEAR(T(), 0.1f, 1e-6f);
    EXPECT_EQ(State(), FX_PREVIEW_PLAYING);
}

TEST_F(PreviewTest, WithoutADialogDurationTheCheckIsOffAndWithoutAHostTheSourceCheckToo) {
    // Both stored choices are on, yet with no dialog duration and no host both boxes must end up
    // unchecked and disabled.
    zn::registry::WriteDword(HKEY_CURRENT_USER, kGuiKeyCFxPreviewTest, "PreviewDuration", 1);
    zn::registry::WriteDword(HKEY_CURRENT_USER, kGuiKeyCFxPreviewTest, "PreviewSrc", 1);
    Open(0.0f);
    EXPECT_FLOAT_EQ(m_preview->GetDurationInUse(), 6.0f);
    EXPECT_FALSE(Enabled(FX_ID_PREVIEW_DURATION));
    EXPECT_EQ(IsDlgButtonChecked(m_window, FX_ID_PREVIEW_DURATION), BST_UNCHECKED);
    // The spy controller has no host: placeholders only.
    EXPECT_FALSE(Enabled(FX_ID_PREVIEW_SOURCE));
    EXPECT_EQ(IsDlgButtonChecked(m_window, FX_ID_PREVIEW_SOURCE), BST_UNCHECKED);
    EXPECT_FALSE(Enabled(FX_ID_PREVIEW_ANIMATE));
}

TEST_F(PreviewTest, RenderFailuresUseTheBudgetThenReprepareAndAFailureKeepsTheDialog) {
    Open();
    Advance(100);
    const int prepares = m_controller.m_driver.m_prepares;
    // Ten failing renders, one per 100 ms frame, use the budget from 10 to 0 without a re-prepare.
    m_controller.m_driver.m_fail_renders = 10;
    for (int frame = 0; frame < 10; ++frame)
        Advance(100);  // ten frames, ten failures
    EXPECT_EQ(m_controller.m_driver.m_prepares, prepares);
    EXPECT_EQ(m_preview->GetFailureBudget(), 0u);
    m_controller.m_driver.m_fail_renders = 1;
    // A failing render with the budget at 0 triggers a re-prepare; that prepare succeeds, so
    // playing goes on.
    Advance(100);  // the eleventh re-prepares
    EXPECT_EQ(m_controller.m_driver.m_prepares, prepares + 1);
    EXPECT_EQ(State(), FX_PREVIEW_PLAYING);

    // A re-prepare that fails: the error shown once, the dialog stays, the preview is off.
    int boxes = 0;
    // Each message box is counted and dismissed with OK.
    zn::user::SetDialogScript([&boxes](HWND box) {
        ++boxes;
        PostMessage(box, WM_COMMAND, IDOK, 0);
    });
    m_controller.m_driver.m_fail_renders = 1;
    // Render and re-prepare both fail: one box, the window stays, the preview goes idle with its
    // controls disabled and its pixels black.
    m_controller.m_driver.m_fail_prepare = 1;
    Advance(100);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(IsWindow(m_window));
    EXPECT_FALSE(m_preview->IsPrepared());
    EXPECT_EQ(m_preview->GetState(), FX_PREVIEW_IDLE);
    EXPECT_FALSE(Enabled(FX_ID_PLAY));
    EXPECT_FALSE(Enabled(FX_ID_POSITION_BAR));
    for (std::uint32_t pixel : Pixels())
        ASSERT_EQ(pixel, 0u);
    // Commands wait for a preview; 3140 tries again.
    Cmd(FX_PREVIEW_PLAY);
    // State stays at 99 because commands are ignored while nothing is prepared.
    EXPECT_EQ(State(), 99u);
    m_controller.m_driver.m_fail_prepare = 0;
    // With prepare working again, FX_PREVIEW_OPEN prepares afresh and leaves the preview stopped,
    // with no new box.
    Cmd(FX_PREVIEW_OPEN);
    EXPECT_EQ(State(), FX_PREVIEW_STOPPED);
    EXPECT_TRUE(Enabled(FX_ID_PLAY));
    EXPECT_EQ(boxes, 1);
}

TEST_F(PreviewTest, AFailingOpenLeavesTheDialogWithThePreviewOff) {
    int boxes = 0;
    zn::user::SetDialogScript([&boxes](HWND box) {
        ++boxes;
        PostMessage(box, WM_COMMAND, IDOK, 0);
    });
    // Set before Open, so the very first prepare fails.
    m_controller.m_driver.m_fail_prepare = 1;
    Open();
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(IsWindow(m_window));
    EXPECT_EQ(State(), 99u) << "commands are ignored";
    EXPECT_FALSE(Enabled(FX_ID_PLAY));
}

TEST_F(PreviewTest, DeactivationFreezesAndActivationResumesAtTheSameT) {
    Open();
    // 600 ms of 6000 ms is t = 0.1.
    Advance(600);
    const float frozen = T();
    EXPECT_NEAR(frozen, 0.1f, 1e-6f);
    // While inactive, the 3000 ms that pass leave t where it was.
    SendMessage(m_window, WM_ACTIVATE, WA_INACTIVE, 0);
    Advance(3000);
    EXPECT_FLOAT_EQ(T(), frozen);
    SendMessage(m_window, WM_ACTIVATE, WA_ACTIVE, 0);
    Advance(100);
    // After activation one 100 ms tick adds 1/60 to the frozen t.
    EXPECT_NEAR(T(), frozen + 100.0f / 6000.0f, 1e-5f);
}

TEST_F(PreviewTest, ThePreviewShowsTheMixersOutputBitForBit) {
    Open();
    const float quarter = 0.25f;
    Cmd(FX_PREVIEW_SET_POSITION, &quarter);
    Pump();
    // The preview must match the mixer's output for t = 0.25 exactly.
    EXPECT_EQ(Pixels(), Expected(0.25f));

    const float zero = 0.0f;
    Cmd(FX_PREVIEW_SET_POSITION, &zero);
    Cmd(FX_PREVIEW_PLAY);
    Advance(2500);
    // From 0 with 2500 ms played, t is 2500 / 6000, about 0.41667.
    EXPECT_NEAR(T(), 0.41667f, 1e-5f);
    EXPECT_EQ(Pixels(), Expected(2500.0f / 6000.0f));
}

// Closed while a dialog or a hint is up, the preview keeps its last frame on show, painted
// anew as often as asked; a failure to open again turns it black.
TEST_F(PreviewTest, AClosedPreviewKeepsItsLastFrame) {
    Open();
    const float quarter = 0.25f;
    Cmd(FX_PREVIEW_SET_POSITION, &quarter);
    Pump();
    const std::vector<std::uint32_t> shown = Pixels();
    ASSERT_EQ(shown, Expected(0.25f));
    // Closing unprepares the preview; the repaint forced below must redraw the kept frame.
    Cmd(FX_PREVIEW_CLOSE);
    EXPECT_FALSE(m_preview->IsPrepared());
    InvalidateRect(m_preview->GetHandle(), nullptr, TRUE);
    Pump();
    EXPECT_EQ(Pixels(), shown);

    int boxes = 0;
    zn::user::SetDialogScript([&boxes](HWND box) {
        ++boxes;
        PostMessage(box, WM_COMMAND, IDOK, 0);
    });
    m_controller.m_driver.m_fail_prepare = 1;
    // The failed reopen raises one box and leaves the preview black.
    Cmd(FX_PREVIEW_OPEN);
    EXPECT_EQ(boxes, 1);
    for (std::uint32_t pixel : Pixels())
        ASSERT_EQ(pixel, 0u);
}

TEST_F(PreviewTest, PositionBarMapsPixelsAndSendsPositions) {
    Open();
    Cmd(FX_PREVIEW_STOP);
    CFxPreviewPosition& bar = m_preview->GetPositionBar();
    RECT r{};
    GetClientRect(Item(FX_ID_POSITION_BAR), &r);
    const int w = r.right;
    // The checks agree with a knob 12 pixels wide whose left edge is 2 + t * (w - 16), so 2 at t =
    // 0 and w - 14 at t = 1; PositionAt inverts this at the knob centre as (x - 8) / (w - 16),
    // clamped, so x = -50 gives 0.
    EXPECT_EQ(bar.KnobLeft(0.0f), 2);
    EXPECT_EQ(bar.KnobLeft(1.0f), w - 14);
    EXPECT_FLOAT_EQ(bar.PositionAt(8), 0.0f);
    EXPECT_FLOAT_EQ(bar.PositionAt(w - 8), 1.0f);
    EXPECT_FLOAT_EQ(bar.PositionAt(-50), 0.0f);
    EXPECT_FLOAT_EQ(bar.PositionAt(8 + (w - 16) / 2), static_cast<float>((w - 16) / 2) / static_cast<float>(w - 16));

    // A click at the middle sets t; the knob is painted there, enabled colours.
    zn::user::InjectClick(zn::user::ScreenPoint(Item(FX_ID_POSITION_BAR), POINT{8 + (w - 16) / 2, r.bottom / 2}));
    Pump();
    const float t = T();
    EXPECT_NEAR(t, 0.5f, 0.02f);
    HBITMAP shot = zn::user::CaptureWindow(Item(FX_ID_POSITION_BAR));
    ASSERT_NE(shot, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, shot);
    const int y = r.bottom / 2;
    // GetPixel returns 0x00BBGGRR, so 0xE09050 is red 0x50, green 0x90, blue 0xE0 at the knob
    // centre.
    EXPECT_EQ(GetPixel(dc, bar.KnobLeft(t) + 6, y) & 0xFFFFFF, 0xE09050u) << "knob (BGR)";
    // The groove is sampled 20 pixels right of the knob, or at x = 4 when that would reach the
    // bar's right margin.
    EXPECT_EQ(GetPixel(dc, bar.KnobLeft(t) + 20 < w - 2 ? bar.KnobLeft(t) + 20 : 4, y) & 0xFFFFFF, 0x404040u)
        << "groove";
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(shot);
}

TEST_F(PreviewTest, ALostCaptureMakesUpTheButtonUps) {
    Open();
    Cmd(FX_PREVIEW_STOP);
    SpyAction action;
    // The action is attached through the command's pointer argument.
    Cmd(FX_PREVIEW_ATTACH, &action);
    EXPECT_EQ(m_preview->GetAction(), &action);
    const POINT at = zn::user::ScreenPoint(m_preview->GetHandle());
    zn::user::InjectMouseDown(VK_LBUTTON, at);
    zn::user::InjectMouseDown(VK_RBUTTON, at);
    Pump();
    // Both buttons are down and the preview holds the capture.
    EXPECT_EQ(m_preview->GetCaptureFlags(), 3u);
    EXPECT_EQ(GetCapture(), m_preview->GetHandle());
    // Taking the capture elsewhere makes the preview call the missing button-ups, left then right,
    // and clear its flags.
    SetCapture(m_window);
    EXPECT_EQ(m_preview->GetCaptureFlags(), 0u);
    EXPECT_EQ(action.m_calls, (std::vector<std::string>{"LD", "RD", "LU", "RU"}));
    ReleaseCapture();
    // Detached before the local action goes out of scope.
    Cmd(FX_PREVIEW_DETACH, &action);
    EXPECT_EQ(m_preview->GetAction(), nullptr);
}

TEST_F(PreviewTest, TheClientWidthIsCutToAMultipleOfFour) {
    SpyController& controller = m_controller;
    // A bare popup stands in as parent, so the preview is tested outside any dialog.
    HWND parent = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    auto* preview = new CFxPreview();
    preview->Init(&controller, FX_ID_PREVIEW_SOURCE, FX_ID_POSITION_BAR, FX_ID_PREVIEW_ANIMATE);
    // 190 is not a multiple of four; the preview cuts the client to 188.
    HWND view = CreateWindowEx(0, FX_CLASS_PREVIEW, "", WS_CHILD, 0, 0, 190, 100, parent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(FX_ID_PREVIEW)), nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    // The block holds the settings header followed by the test params, filled in by the
    // controller.
    std::vector<std::uint8_t> block(sizeof(FxUiTestParams) + kFxSettingsHeaderSize);
    controller.InitSettings(reinterpret_cast<FxSettingsBlock*>(block.data()));
    FxSettingsView settings;
    settings.base = block.data();
    // Dialog messages are delivered straight to the preview, first WM_INITDIALOG and at the end
    // WM_DESTROY, before the parent goes and the preview is deleted.
    preview->OnDialogMessage(&settings, parent, WM_INITDIALOG, 0, 0);
    RECT r{};
    GetClientRect(view, &r);
    EXPECT_EQ(r.right, 188);
    EXPECT_EQ(preview->GetFrameSize().cx, 188);
    EXPECT_EQ(preview->GetState(), FX_PREVIEW_STOPPED);
    preview->OnDialogMessage(&settings, parent, WM_DESTROY, 0, 0);
    DestroyWindow(parent);
    preview->DeleteThis();
}

TEST_F(PreviewTest, ThePresetModeBarHasAButtonPerActionThatAttachesIt) {
    FxDialogContext context = Context(0);
    SpyAction first, second;
    {
        // The bar actions are added before Build, which creates the bar's buttons.
        auto* dialog = new CFxMainDialog(&context.block_view, IDD_TEST_MAIN_BAR);
        first.Setup(dialog, 3501, 0, "first", 479);
        second.Setup(dialog, 3502, 0, "second", 475);
        dialog->AddBarAction(&first);
        dialog->AddBarAction(&second);
        dialog->Build(&m_controller, 0, 1, "bar");
        m_dialog = dialog;
    }
    m_window = m_dialog->CreateModelessAtOrigin(nullptr);
    ASSERT_NE(m_window, nullptr);
    ShowWindow(m_window, SW_SHOW);
    Pump();
    CFxPresetModeBar& bar = m_dialog->GetPresetModeBar();
    ASSERT_EQ(bar.GetCount(), 2u);
    HWND area = GetDlgItem(m_window, FX_ID_PRESET_MODE_BAR);
    RECT client{};
    // Buttons are measured against the client of their parent window.
    GetClientRect(GetParent(bar.GetButton(0)), &client);
    RECT one{}, two{};
    GetWindowRect(bar.GetButton(0), &one);
    GetWindowRect(bar.GetButton(1), &two);
    // Square buttons, side = the area's shorter side, along the longer one.
    EXPECT_EQ(one.right - one.left, client.bottom);
    EXPECT_EQ(one.bottom - one.top, client.bottom);
    // The second button starts one side further along, on the same row.
    EXPECT_EQ(two.left - one.left, client.bottom);
    EXPECT_EQ(two.top, one.top);
    // The bar's area control itself is not shown.
    EXPECT_FALSE(IsWindowVisible(area));
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(bar.GetButton(0), BM_GETIMAGE, IMAGE_ICON, 0)), first.GetIcon());

    // Clicking a button attaches its action and checks it.
    zn::user::InjectClick(zn::user::ScreenPoint(bar.GetButton(1)));
    Pump();
    EXPECT_EQ(m_dialog->GetPreview()->GetAction(), &second);
    EXPECT_EQ(SendMessage(bar.GetButton(1), BM_GETCHECK, 0, 0), BST_CHECKED);
    zn::user::InjectClick(zn::user::ScreenPoint(bar.GetButton(0)));
    Pump();
    EXPECT_EQ(m_dialog->GetPreview()->GetAction(), &first);
    EXPECT_EQ(SendMessage(bar.GetButton(0), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(bar.GetButton(1), BM_GETCHECK, 0, 0), BST_UNCHECKED) << "3010 with 0 unchecks";
    // Clicking the attached action's button again detaches it and unchecks the button.
    zn::user::InjectClick(zn::user::ScreenPoint(bar.GetButton(0)));
    Pump();
    EXPECT_EQ(m_dialog->GetPreview()->GetAction(), nullptr);
    EXPECT_EQ(SendMessage(bar.GetButton(0), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SavePng(m_window, "ui-preset-mode-bar.png");
    // Both members are cleared so the fixture's destructor does not repeat the teardown.
    DestroyWindow(m_window);
    m_window = nullptr;
    m_dialog->DeleteThis();
    m_dialog = nullptr;
}

// The pad rules, the codes a handle's value gets and the handle's edge icons.
TEST(XYPadRulesTest, ZonesSnapAndCodes) {
    struct Case {
        float x, y, margin;
        bool zones, snap;
        FxXYPlace expected;
    };
    const float third = 1.0f / 3.0f;
    // Worked cases: 0.95 with margin 0 falls in the right zone at 0.875; 1.05 with margin 0.1 goes
    // outside at 1.125, but with margin 0 it is kept in the right zone; 0.40 snaps to the nearest
    // sixth, 1/3, and 0.5 as 3/6 is snapped too; with zones off, y is clamped to 0 or 1.
    const Case cases[] = {
        {0.95f, 0.5f, 0.0f, true, true, {0.875f, 0.5f, FX_XY_RIGHT | FX_XY_Y_SNAPPED}},
        {1.05f, 0.5f, 0.1f, true, true, {1.125f, 0.5f, FX_XY_RIGHT_OUTSIDE | FX_XY_Y_SNAPPED}},
        {1.05f, 0.5f, 0.0f, true, true, {0.875f, 0.5f, FX_XY_RIGHT | FX_XY_Y_SNAPPED}},
        {0.40f, 0.5f, 0.0f, true, true, {third, 0.5f, FX_XY_X_SNAPPED | FX_XY_Y_SNAPPED}},
        {0.40f, 0.5f, 0.0f, true, false, {0.40f, 0.5f, 0}},
        {-0.2f, 1.2f, 0.1f, true, true, {-0.125f, 1.125f, FX_XY_LEFT_OUTSIDE | FX_XY_TOP_OUTSIDE}},
        {0.05f, 0.05f, 0.0f, true, true, {0.125f, 0.125f, FX_XY_LEFT | FX_XY_BOTTOM}},
        // Arrow right from 5/6 enters the right zone.
        {5.0f / 6.0f + 1.0f / 6.0f, 0.5f, 0.0f, true, true, {0.875f, 0.5f, FX_XY_RIGHT | FX_XY_Y_SNAPPED}},
        {0.40f, 1.3f, 0.0f, false, true, {third, 1.0f, FX_XY_X_SNAPPED | FX_XY_Y_SNAPPED}},
        {0.40f, -0.3f, 0.0f, false, false, {0.40f, 0.0f, 0}},
    };
    for (const Case& c : cases) {
        const FxXYPlace got = FxXYPadRules(c.x, c.y, c.margin, c.zones, c.snap);
        EXPECT_NEAR(got.x, c.expected.x, 1e-6f) << c.x << "," << c.y;
        EXPECT_NEAR(got.y, c.expected.y, 1e-6f) << c.x << "," << c.y;
        EXPECT_EQ(got.code, c.expected.code) << c.x << "," << c.y;
    }
    // From the preview's handle: unchanged axes keep their codes.
    EXPECT_EQ(FxXYCodeFromHandle(0.97f, 0.5f, 0.2f, 0.2f, 0, 0.1f), std::uint32_t{FX_XY_RIGHT_OUTSIDE});
    EXPECT_EQ(FxXYCodeFromHandle(0.03f, 0.95f, 0.2f, 0.2f, 0, 0.1f), std::uint32_t{FX_XY_LEFT_OUTSIDE | FX_XY_TOP_OUTSIDE});
    EXPECT_EQ(FxXYCodeFromHandle(0.5f, 0.5f, 0.5f, 0.2f, FX_XY_LEFT | FX_XY_BOTTOM, 0.1f), std::uint32_t{FX_XY_LEFT});
    EXPECT_EQ(FxXYCodeFromHandle(0.5f, 0.05f, 0.2f, 0.5f, FX_XY_LEFT, 0.1f), std::uint32_t{FX_XY_BOTTOM_OUTSIDE});

    struct Icon {
        float x, y, margin;
        WORD id;
    };
    // The centre gives no icon, edges within the margin give an icon id, and with margin 0 the
    // same point 0.97 gives none.
    const Icon icons[] = {{0.5f, 0.5f, 0.1f, 0},    {0.05f, 0.5f, 0.1f, 480}, {0.97f, 0.5f, 0.1f, 481},
                          {0.5f, 0.05f, 0.1f, 483}, {0.5f, 0.95f, 0.1f, 487}, {0.97f, 0.95f, 0.1f, 489},
                          {0.05f, 0.05f, 0.1f, 484}, {0.97f, 0.5f, 0.0f, 0}};
    for (const Icon& i : icons)
        EXPECT_EQ(FxXYEdgeIcon(i.x, i.y, i.margin), i.id) << i.x << "," << i.y << "," << i.margin;
}

class XYTest : public PreviewTest {
protected:
    // The dialog goes before the action its button holds.
    ~XYTest() override {
        // The window and then the dialog go before the m_action member is destroyed.
        if (m_window)
            DestroyWindow(m_window);
        m_window = nullptr;
        if (m_dialog)
            m_dialog->DeleteThis();
        m_dialog = nullptr;
    }

    // The test page with an XY control (field at offset 12 of the params) or a
    // three-value pad (margin 0.1, no live update, field at offset 12).
    void OpenWith(bool pad) {
        // Called while the dialog is built; the test page gets the action button and either an XY
        // control or a pad, both on the field at kOffset.
        m_controller.m_extra_pages = [this, pad](CFxMainDialog* dialog, FxDialogContext* context) {
            auto* page = new CFxPage(IDD_TEST_XY, 0, &context->params_view);
            page->SetTitle("坐标");
            m_action.Setup(dialog, IDC_TEST_ACTION, 0, "spy", 0);
            page->AddControl(new CFxCommandButton(IDC_TEST_ACTION, &m_action));
            if (pad) {
                m_pad = new CFxXYPad("Pad", dialog, IDC_TEST_PAD, kOffset, IDC_TEST_PAD_X, 0);
                m_pad->SetEdgeMargin(0.1f);
                page->AddControl(m_pad);
            } else {
                m_xy = new CFxXYControl("Point", dialog, IDC_TEST_XY, kOffset, IDC_TEST_XY_X, 479);
                page->AddControl(m_xy);
            }
            dialog->AddPage(page);
        };
        Open();
        // Stopped so no timer moves the preview while the handle is checked.
        Cmd(FX_PREVIEW_STOP);
        // The test page comes just before the General page.
        const int index = static_cast<int>(m_dialog->GetTabs()->GetPageCount()) - 2;
        m_dialog->GetTabs()->SelectTab(index);
        // The test page's own window, which holds the edit boxes and buttons.
        m_page = m_dialog->GetTabs()->GetPage(static_cast<UINT>(index))->GetWindow();
        Pump();
    }
    // The field is two floats, x then y, at kOffset past the settings header; Code reads the
    // uint32 in the third 4-byte slot after them.
    float* Field() { return reinterpret_cast<float*>(Block().data() + kFxSettingsHeaderSize + kOffset); }
    std::uint32_t Code() { return reinterpret_cast<std::uint32_t*>(Field())[2]; }
    std::string Text(int id) {
        char text[32] = {};
        GetDlgItemText(m_page, id, text, sizeof(text));
        return text;
    }

    static constexpr std::uint32_t kOffset = 12;
    SpyAction m_action;
    CFxXYControl* m_xy = nullptr;
    CFxXYPad* m_pad = nullptr;
    HWND m_page = nullptr;
};

TEST_F(XYTest, EditsButtonAttachAndAHiddenPageDetaches) {
    Field()[0] = 0.25f;
    Field()[1] = 0.5f;
    OpenWith(false);
    // 0.25 and 0.5 are shown as percentages padded to three characters.
    EXPECT_EQ(Text(IDC_TEST_XY_X), " 25");
    EXPECT_EQ(Text(IDC_TEST_XY_Y), " 50");

    // "150" is clamped to the box; an empty text keeps its value.
    SetDlgItemText(m_page, IDC_TEST_XY_X, "150");
    SetDlgItemText(m_page, IDC_TEST_XY_Y, "");
    // Losing focus on the X box commits the edits: 150 is clamped to 1.0 and shown as "100", while
    // the empty Y text leaves 0.5.
    SendMessage(m_page, WM_COMMAND, MAKEWPARAM(IDC_TEST_XY_X, EN_KILLFOCUS), 0);
    EXPECT_FLOAT_EQ(Field()[0], 1.0f);
    EXPECT_FLOAT_EQ(Field()[1], 0.5f);
    EXPECT_EQ(Text(IDC_TEST_XY_X), "100");

    // The check button attaches the handle to the preview (3127) and shows 3010's answer.
    zn::user::InjectClick(zn::user::ScreenPoint(GetDlgItem(m_page, IDC_TEST_XY)));
    Pump();
    // The handle starts from the stored x of 1.0.
    EXPECT_EQ(m_preview->GetAction(), &m_xy->GetHandle());
    EXPECT_EQ(IsDlgButtonChecked(m_page, IDC_TEST_XY), BST_CHECKED);
    EXPECT_FLOAT_EQ(m_xy->GetHandle().GetX(), 1.0f);
    m_spy->m_states.clear();
    CheckDlgButton(m_page, IDC_TEST_XY, BST_UNCHECKED);
    // Unchecking and sending BN_CLICKED detaches the handle.
    SendMessage(m_page, WM_COMMAND, MAKEWPARAM(IDC_TEST_XY, BN_CLICKED), 0);
    EXPECT_EQ(m_preview->GetAction(), nullptr);

    // Attached again, then the page is hidden: detached and unchecked.
    CheckDlgButton(m_page, IDC_TEST_XY, BST_CHECKED);
    SendMessage(m_page, WM_COMMAND, MAKEWPARAM(IDC_TEST_XY, BN_CLICKED), 0);
    EXPECT_EQ(m_preview->GetAction(), &m_xy->GetHandle());
    // Selecting tab 0 hides the test page, which detaches the handle and unchecks its box.
    m_dialog->GetTabs()->SelectTab(0);
    Pump();
    EXPECT_EQ(m_preview->GetAction(), nullptr);
    EXPECT_EQ(IsDlgButtonChecked(m_page, IDC_TEST_XY), BST_UNCHECKED);

    // Closing the dialog with the handle attached lets it go before the controls are deleted.
    SendMessage(m_page, WM_COMMAND, MAKEWPARAM(IDC_TEST_XY, BN_CLICKED), 0);
    CheckDlgButton(m_page, IDC_TEST_XY, BST_CHECKED);
    SendMessage(m_page, WM_COMMAND, MAKEWPARAM(IDC_TEST_XY, BN_CLICKED), 0);
    ASSERT_EQ(m_preview->GetAction(), &m_xy->GetHandle());
    // The dialog goes while the handle is still attached.
    DestroyWindow(m_window);
    m_window = nullptr;
    m_dialog->DeleteThis();
    m_dialog = nullptr;
}

TEST_F(XYTest, ACommandButtonTogglesItsActionAndShowsWhetherItIsAttached) {
    OpenWith(false);
    HWND button = GetDlgItem(m_page, IDC_TEST_ACTION);
    EXPECT_EQ(IsDlgButtonChecked(m_page, IDC_TEST_ACTION), BST_UNCHECKED);
    zn::user::InjectClick(zn::user::ScreenPoint(button));
    Pump();
    EXPECT_EQ(m_preview->GetAction(), &m_action);
    EXPECT_EQ(IsDlgButtonChecked(m_page, IDC_TEST_ACTION), BST_CHECKED);
    // Another action taking the preview unchecks the button through 3010.
    CheckDlgButton(m_page, IDC_TEST_XY, BST_CHECKED);
    // Attaching the XY handle takes the preview from the command button's action and unchecks that
    // button.
    SendMessage(m_page, WM_COMMAND, MAKEWPARAM(IDC_TEST_XY, BN_CLICKED), 0);
    EXPECT_EQ(m_preview->GetAction(), &m_xy->GetHandle());
    EXPECT_EQ(IsDlgButtonChecked(m_page, IDC_TEST_ACTION), BST_UNCHECKED);
    zn::user::InjectClick(zn::user::ScreenPoint(button));
    Pump();
    EXPECT_EQ(m_preview->GetAction(), &m_action);
    // A second click on the button of the attached action detaches it.
    zn::user::InjectClick(zn::user::ScreenPoint(button));
    Pump();
    EXPECT_EQ(m_preview->GetAction(), nullptr);
    EXPECT_EQ(IsDlgButtonChecked(m_page, IDC_TEST_ACTION), BST_UNCHECKED);
}

TEST_F(XYTest, DraggingTheHandleOverThePreviewStoresTheZoneAtRelease) {
    Field()[0] = 0.5f;
    Field()[1] = 0.5f;
    OpenWith(true);
    HWND pad = GetDlgItem(m_page, IDC_TEST_PAD);
    // Giving the pad focus attaches its handle to the preview.
    SetFocus(pad);
    Pump();
    ASSERT_EQ(m_preview->GetAction(), &m_pad->GetHandle()) << "focusing the pad attaches its handle";

    int notified = 0;
    struct Counter : CFxControl {
        explicit Counter(int* n) : CFxControl(0), m_n(n) {}
        // Counts FX_CMD_CHANGED commands reaching the dialog's chain and passes every message on
        // to the base class.
        LRESULT OnDialogMessage(FxSettingsView* v, HWND d, UINT m, WPARAM w, LPARAM l) override {
            if (m == WM_COMMAND && LOWORD(w) == FX_CMD_CHANGED)
                ++*m_n;
            return CFxControl::OnDialogMessage(v, d, m, w, l);
        }
        int* m_n;
    };
    m_dialog->AddControl(new Counter(&notified));
    const int prepares = m_controller.m_driver.m_prepares;

    const SIZE size = m_preview->GetFrameSize();
    // Maps pad coordinates to preview pixels with y flipped, so y = 0 is the bottom row.
    auto at = [&](float x, float y) {
        return zn::user::ScreenPoint(m_preview->GetHandle(),
                                     POINT{static_cast<LONG>(x * static_cast<float>(size.cx)),
                                           static_cast<LONG>((1.0f - y) * static_cast<float>(size.cy))});
    };
    zn::user::InjectMouseDown(VK_LBUTTON, at(0.2f, 0.2f));
    zn::user::InjectMouseMove(at(0.6f, 0.4f));
    zn::user::InjectMouseMove(at(0.97f, 0.5f));
    Pump();
    // The pad has no live update, so nothing is stored while the drag goes on.
    EXPECT_EQ(notified, 0) << "no live update: nothing stored while dragging";
    EXPECT_FLOAT_EQ(Field()[0], 0.5f);
    zn::user::InjectMouseUp(VK_LBUTTON, at(0.97f, 0.5f));
    Pump();
    // The release at x = 0.97 with margin 0.1 stores 1.125 and the right-outside code, as in the
    // rules table.
    EXPECT_FLOAT_EQ(Field()[0], 1.125f);
    EXPECT_NEAR(Field()[1], 0.5f, 0.01f);
    EXPECT_EQ(Code(), std::uint32_t{FX_XY_RIGHT_OUTSIDE});
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(m_controller.m_driver.m_prepares, prepares + 1) << "the preview re-prepares";
    // Icon 481 is the one the rules test gives for x = 0.97, y = 0.5 with margin 0.1.
    EXPECT_EQ(m_pad->GetHandle().GetIcon(), CFxCommonClient::Global()->LoadIcon(MAKEINTRESOURCE(481), FALSE));
    EXPECT_EQ(Text(IDC_TEST_PAD_X), "") << "a coded axis shows no number";
    SavePng(m_window, "ui-preview-handle.png");

    // The pad's picture: the handle's right edge red, the grid at sixths, the focus frame.
    HBITMAP shot = zn::user::CaptureWindow(pad);
    ASSERT_NE(shot, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, shot);
    const RECT inner = m_pad->GetInner();
    const RECT handle = m_pad->HandleRect();
    const int mid_y = (handle.top + handle.bottom) / 2;
    EXPECT_EQ(GetPixel(dc, handle.right - 1, mid_y), RGB(255, 0, 0)) << "red right edge";
    // A grid line is expected at the second sixth of the inner width, sampled 3 pixels below its
    // top.
    const int grid_x = inner.left + (inner.right - inner.left) * 2 / 6;
    const int free_y = inner.top + 3;
    EXPECT_NE(GetPixel(dc, grid_x, free_y), GetPixel(dc, grid_x + 3, free_y)) << "grid line at the second sixth";
    EXPECT_EQ(GetPixel(dc, grid_x + 3, free_y), KELGetColor(COLOR_WINDOW, 0) & 0xFFFFFF);
    // Counts rows where the pixel 2 inside the handle's left edge differs from the one 4 inside.
    auto focus_dots = [&](HDC picture) {
        int dots = 0;
        for (int y = handle.top + 3; y < handle.bottom - 3; ++y)
            dots += GetPixel(picture, handle.left + 2, y) != GetPixel(picture, handle.left + 4, y);
        return dots;
    };
    EXPECT_GT(focus_dots(dc), 0) << "focus frame 2 pixels inside the handle";
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(shot);
    SavePng(pad, "ui-xypad.png");

    // Keys: left from outside comes inside the right zone, then to the sixths.
    SendMessage(pad, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_FLOAT_EQ(Field()[0], 0.875f);
    EXPECT_EQ(Code() & FX_XY_X_MASK, std::uint32_t{FX_XY_RIGHT});
    SendMessage(pad, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_NEAR(Field()[0], 4.0f / 6.0f, 1e-6f);
    EXPECT_EQ(Code() & FX_XY_X_MASK, 0u);
}

}  // namespace
