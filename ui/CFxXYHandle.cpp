/*
 * Keeps a point inside a clamped box, draws its icon there over the view's frame and moves it with
 * the left button. A press starts a drag, and each move and the release turn the mouse position
 * into box coordinates with y flipped. Tell sends the point to the owner as a local two-float
 * array.
 */
#include "ui/CFxXYHandle.h"

#include <algorithm>

#include "fxcore/FxCommonClient.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/Resources.h"
#include "ui/CFxPageBase.h"
#include "ui/CFxViewWindow.h"

CFxXYHandle::CFxXYHandle() {
    m_options = FX_ACTION_ALWAYS_INPUT | FX_ACTION_DRAWS;
    SetEmbedded();
}

void CFxXYHandle::Redraw(int redraw) {
    if (redraw && m_view)
        m_view->Redraw(nullptr);
}

void CFxXYHandle::SetPosition(float x, float y, int redraw) {
    m_x = std::clamp(x, m_min_x, m_max_x);
    m_y = std::clamp(y, m_min_y, m_max_y);
    Redraw(redraw);
}

void CFxXYHandle::SetIcon(WORD id, int redraw) {
    CFxCommonClient* client = CFxCommonClient::Global();
    SetIconHandle(id && client ? client->LoadIcon(MAKEINTRESOURCE(id), FALSE) : nullptr, redraw);
}

void CFxXYHandle::SetIconHandle(HICON icon, int redraw) {
    m_handle_icon = icon;
    Redraw(redraw);
}

void CFxXYHandle::SetBox(float min_x, float min_y, float width, float height, int redraw) {
    m_min_x = min_x;
    m_min_y = min_y;
    m_max_x = min_x + width;
    m_max_y = min_y + height;
    SetPosition(m_x, m_y, redraw);
}

void CFxXYHandle::Draw(HDC dc) {
    if (!m_view || !m_handle_icon)
        return;
    const SIZE size = m_view->GetFrameSize();
    // Subtracting 16 puts the icon's top-left up and to the left of the point, and y is flipped.
    // E.g. a 640x480 frame and point (0.25, 0.75) give (144, 104).
    const int x = static_cast<int>(static_cast<float>(size.cx) * m_x - 16.0f);
    const int y = static_cast<int>((1.0f - m_y) * static_cast<float>(size.cy) - 16.0f);
    DrawIcon(dc, x, y, m_handle_icon);
}

void CFxXYHandle::MoveTo(LPARAM position) {
    if (!m_view)
        return;
    const SIZE size = m_view->GetFrameSize();
    if (size.cx <= 0 || size.cy <= 0)
        return;
    // The words are cast to short so that positions left of or above the frame stay negative and
    // clamp to the box edge. E.g. a 200x100 frame and mouse (50, 25) give (0.25, 0.75).
    const float x = static_cast<float>(static_cast<short>(LOWORD(position))) / static_cast<float>(size.cx);
    const float y = 1.0f - static_cast<float>(static_cast<short>(HIWORD(position))) / static_cast<float>(size.cy);
    SetPosition(x, y, 1);
}

void CFxXYHandle::Tell(WORD code) {
    float point[2] = {m_x, m_y};
    Notify((static_cast<WPARAM>(code) << 16) | m_command_id, reinterpret_cast<LPARAM>(point));
}

void CFxXYHandle::OnLeftDown(LPARAM position, WPARAM) {
    m_dragging = 1;
    MoveTo(position);
    if (m_notify_id)
        Tell(m_notify_id);
}

void CFxXYHandle::OnMouseMove(LPARAM position, WPARAM) {
    if (!m_dragging)
        return;
    MoveTo(position);
    if (m_notify_id)
        Tell(m_notify_id);
}

void CFxXYHandle::OnLeftUp(LPARAM position, WPARAM) {
    if (!m_dragging)
        return;
    m_dragging = 0;
    MoveTo(position);
    // The release is told whether or not a notify id is set.
    Tell(static_cast<WORD>(m_notify_code >> 16));
}
