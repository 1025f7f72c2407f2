#pragma once

// The owner-drawn preview of a matte's static rotation and flips on the alpha effects'
// pages: a 4:3 outline turned by the angle, with the picture's x axis (mirrored by the
// horizontal flip) and y axis (mirrored by the vertical flip) drawn from its centre.

#include <cstdint>

#include "ui/CFxControl.h"

class CFxAlphaPreview : public CFxControl {
public:
    // The angle (float radians) and the two flips (u32, non-zero = set) at these offsets
    // of the settings view.
    CFxAlphaPreview(WORD id, std::uint32_t angle_offset, std::uint32_t flip_h_offset, std::uint32_t flip_v_offset);

    // WM_DRAWITEM of this control draws the preview (1); everything else is routed.
    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    // Measures the control; 1.
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    // Draws the preview with the changed settings. The change is not consumed: the controls
    // further down the chain see it too.
    int OnChanged(FxSettingsView* view, HWND dialog) override;

    // Draws into dc (the control's client area) from the angle and the flips.
    void Draw(HDC dc, float angle, bool flip_h, bool flip_v) const;

private:
    void DrawFromView(FxSettingsView* view, HDC dc) const;

    std::uint32_t m_angle_offset, m_flip_h_offset, m_flip_v_offset;
    RECT m_client{};
    int m_centre_x = 0, m_centre_y = 0;
    float m_radius = 0.0f;
    float m_half = 0.0f;  // e
};
