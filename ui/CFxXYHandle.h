#pragma once

// The draggable point of an XY control over the preview: an embedded action that draws
// its icon at the point and, while attached, moves the point with the left button. The
// owner hears WM_COMMAND (notify id << 16) + control id while dragging (when a notify id
// is set) and (4000 << 16) + control id at release, lParam pointing at the (x, y) floats.

#include "ui/CFxAction.h"

// High words of the handle's notifications.
inline constexpr WORD FX_XY_RELEASED = 4000;
inline constexpr WORD FX_XY_DRAGGING = 4001;

class CFxXYHandle : public CFxAction {
public:
    CFxXYHandle();

    // Each change clamps to the box and, when asked and attached, redraws the view.
    void SetPosition(float x, float y, int redraw);
    void SetIcon(WORD id, int redraw);
    void SetIconHandle(HICON icon, int redraw);
    void SetBox(float min_x, float min_y, float width, float height, int redraw);
    void SetNotifyId(WORD id) { m_notify_id = id; }
    // The picture drawn at the point.
    HICON GetIcon() const override { return m_handle_icon; }
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    int IsDragging() const { return m_dragging != 0; }

    void Draw(HDC dc) override;
    void OnLeftDown(LPARAM position, WPARAM keys) override;
    void OnMouseMove(LPARAM position, WPARAM keys) override;
    void OnLeftUp(LPARAM position, WPARAM keys) override;

private:
    void MoveTo(LPARAM position);
    void Redraw(int redraw);
    void Tell(WORD code);

    WORD m_notify_id = 0;
    float m_min_x = 0.0f, m_min_y = 0.0f, m_max_x = 1.0f, m_max_y = 1.0f;
    HICON m_handle_icon = nullptr;
    float m_x = 0.5f, m_y = 0.5f;
    std::uint32_t m_dragging = 0;
};
