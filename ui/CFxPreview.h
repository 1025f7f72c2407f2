#pragma once

// The live preview of the configuration dialog: the effect controller renders frames into
// a 32-bit buffer that this window paints, ten times a second, looping over the
// transition's duration (or a fixed 6 seconds). With it come the play button (3130), the
// position bar (3184) and the checks for the host's source frames (3182), the real
// duration (3183) and animated sources (3188). Everything runs on the dialog's thread.
//
// The dialog drives it with WM_COMMAND codes whose lParam points at the argument.

#include <cstdint>

#include "fxcore/CFxEffectControllerBase.h"
#include "runtime/FxFrameDesc.h"
#include "ui/CFxPreviewPosition.h"
#include "ui/CFxViewWindow.h"

inline constexpr WORD FX_ID_PREVIEW = 3181;
inline constexpr WORD FX_ID_PLAY = 3130;
inline constexpr WORD FX_ID_PREVIEW_SOURCE = 3182;
inline constexpr WORD FX_ID_PREVIEW_DURATION = 3183;
inline constexpr WORD FX_ID_PREVIEW_ANIMATE = 3188;
inline constexpr const char* FX_CLASS_PREVIEW = "FX_CLASS_PREVIEW";

enum FX_PREVIEW_CMD : WORD {
    FX_PREVIEW_PLAY = 3120,
    FX_PREVIEW_STOP = 3121,
    FX_PREVIEW_STEP = 3122,          // int frames
    FX_PREVIEW_SET_POSITION = 3123,  // float t
    FX_PREVIEW_GET_POSITION = 3124,  // float* out
    FX_PREVIEW_MANUAL_TIME = 3125,   // float t
    FX_PREVIEW_GET_STATE = 3126,     // DWORD* out
    FX_PREVIEW_ATTACH = 3127,        // CFxAction*
    FX_PREVIEW_DETACH = 3128,        // CFxAction*
    FX_PREVIEW_SET_LISTENER = 3129,  // HWND (not a pointer); answers the previous one
    FX_PREVIEW_TOGGLE = 3130,
    FX_PREVIEW_LOOP = 3131,          // DWORD
    FX_PREVIEW_OPEN = 3140,
    FX_PREVIEW_CLOSE = 3141,
    FX_PREVIEW_DISABLE = 3142,       // DWORD
};

// The listener hears WM_COMMAND FX_CMD_PREVIEW_SHOWN with lParam pointing at the shown t.
inline constexpr WORD FX_CMD_PREVIEW_SHOWN = 4001;

enum FX_PREVIEW_STATE : std::uint32_t {
    FX_PREVIEW_IDLE = 0,
    FX_PREVIEW_PLAYING = 1,
    FX_PREVIEW_STOPPED = 2,
    FX_PREVIEW_MANUAL = 3,
};

inline constexpr UINT_PTR FX_PREVIEW_TIMER = 30;
inline constexpr WORD FX_ICON_PLAY = 477;
inline constexpr WORD FX_ICON_PLAYING = 478;

class CFxPreview : public CFxViewWindow {
public:
    CFxPreview();
    // Unregisters the window class when this was the library's last preview.
    ~CFxPreview() override;

    // FX_CLASS_PREVIEW, registered by the library's first holder and unregistered when the
    // last one lets go. Every dialog whose template names the class holds it.
    static int AcquireClass();
    static void ReleaseClass();

    // Holds the window class (before the dialog template that names it is made).
    void Init(CFxEffectControllerBase* controller, WORD source_check, WORD position_bar, WORD animate_check);
    // The transition's real duration; 0: none (the duration check stays off).
    void SetDialogDuration(float seconds);

    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

    float GetPosition() override { return m_t; }
    SIZE GetFrameSize() override { return SIZE{m_frame.width, m_frame.height}; }
    void SetCursor(HCURSOR cursor) override;
    void Redraw(const RECT* rect) override;
    int AcceptsInput() override { return m_state == FX_PREVIEW_STOPPED; }

    std::uint32_t GetState() const { return m_state; }
    float GetDurationInUse() const { return m_duration; }
    int IsPrepared() const { return m_prepared != 0; }
    std::uint32_t GetFailureBudget() const { return m_budget; }
    const FxFrameDesc& GetFrame() const { return m_frame; }
    CFxPreviewPosition& GetPositionBar() { return m_position_bar; }

private:
    LRESULT OnPreviewCommand(WORD code, LPARAM lparam);
    // 0 or an error; a failure leaves the preview closed and its controls disabled.
    std::uint32_t Open();
    void Close();
    // 0 on success.
    std::uint32_t Reprepare();
    void SetState(std::uint32_t state);
    void Play();
    void LeavePlaying();
    // Advances t when playing, renders and paints.
    void FrameStep();
    void Render();
    void Paint(HDC dc);
    void PaintNow();
    void UpdateControls();
    void ShowPendingError();
    void OnSourceCheck();
    void OnAnimateCheck();
    void OnDurationCheck();
    void UseDuration();
    void Failed();
    DWORD Now() const;
    FxSettingsBlock* Block() const;

    std::uint32_t m_state = FX_PREVIEW_IDLE;
    float m_t = 0.0f;
    float m_manual_t = 0.0f;
    HWND m_listener = nullptr;
    DWORD m_start_tick = 0;
    std::uint32_t m_budget = 0;
    float m_dialog_duration = 0.0f;
    float m_duration = 6.0f;
    float m_fps = 10.0f;
    float m_rate = 1.0f / 6000.0f;
    RECT m_client{};
    std::uint32_t m_prepared = 0;
    WORD m_duration_check = 0;
    WORD m_source_check = FX_ID_PREVIEW_SOURCE;
    WORD m_animate_check = FX_ID_PREVIEW_ANIMATE;
    WORD m_position_id = FX_ID_POSITION_BAR;
    std::uint32_t m_use_host = 0;
    std::uint32_t m_animate = 0;
    std::uint32_t m_loop = 1;
    std::uint32_t m_play_disabled = 0;
    std::uint32_t m_rendering = 0;
    // The preview could not open or re-prepare: black, play and position disabled.
    std::uint32_t m_failed = 0;
    // A frame was rendered since the last failure: it is painted while the preview is closed.
    std::uint32_t m_frame_shown = 0;
    CFxPreviewPosition m_position_bar;
    FxFrameDesc m_frame{};
    BITMAPINFOHEADER m_header{};
    CFxEffectControllerBase* m_controller = nullptr;
    HWND m_dialog = nullptr;
    FxSettingsView* m_view = nullptr;
    HCURSOR m_cursor = nullptr;
    std::uint32_t m_registered = 0;
};
