#pragma once

// An XY control with a pad of its own: a grid of sixths, keyboard steps, snapping, and
// edge zones that place the point at or just outside an edge of the picture. The pad's
// window (a "KELWindow" control in templates) is subclassed by the object. In
// three-value mode the field is x, y and the zone code (u32).

#include "ui/CFxXYControl.h"

enum FX_XY_ZONE : std::uint32_t {
    FX_XY_LEFT = 1,
    FX_XY_RIGHT = 2,
    FX_XY_LEFT_OUTSIDE = 3,
    FX_XY_RIGHT_OUTSIDE = 4,
    FX_XY_X_MASK = 0x07,
    FX_XY_TOP = 0x08,
    FX_XY_BOTTOM = 0x10,
    FX_XY_TOP_OUTSIDE = 0x18,
    FX_XY_BOTTOM_OUTSIDE = 0x20,
    FX_XY_Y_MASK = 0x38,
    FX_XY_X_SNAPPED = 0x8000000,
    FX_XY_Y_SNAPPED = 0x4000000,
};

struct FxXYPlace {
    float x;
    float y;
    std::uint32_t code;
};

// The pad rules: edge zones below 1/7 and above 6/7 (outside the pad only with a margin),
// sixths between them with snap; coded axes placed at their zone.
FxXYPlace FxXYPadRules(float x, float y, float margin, bool zone_mode, bool snap);
// The coded axes of code placed at their zone (handle size 0.25); the others kept.
FxXYPlace FxXYPlaceCode(float x, float y, std::uint32_t code);
// A value from the preview's handle: an unchanged axis keeps its code, a changed one
// codes outside below the margin or above 1 - margin, else nothing.
std::uint32_t FxXYCodeFromHandle(float x, float y, float old_x, float old_y, std::uint32_t old_code, float margin);
// The handle's icon where the point lies against the edges (479 + 1 left, 2 right,
// 4 bottom, 8 top); 0 for the handle's own icon.
WORD FxXYEdgeIcon(float x, float y, float margin);

class CFxXYPad : public CFxXYControl {
public:
    CFxXYPad(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset, WORD x_edit_id, WORD handle_icon_id);

    void SetDefaults();
    void SetTwoValueMode(std::uint32_t on) { m_two_values = on; }
    void SetZoneMode(std::uint32_t on) { m_zone_mode = on; }
    void SetSnap(std::uint32_t on) { m_snap = on; }
    void SetAttachOnFocus(std::uint32_t on) { m_attach_on_focus = on; }

    void SetValue(HWND dialog, float x, float y, FxSettingsView* view) override;
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) override;
    int OnChanged(FxSettingsView* view, HWND dialog) override;
    void Refresh(FxSettingsView* view, HWND dialog) override;
    void LoadValue(CFxIniFile* stream, void* field) override;
    void SaveValue(CFxIniFile* stream, void* field) override;
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

    std::uint32_t GetCode() const { return m_code; }
    const RECT& GetInner() const { return m_inner; }
    RECT HandleRect() const;
    void Paint(HDC dc);

protected:
    void OnHandleMoved(FxSettingsView* view, HWND dialog, const float* point, bool store) override;

private:
    // Places (x, y) by the pad rules and shows it; stored by the pad's own WM_COMMAND.
    void Apply(float x, float y);
    void ApplyMouse(LPARAM position);
    void Show(float x, float y, std::uint32_t code);
    void Store(FxSettingsView* view, HWND dialog);
    void UpdateHandleIcon(float x, float y);

    std::uint32_t m_attach_on_focus = 1;
    std::uint32_t m_zone_mode = 1;
    std::uint32_t m_snap = 1;
    std::uint32_t m_two_values = 0;
    HWND m_dialog = nullptr;
    std::uint32_t m_dragging = 0;
    std::uint32_t m_focused = 0;
    std::uint32_t m_icon_has_colour = 0;
    RECT m_client{};
    RECT m_inner{};
    int m_inner_width = 0, m_inner_height = 0;
    int m_handle_width = 0, m_handle_height = 0;
    std::uint32_t m_code = 0;
    FxSettingsView* m_view = nullptr;
};
