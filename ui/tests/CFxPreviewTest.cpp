// The preview in the main dialog: its play states on the window system's test clock, the
// failure budget, the checks, activation, the position bar, input handed to an attached
// action, and its pixels against the mixer's own output.

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/registry/Registry.h"
#include "platform/res/Resources.h"
#include "platform/user/UserTest.h"
#include "ui/CFxPreview.h"
#include "ui/tests/UiPageFixture.h"

namespace {

const std::string kGuiKey = std::string(kFxProductKey) + "\\GUI";

// Records what the dialog tells its chain about the preview.
class StateSpy : public CFxControl {
public:
    StateSpy() : CFxControl(0) {}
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
    void OnLeftDown(LPARAM, WPARAM) override { m_calls.push_back("LD"); }
    void OnLeftUp(LPARAM, WPARAM) override { m_calls.push_back("LU"); }
    void OnRightDown(LPARAM, WPARAM) override { m_calls.push_back("RD"); }
    void OnRightUp(LPARAM, WPARAM) override { m_calls.push_back("RU"); }
    std::vector<std::string> m_calls;
};

class PreviewTest : public UiPageFixture {
protected:
    PreviewTest() { zn::user::SetTestClock(100000); }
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
        m_context.preview_duration = duration;
        m_dialog = m_controller.BuildConfigDialog(&m_context);
        m_spy = new StateSpy();
        m_dialog->AddControl(m_spy);
        m_window = m_dialog->CreateModelessAtOrigin(nullptr);
        ASSERT_NE(m_window, nullptr);
        ShowWindow(m_window, SW_SHOW);
        m_preview = m_dialog->GetPreview();
        ASSERT_NE(m_preview, nullptr);
        Pump();
    }
    void Pump() { zn::user::PumpMessages(m_window); }
    LRESULT Cmd(WORD code, const void* argument = nullptr) {
        return SendMessage(m_window, WM_COMMAND, code, reinterpret_cast<LPARAM>(argument));
    }
    float T() {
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
    Cmd(FX_PREVIEW_OPEN);
    Pump();
    EXPECT_EQ(State(), FX_PREVIEW_STOPPED);
    EXPECT_FLOAT_EQ(T(), 0.0f);
    EXPECT_EQ(PlayIcon(), Icon(FX_ICON_PLAY));
    EXPECT_TRUE(Enabled(FX_ID_PLAY));
    EXPECT_TRUE(Enabled(FX_ID_POSITION_BAR));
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
    Advance(99);
    EXPECT_FLOAT_EQ(T(), 0.0f) << "the timer runs at 100 ms";
    Advance(1);
    EXPECT_NEAR(T(), 100.0f / 6000.0f, 1e-6f);
    Advance(1400);
    EXPECT_NEAR(T(), 1500.0f / 6000.0f, 1e-6f);
    // Past the end the run wraps and goes on from the wrapped start.
    Advance(5000);
    EXPECT_NEAR(T(), 500.0f / 6000.0f, 1e-5f);
    Advance(600);
    EXPECT_NEAR(T(), 1100.0f / 6000.0f, 1e-5f);
    EXPECT_EQ(m_preview->GetFailureBudget(), 10u);

    // Without loop the run stops at 1.
    const DWORD off = 0;
    Cmd(FX_PREVIEW_LOOP, &off);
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
        const std::int32_t frames = static_cast<std::int32_t>(s.argument);
        if (s.code == FX_PREVIEW_STEP)
            Cmd(s.code, &frames);
        else
            Cmd(s.code, &s.argument);
        Pump();
        EXPECT_NEAR(T(), s.t, 1e-6f) << s.code;
        EXPECT_EQ(State(), s.state) << s.code;
        EXPECT_EQ(Enabled(FX_ID_PLAY), s.state != FX_PREVIEW_MANUAL) << s.code;
        EXPECT_EQ(Enabled(FX_ID_POSITION_BAR), s.state == FX_PREVIEW_STOPPED) << s.code;
    }

    // 3142 disables the play button and the position bar; 0 gives them back.
    const DWORD on = 1;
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
    zn::registry::WriteDword(HKEY_CURRENT_USER, kGuiKey, "PreviewDuration", 1);
    Open(2.0f);
    EXPECT_EQ(IsDlgButtonChecked(m_window, FX_ID_PREVIEW_DURATION), BST_CHECKED);
    EXPECT_FLOAT_EQ(m_preview->GetDurationInUse(), 2.0f);
    Advance(500);
    EXPECT_NEAR(T(), 0.25f, 1e-6f);
    // Unchecking: 6 s, the run starts again at 0; the choice is stored.
    const int prepares = m_controller.m_driver.m_prepares;
    CheckDlgButton(m_window, FX_ID_PREVIEW_DURATION, BST_UNCHECKED);
    SendMessage(m_window, WM_COMMAND, MAKEWPARAM(FX_ID_PREVIEW_DURATION, BN_CLICKED), 0);
    EXPECT_FLOAT_EQ(m_preview->GetDurationInUse(), 6.0f);
    EXPECT_FLOAT_EQ(T(), 0.0f);
    EXPECT_EQ(m_controller.m_driver.m_prepares, prepares + 1);
    EXPECT_EQ(zn::registry::ReadDword(HKEY_CURRENT_USER, kGuiKey, "PreviewDuration", 99), 0u);
    Advance(600);
    EXPECT_NEAR(T(), 0.1f, 1e-6f);
    EXPECT_EQ(State(), FX_PREVIEW_PLAYING);
}

