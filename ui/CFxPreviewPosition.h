#pragma once

// The preview's position bar: a strip drawn from bitmap 354 (caps, a stretched groove and
// a knob) over a static control. Dragging it sends the position to the dialog as
// WM_COMMAND 3123.

#include "ui/CFxWindow.h"

inline constexpr WORD FX_ID_POSITION_BAR = 3184;
inline constexpr UINT FX_BMP_POSITION_STRIP = 354;

class CFxPreviewPosition : public CFxWindow {
public:
    CFxPreviewPosition() = default;
    ~CFxPreviewPosition() override;

    // Subclasses the static; 0 when there is none.
    int Init(HWND dialog, HWND bar);
    // Repaints only when the position changed.
    void SetPosition(float t);
    float GetPosition() const { return m_position; }
    // The knob's left edge in client pixels for position t.
    int KnobLeft(float t) const;
    // The position under client x, clamped to 0..1.
    float PositionAt(int x) const;
    void Paint(HDC dc);

    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    void LoadStrip();
    void SendPosition(LPARAM lparam);

    HBITMAP m_strip = nullptr;
    HWND m_dialog = nullptr;
    RECT m_client{};
    UINT m_enabled = 0;
    UINT m_dragging = 0;
    float m_position = 0.0f;
};
