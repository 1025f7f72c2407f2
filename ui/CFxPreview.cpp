/*
 * Plays an effect preview: a controller renders each frame into a 32-bit top-down frame buffer,
 * which Paint copies into the preview's own window. Init must come before OnInitDialog, which
 * sizes the buffer, reads the persisted check boxes and opens the preview with the controller. The
 * state is idle, stopped, playing or manual. While playing, a dialog timer drives FrameStep, which
 * turns elapsed milliseconds into a position m_t from 0 to 1 over m_duration seconds and then
 * renders. Render failures use up a retry budget before Reprepare asks the controller to prepare
 * again; when that fails too, Failed blanks the frame and disables the controls.
 */
#include "ui/CFxPreview.h"

#include <cmath>
#include <cstring>

#include "fxcore/FxCommonClient.h"
#include "platform/res/Resources.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxSettingsBlock.h"
#include "platform/gdi/Gdi.h"
#include "platform/registry/Registry.h"
#include "platform/user/Automation.h"

namespace {

constexpr const char* kGuiKeyPreview = "GUI";
// The number of seconds used when the dialog gives no duration or its check box is clear.
constexpr float kFixedDuration = 6.0f;
// The number of failed renders that are tolerated during one play before the preview is prepared
// again.
constexpr std::uint32_t kFailureBudget = 10;

// The window class is shared by every preview of the library.
int g_class_users = 0;

CFxCommonClient* ClientCFxPreview() { return CFxCommonClient::Global(); }

HINSTANCE ClassModule() { return ClientCFxPreview() ? ClientCFxPreview()->GetModule() : nullptr; }

DWORD ReadGuiFlag(const char* name) {
    DWORD value = 0;
    const DWORD none = 0;
    if (ClientCFxPreview())
        ClientCFxPreview()->ReadUserSetting({REG_DWORD, kGuiKeyPreview, name, &value, sizeof(value), &none});
    return value;
}

void WriteGuiFlag(const char* name, DWORD value) {
    if (ClientCFxPreview())
        ClientCFxPreview()->WriteUserSetting(REG_DWORD, kGuiKeyPreview, name, &value, sizeof(value));
}

// Control ID 0 means that the control is absent, and it always reads as unchecked.
int IsChecked(HWND dialog, WORD id) { return id && IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

void ShowItem(HWND dialog, WORD id) {
    if (HWND item = id ? GetDlgItem(dialog, id) : nullptr)
        ShowWindow(item, SW_SHOWNA);
}

void EnableItem(HWND dialog, WORD id, bool enable) {
    if (HWND item = id ? GetDlgItem(dialog, id) : nullptr)
        EnableWindow(item, enable ? TRUE : FALSE);
}

}  // namespace

CFxPreview::CFxPreview() : CFxViewWindow(FX_ID_PREVIEW) {}

CFxPreview::~CFxPreview() {
    Close();
    if (m_frame.pixels)
        m_frame.Free();
    if (m_registered)
        ReleaseClass();
}

// m_registered stays 0 when registration failed, so the destructor releases only a class that was
// acquired.
void CFxPreview::Init(CFxEffectControllerBase* controller, WORD source_check, WORD position_bar, WORD animate_check) {
    m_controller = controller;
    m_source_check = source_check;
    m_position_id = position_bar;
    m_animate_check = animate_check;
    m_fps = 10.0f;
    m_loop = 1;
    m_state = FX_PREVIEW_IDLE;
    if (!m_registered)
        m_registered = static_cast<std::uint32_t>(AcquireClass());
}

int CFxPreview::AcquireClass() {
    if (g_class_users == 0) {
        WNDCLASS wc{};
        // The preview class copies an existing class's settings under its own name and module; the
        // process stops when that class is not found.
        if (!GetClassInfo(nullptr, "KELWindow", &wc))
            return 0;
        wc.lpszClassName = FX_CLASS_PREVIEW;
        wc.hInstance = ClassModule();
        // Each preview sets its own cursor.
        wc.hCursor = nullptr;
        if (!RegisterClass(&wc))
            return 0;
    }
    ++g_class_users;
    return 1;
}

void CFxPreview::ReleaseClass() {
    if (g_class_users > 0 && --g_class_users == 0)
        UnregisterClass(FX_CLASS_PREVIEW, ClassModule());
}

void CFxPreview::SetDialogDuration(float seconds) {
    // A non-positive duration becomes 0 and removes the duration check box (ID 0), so UseDuration
    // then falls back to the fixed duration.
    m_dialog_duration = seconds > 0.0f ? seconds : 0.0f;
    m_duration_check = m_dialog_duration > 0.0f ? FX_ID_PREVIEW_DURATION : 0;
}

DWORD CFxPreview::Now() const { return zn::user::ClockNow(); }

FxSettingsBlock* CFxPreview::Block() const {
    return m_view ? reinterpret_cast<FxSettingsBlock*>(m_view->base) : nullptr;
}

void CFxPreview::UseDuration() {
    const bool real = m_dialog_duration > 0.0f && (!m_duration_check || IsChecked(m_dialog, m_duration_check));
    m_duration = real ? m_dialog_duration : kFixedDuration;
    // This is the fraction of a run per millisecond. With 6 s it is 1/6000, so 3000 ms of play
    // gives m_t 0.5.
    m_rate = 1.0f / (m_duration * 1000.0f);
}

int CFxPreview::OnInitDialog(FxSettingsView* view, HWND dialog) {
    m_view = view;
    m_dialog = dialog;
    HWND window = m_control_window;
    // Without a window or a controller, the preview leaves the dialog to the base class.
    if (!window || !m_controller)
        return CFxViewWindow::OnInitDialog(view, dialog);
    // Rows of a width that is a multiple of 4 need no DIB padding at any depth.
    GetClientRect(window, &m_client);
    // Example: a client width of 322 gives a cut of 2, the window shrinks by 2 pixels and the
    // client width becomes 320.
    if (const int cut = m_client.right % 4) {
        RECT outer{};
        GetWindowRect(window, &outer);
        SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left - cut, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        GetClientRect(window, &m_client);
    }
    for (WORD id : {FX_ID_PREVIEW, FX_ID_PLAY, m_position_id, m_source_check, m_animate_check, m_duration_check})
        ShowItem(dialog, id);
    m_position_bar.Init(dialog, m_position_id ? GetDlgItem(dialog, m_position_id) : nullptr);

    // The host source is offered only when the controller has a host callback; otherwise the
    // persisted flag is ignored and the box stays unchecked and disabled.
    const int host = m_controller->HasHostCallback();
    m_use_host = host ? ReadGuiFlag("PreviewSrc") : 0;
    CheckDlgButton(dialog, m_source_check, m_use_host ? BST_CHECKED : BST_UNCHECKED);
    EnableItem(dialog, m_source_check, host != 0);
    if (m_animate_check && GetDlgItem(dialog, m_animate_check)) {
        m_animate = ReadGuiFlag("PreviewAnimate");
        // Animation shows as checked only together with the host source, although the stored flag
        // is kept in m_animate.
        CheckDlgButton(dialog, m_animate_check, m_use_host && m_animate ? BST_CHECKED : BST_UNCHECKED);
        EnableItem(dialog, m_animate_check, m_use_host != 0);
    }
    if (m_duration_check) {
        CheckDlgButton(dialog, m_duration_check, ReadGuiFlag("PreviewDuration") ? BST_CHECKED : BST_UNCHECKED);
        EnableItem(dialog, m_duration_check, true);
    } else {
        CheckDlgButton(dialog, FX_ID_PREVIEW_DURATION, BST_UNCHECKED);
        EnableItem(dialog, FX_ID_PREVIEW_DURATION, false);
    }
    UseDuration();

    Attach(window);
    // Open returns 0 on success; only then does the preview stop on its first frame. On failure,
    // Open has already blanked the frame and shown the error.
    if (Open() == 0) {
        SetState(FX_PREVIEW_STOPPED);
        FrameStep();
    }
    UpdateControls();
    return CFxViewWindow::OnInitDialog(view, dialog);
}

std::uint32_t CFxPreview::Open() {
    const int width = m_client.right - m_client.left;
    const int height = m_client.bottom - m_client.top;
    // The buffer is allocated once at the client size and reused by every later Open.
    if (!m_frame.pixels) {
        if (width <= 0 || height <= 0 || !m_frame.Allocate(width, height, FX_PIXFMT_RGB32, 0)) {
            FxReportError(FX_ERR_NO_MEMORY);
            ShowPendingError();
            Failed();
            return FX_ERR_NO_MEMORY;
        }
        std::memset(m_frame.pixels, 0, static_cast<std::size_t>(m_frame.stride) * static_cast<std::size_t>(height));
        m_header = BITMAPINFOHEADER{};
        m_header.biSize = sizeof(BITMAPINFOHEADER);
        m_header.biWidth = m_frame.width;
        // A negative height makes the DIB top-down, so rows are copied in buffer order.
        m_header.biHeight = -m_frame.height;
        m_header.biPlanes = 1;
        m_header.biBitCount = static_cast<WORD>(m_frame.bpp);
        m_header.biCompression = BI_RGB;
        m_header.biSizeImage = static_cast<DWORD>(std::abs(m_frame.stride) * m_frame.height);
    }
    // Every opening starts at the beginning of the run.
    m_t = 0.0f;
    HCURSOR previous = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // Any earlier preview is ended before the controller begins a new one on the same frame.
    Close();
    // The error is cleared first, so that GetError afterwards reflects only this call; a failure
    // the controller did not report itself is reported with its result code.
    if (ClientCFxPreview())
        ClientCFxPreview()->ClearError();
    const std::uint32_t result = m_controller->BeginPreview(&m_frame, Block(), m_duration, m_use_host);
    ::SetCursor(previous);
    if (result != 0) {
        m_prepared = 0;
        if (ClientCFxPreview() && !ClientCFxPreview()->GetError())
            FxReportError(result);
        ShowPendingError();
        Failed();
        return result;
    }
    m_prepared = 1;
    m_failed = 0;
    ShowPendingError();
    return 0;
}

void CFxPreview::Failed() {
    m_failed = 1;
    m_prepared = 0;
    m_frame_shown = 0;
    if (m_frame.pixels)
        std::memset(m_frame.pixels, 0, static_cast<std::size_t>(m_frame.stride) * static_cast<std::size_t>(m_frame.height));
    UpdateControls();
    PaintNow();
}

// Posting FX_CMD_RELOAD with this preview's own window lets other listeners reload, while
// OnDialogMessage ignores the message for this preview and so avoids a loop.
void CFxPreview::ShowPendingError() {
    if (!ClientCFxPreview() || !ClientCFxPreview()->GetError())
        return;
    ClientCFxPreview()->ShowError(m_dialog, FALSE);
    if (m_dialog)
        PostMessage(m_dialog, WM_COMMAND, FX_CMD_RELOAD, reinterpret_cast<LPARAM>(m_control_window));
}

// Only a prepared preview is ended with the controller, so calling this twice is harmless.
void CFxPreview::Close() {
    if (!m_prepared)
        return;
    if (m_state == FX_PREVIEW_PLAYING)
        LeavePlaying();
    m_state = FX_PREVIEW_IDLE;
    m_prepared = 0;
    m_controller->EndPreview();
    // The last frame stays on show (under a dialog or a hint) until the next one comes.
}

std::uint32_t CFxPreview::Reprepare() {
    const std::uint32_t saved = m_state;
    // The timer is stopped during preparation, so that no FrameStep renders while the controller
    // is preparing.
    if (saved == FX_PREVIEW_PLAYING && m_dialog)
        KillTimer(m_dialog, FX_PREVIEW_TIMER);
    m_state = FX_PREVIEW_IDLE;
    HCURSOR previous = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
    if (ClientCFxPreview())
        ClientCFxPreview()->ClearError();
    const std::uint32_t result = m_controller->PreparePreview(Block(), m_duration);
    ::SetCursor(previous);
    if (result != 0) {
        // The controller closed its preview.
        m_budget = 0;
        m_state = FX_PREVIEW_IDLE;
        // The dialog is told that playing has ended only when the preview was stopped or playing
        // before.
        if (saved != FX_PREVIEW_IDLE && m_dialog)
            PostMessage(m_dialog, WM_COMMAND, FX_CMD_PREVIEW_STATE, 0);
        ShowPendingError();
        Failed();
        return result;
    }
    m_state = saved;
    if (saved == FX_PREVIEW_PLAYING && m_dialog)
        SetTimer(m_dialog, FX_PREVIEW_TIMER, static_cast<UINT>(std::lround(1000.0f / m_fps)), nullptr);
    ShowPendingError();
    // A preview that is not playing gets a new frame at once, so the change appears without
    // waiting for a tick.
    if (m_state != FX_PREVIEW_PLAYING)
        FrameStep();
    return 0;
}

void CFxPreview::LeavePlaying() {
    if (m_dialog)
        KillTimer(m_dialog, FX_PREVIEW_TIMER);
    m_budget = 0;
}

void CFxPreview::Play() {
    m_budget = kFailureBudget;
    // Unsigned arithmetic: the tick count may wrap during a run.
    m_start_tick = Now() - static_cast<DWORD>(std::lround(m_t / m_rate));
    if (m_dialog)
        SetTimer(m_dialog, FX_PREVIEW_TIMER, static_cast<UINT>(std::lround(1000.0f / m_fps)), nullptr);
}

void CFxPreview::SetState(std::uint32_t state) {
    const std::uint32_t old = m_state;
    // Leaving play stops the timer before the new state is set; entering play starts it after, so
    // Play sees the new state.
    if (old == FX_PREVIEW_PLAYING && state != FX_PREVIEW_PLAYING)
        LeavePlaying();
    m_state = state;
    if (state == FX_PREVIEW_PLAYING && old != FX_PREVIEW_PLAYING)
        Play();
    if (old != state && m_dialog)
        PostMessage(m_dialog, WM_COMMAND, FX_CMD_PREVIEW_STATE, state == FX_PREVIEW_PLAYING ? 1 : 0);
    UpdateControls();
}

void CFxPreview::UpdateControls() {
    if (!m_dialog)
        return;
    const bool playing = m_state == FX_PREVIEW_PLAYING;
    if (HWND play = GetDlgItem(m_dialog, FX_ID_PLAY)) {
        if (ClientCFxPreview())
            if (HICON icon = ClientCFxPreview()->LoadIcon(MAKEINTRESOURCE(playing ? FX_ICON_PLAYING : FX_ICON_PLAY), FALSE))
                SendMessage(play, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        // Play serves as both start and stop, so it is enabled while playing or stopped but not
        // while idle, manual, disabled or failed.
        EnableWindow(play, (playing || m_state == FX_PREVIEW_STOPPED) && !m_play_disabled && !m_failed);
    }
    // The position bar can be used only while stopped.
    EnableItem(m_dialog, m_position_id, m_state == FX_PREVIEW_STOPPED && !m_play_disabled && !m_failed);
}

void CFxPreview::FrameStep() {
    if (m_state == FX_PREVIEW_IDLE)
        return;
    if (m_state == FX_PREVIEW_PLAYING) {
        const DWORD elapsed = Now() - m_start_tick;
        m_t = static_cast<float>(elapsed) * m_rate;
        // Without looping the run ends at exactly 1.0 and stops there.
        if (!m_loop && m_t >= 1.0f) {
            m_t = 1.0f;
            SetState(FX_PREVIEW_STOPPED);
        }
    }
    // A position past 1 wraps and the start tick is re-based. For example, m_t 1.25 over 6 s
    // becomes 0.25 and the start becomes Now() minus 1500. Exactly 1.0 is left as it is.
    if (m_t > 1.0f) {
        m_t = std::fmod(m_t, 1.0f);
        if (m_state == FX_PREVIEW_PLAYING)
            m_start_tick = Now() - static_cast<DWORD>(std::lround(m_t / m_rate));
    }
    m_position_bar.SetPosition(m_t);
    Render();
}

void CFxPreview::Render() {
    // The counter blocks re-entry, for example when Reprepare calls FrameStep from inside a
    // render.
    if (m_rendering)
        return;
    ++m_rendering;
    float shown = m_state == FX_PREVIEW_MANUAL ? m_manual_t : m_t;
    // With animated host sources, the sources are reloaded at every frame's time.
    if (m_use_host && m_animate)
        m_controller->LoadPreviewSources(1, shown);
    if (!m_controller->RenderPreview(shown)) {
        // While playing, failures use up the budget set by Play and the last good frame is still
        // painted; once the budget is empty, the preview is prepared again, and if that fails
        // nothing is painted.
        if (m_budget > 0) {
            --m_budget;
            if (ClientCFxPreview())
                ClientCFxPreview()->ClearError();
        } else if (Reprepare() != 0) {
            --m_rendering;
            return;
        }
    }
    --m_rendering;
    m_frame_shown = 1;
    if (m_listener)
        SendMessage(m_listener, WM_COMMAND, FX_CMD_PREVIEW_SHOWN, reinterpret_cast<LPARAM>(&shown));
    PaintNow();
}

void CFxPreview::Paint(HDC dc) {
    // Until a frame has been prepared or shown, the area is painted black, as it is after Failed.
    if (m_frame.pixels && (m_prepared || m_frame_shown)) {
        SetDIBitsToDevice(dc, m_client.left, m_client.top, static_cast<DWORD>(m_frame.width),
                          static_cast<DWORD>(m_frame.height), 0, 0, 0, static_cast<UINT>(m_frame.height),
                          m_frame.pixels, reinterpret_cast<const BITMAPINFO*>(&m_header), DIB_RGB_COLORS);
    } else {
        FillRect(dc, &m_client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    if (m_action && (m_action_options & FX_ACTION_DRAWS))
        m_action->Draw(dc);
}

void CFxPreview::PaintNow() {
    if (!m_hwnd || !IsWindow(m_hwnd))
        return;
    HDC dc = ::GetDC(m_hwnd);
    Paint(dc);
    ::ReleaseDC(m_hwnd, dc);
}

void CFxPreview::Redraw(const RECT*) {
    // Render paints at its end, so a redraw request made during rendering is dropped.
    if (!m_rendering)
        PaintNow();
}

void CFxPreview::SetCursor(HCURSOR cursor) {
    m_cursor = cursor;
    // The cursor is applied at once only while the mouse is captured; otherwise WM_SETCURSOR
    // applies it later.
    if (m_capture)
        ::SetCursor(cursor ? cursor : LoadCursor(nullptr, IDC_ARROW));
}

void CFxPreview::OnSourceCheck() {
    m_use_host = static_cast<std::uint32_t>(IsChecked(m_dialog, m_source_check));
    WriteGuiFlag("PreviewSrc", m_use_host);
    // The current time is passed only when animated host sources are used; otherwise -1 is passed.
    m_controller->LoadPreviewSources(m_use_host, m_use_host && m_animate ? m_t : -1.0f);
    if (m_animate_check && GetDlgItem(m_dialog, m_animate_check)) {
        CheckDlgButton(m_dialog, m_animate_check, m_use_host && m_animate ? BST_CHECKED : BST_UNCHECKED);
        EnableItem(m_dialog, m_animate_check, m_use_host != 0);
    }
    if (m_state != FX_PREVIEW_PLAYING)
        FrameStep();
}

void CFxPreview::OnAnimateCheck() {
    m_animate = static_cast<std::uint32_t>(IsChecked(m_dialog, m_animate_check));
    WriteGuiFlag("PreviewAnimate", m_animate);
    const bool both = m_use_host && m_animate;
    // While playing, Render loads the sources at each frame, so the current time is passed here
    // only when stopped.
    m_controller->LoadPreviewSources(m_use_host, both && m_state != FX_PREVIEW_PLAYING ? m_t : -1.0f);
    if (m_state != FX_PREVIEW_PLAYING)
        FrameStep();
}

void CFxPreview::OnDurationCheck() {
    WriteGuiFlag("PreviewDuration", static_cast<DWORD>(IsChecked(m_dialog, m_duration_check)));
    UseDuration();
    // A running preview restarts at the beginning under the new duration.
    if (m_state == FX_PREVIEW_PLAYING) {
        m_t = 0.0f;
        m_start_tick = Now();
    }
    Reprepare();
}

LRESULT CFxPreview::OnPreviewCommand(WORD code, LPARAM lparam) {
    if (code == FX_PREVIEW_OPEN) {
        if (Open() != 0)
            return 0;
        // Setting idle first makes SetState treat stopped as a change, so the dialog gets
        // notified.
        m_state = FX_PREVIEW_IDLE;
        SetState(FX_PREVIEW_STOPPED);
        FrameStep();
        return 1;
    }
    // Every command other than opening needs a prepared preview and answers 0 otherwise.
    if (!m_prepared)
        return 0;
    switch (code) {
    case FX_PREVIEW_PLAY:
        SetState(FX_PREVIEW_PLAYING);
        return 1;
    case FX_PREVIEW_STOP:
        SetState(FX_PREVIEW_STOPPED);
        FrameStep();
        return 1;
    case FX_PREVIEW_STEP: {
        const auto frames = lparam ? *reinterpret_cast<const std::int32_t*>(lparam) : 0;
        SetState(FX_PREVIEW_STOPPED);
        // One frame is a 1/(fps·duration) part of the run. At 10 fps over 6 s, a step of 1 moves
        // m_t by 1/60; negative steps stop at 0 and positions past 1 wrap in FrameStep.
        m_t += static_cast<float>(frames) / (m_fps * m_duration);
        if (m_t < 0.0f)
            m_t = 0.0f;
        FrameStep();
        return 1;
    }
    case FX_PREVIEW_SET_POSITION:
        if (m_state == FX_PREVIEW_PLAYING)
            SetState(FX_PREVIEW_STOPPED);
        m_t = lparam ? *reinterpret_cast<const float*>(lparam) : 0.0f;
        if (m_t < 0.0f)
            m_t = 0.0f;
        FrameStep();
        return 1;
    case FX_PREVIEW_GET_POSITION:
        if (lparam)
            *reinterpret_cast<float*>(lparam) = m_t;
        return 1;
    case FX_PREVIEW_MANUAL_TIME:
        m_manual_t = lparam ? *reinterpret_cast<const float*>(lparam) : 0.0f;
        SetState(FX_PREVIEW_MANUAL);
        FrameStep();
        return 1;
    case FX_PREVIEW_GET_STATE:
        if (lparam)
            *reinterpret_cast<DWORD*>(lparam) = m_state;
        return 1;
    case FX_PREVIEW_ATTACH:
        return AttachAction(reinterpret_cast<CFxAction*>(lparam));
    case FX_PREVIEW_DETACH:
        return DetachAction(reinterpret_cast<CFxAction*>(lparam));
    case FX_PREVIEW_SET_LISTENER: {
        HWND previous = m_listener;
        m_listener = reinterpret_cast<HWND>(lparam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case FX_PREVIEW_TOGGLE:
        // Toggling reuses the stop or play command, including their check for a prepared preview.
        return OnPreviewCommand(m_state == FX_PREVIEW_PLAYING ? FX_PREVIEW_STOP : FX_PREVIEW_PLAY, 0);
    case FX_PREVIEW_LOOP:
        m_loop = lparam ? *reinterpret_cast<const DWORD*>(lparam) : 0;
        return 1;
    case FX_PREVIEW_CLOSE:
        Close();
        UpdateControls();
        return 1;
    case FX_PREVIEW_DISABLE:
        m_play_disabled = lparam ? *reinterpret_cast<const DWORD*>(lparam) : 0;
        UpdateControls();
        return 1;
    default:
        return 0;
    }
}

LRESULT CFxPreview::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_COMMAND: {
        const WORD code = LOWORD(wparam);
        // Changed parameters, or a reload posted by another window, make a prepared preview
        // prepare again.
        if (code == FX_CMD_CHANGED || (code == FX_CMD_RELOAD && reinterpret_cast<HWND>(lparam) != m_control_window)) {
            if (m_prepared)
                Reprepare();
            break;
        }
        // Commands in these two code ranges are passed on to OnPreviewCommand.
        if ((code >= FX_PREVIEW_PLAY && code <= FX_PREVIEW_LOOP) ||
            (code >= FX_PREVIEW_OPEN && code <= FX_PREVIEW_DISABLE))
            return OnPreviewCommand(code, lparam);
        if (!m_control_window || HIWORD(wparam) != BN_CLICKED)
            break;
        if (code == m_source_check && m_prepared) {
            OnSourceCheck();
            return 1;
        }
        if (code == m_animate_check && m_prepared) {
            OnAnimateCheck();
            return 1;
        }
        if (m_duration_check && code == m_duration_check && m_prepared) {
            OnDurationCheck();
            return 1;
        }
        break;
    }
    case WM_TIMER:
        if (wparam == FX_PREVIEW_TIMER && m_state == FX_PREVIEW_PLAYING) {
            FrameStep();
            return 1;
        }
        break;
    case WM_ACTIVATE:
        if (m_state != FX_PREVIEW_PLAYING)
            break;
        // Deactivation only pauses the timer; reactivation re-bases the start tick on the last
        // m_t, so the time the dialog was inactive is not counted.
        if (LOWORD(wparam) == WA_INACTIVE)
            KillTimer(dialog, FX_PREVIEW_TIMER);
        else
            Play();
        break;
    case WM_DESTROY:
        if (dialog)
            KillTimer(dialog, FX_PREVIEW_TIMER);
        // Actions live in the pages' controls, which go before the preview.
        DetachAction(nullptr);
        Close();
        if (m_frame.pixels)
            m_frame.Free();
        break;
    default:
        break;
    }
    return CFxViewWindow::OnDialogMessage(view, dialog, message, wparam, lparam);
}

LRESULT CFxPreview::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT:
        return FxPaintWindow(hwnd, [this](HDC dc) { Paint(dc); });
    case WM_ERASEBKGND:
        // Paint covers the whole client area with the frame or black, so there is no separate
        // erase.
        return 1;
    case WM_SETCURSOR:
        // The class registers no cursor, so the client area sets this preview's cursor, or the
        // arrow.
        if (LOWORD(lparam) == HTCLIENT) {
            ::SetCursor(m_cursor ? m_cursor : LoadCursor(nullptr, IDC_ARROW));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CFxViewWindow::WindowProc(hwnd, message, wparam, lparam);
}