TEST_F(PreviewTest, WithoutADialogDurationTheCheckIsOffAndWithoutAHostTheSourceCheckToo) {
    zn::registry::WriteDword(HKEY_CURRENT_USER, kGuiKey, "PreviewDuration", 1);
    zn::registry::WriteDword(HKEY_CURRENT_USER, kGuiKey, "PreviewSrc", 1);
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
    m_controller.m_driver.m_fail_renders = 10;
    for (int frame = 0; frame < 10; ++frame)
        Advance(100);  // ten frames, ten failures
    EXPECT_EQ(m_controller.m_driver.m_prepares, prepares);
    EXPECT_EQ(m_preview->GetFailureBudget(), 0u);
    m_controller.m_driver.m_fail_renders = 1;
    Advance(100);  // the eleventh re-prepares
    EXPECT_EQ(m_controller.m_driver.m_prepares, prepares + 1);
    EXPECT_EQ(State(), FX_PREVIEW_PLAYING);

    // A re-prepare that fails: the error shown once, the dialog stays, the preview is off.
    int boxes = 0;
    zn::user::SetDialogScript([&boxes](HWND box) {
        ++boxes;
        PostMessage(box, WM_COMMAND, IDOK, 0);
    });
    m_controller.m_driver.m_fail_renders = 1;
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
    EXPECT_EQ(State(), 99u);
    m_controller.m_driver.m_fail_prepare = 0;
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
    m_controller.m_driver.m_fail_prepare = 1;
    Open();
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(IsWindow(m_window));
    EXPECT_EQ(State(), 99u) << "commands are ignored";
    EXPECT_FALSE(Enabled(FX_ID_PLAY));
}

TEST_F(PreviewTest, DeactivationFreezesAndActivationResumesAtTheSameT) {
    Open();
    Advance(600);
    const float frozen = T();
    EXPECT_NEAR(frozen, 0.1f, 1e-6f);
    SendMessage(m_window, WM_ACTIVATE, WA_INACTIVE, 0);
    Advance(3000);
    EXPECT_FLOAT_EQ(T(), frozen);
    SendMessage(m_window, WM_ACTIVATE, WA_ACTIVE, 0);
    Advance(100);
    EXPECT_NEAR(T(), frozen + 100.0f / 6000.0f, 1e-5f);
}

TEST_F(PreviewTest, ThePreviewShowsTheMixersOutputBitForBit) {
    Open();
    const float quarter = 0.25f;
    Cmd(FX_PREVIEW_SET_POSITION, &quarter);
    Pump();
    EXPECT_EQ(Pixels(), Expected(0.25f));

    const float zero = 0.0f;
    Cmd(FX_PREVIEW_SET_POSITION, &zero);
    Cmd(FX_PREVIEW_PLAY);
    Advance(2500);
    EXPECT_NEAR(T(), 0.41667f, 1e-5f);
    EXPECT_EQ(Pixels(), Expected(2500.0f / 6000.0f));
}

TEST_F(PreviewTest, PositionBarMapsPixelsAndSendsPositions) {
    Open();
    Cmd(FX_PREVIEW_STOP);
    CFxPreviewPosition& bar = m_preview->GetPositionBar();
    RECT r{};
    GetClientRect(Item(FX_ID_POSITION_BAR), &r);
    const int w = r.right;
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
    EXPECT_EQ(GetPixel(dc, bar.KnobLeft(t) + 6, y) & 0xFFFFFF, 0xE09050u) << "knob (BGR)";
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
    Cmd(FX_PREVIEW_ATTACH, &action);
    EXPECT_EQ(m_preview->GetAction(), &action);
    const POINT at = zn::user::ScreenPoint(m_preview->GetHandle());
    zn::user::InjectMouseDown(VK_LBUTTON, at);
    zn::user::InjectMouseDown(VK_RBUTTON, at);
    Pump();
    EXPECT_EQ(m_preview->GetCaptureFlags(), 3u);
    EXPECT_EQ(GetCapture(), m_preview->GetHandle());
    SetCapture(m_window);
    EXPECT_EQ(m_preview->GetCaptureFlags(), 0u);
    EXPECT_EQ(action.m_calls, (std::vector<std::string>{"LD", "RD", "LU", "RU"}));
    ReleaseCapture();
    Cmd(FX_PREVIEW_DETACH, &action);
    EXPECT_EQ(m_preview->GetAction(), nullptr);
}

TEST_F(PreviewTest, TheClientWidthIsCutToAMultipleOfFour) {
    SpyController& controller = m_controller;
    HWND parent = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    auto* preview = new CFxPreview();
    preview->Init(&controller, FX_ID_PREVIEW_SOURCE, FX_ID_POSITION_BAR, FX_ID_PREVIEW_ANIMATE);
    HWND view = CreateWindowEx(0, FX_CLASS_PREVIEW, "", WS_CHILD, 0, 0, 190, 100, parent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(FX_ID_PREVIEW)), nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    std::vector<std::uint8_t> block(sizeof(FxUiTestParams) + kFxSettingsHeaderSize);
    controller.InitSettings(reinterpret_cast<FxSettingsBlock*>(block.data()));
    FxSettingsView settings;
    settings.base = block.data();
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

}  // namespace
