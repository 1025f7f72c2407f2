/*
 * Edits a setting made of two floats through a pair of number edits and a draggable handle. The
 * edits show the values scaled by 100 and rounded. ReadEdits parses them back, clamped to the box
 * from SetBox, when an edit loses focus or sends the default command. A check button attaches the
 * handle: dragging updates the edits and stores the point only when m_live is set, while a release
 * stores it and notifies the owner. SetValue keeps the field, the handle, the edits and the shown
 * pair in step, and later changes are compared with that pair.
 */
#include "ui/CFxXYControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "fxcore/FxCommonClient.h"
#include "platform/res/Resources.h"
#include "ui/CFxPageBase.h"

CFxXYControl::CFxXYControl(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset, WORD x_edit_id,
                           WORD handle_icon_id)
    : CFxParamControl(key, owner, id, offset), m_x_edit_id(x_edit_id), m_handle_icon_id(handle_icon_id) {}

CFxXYControl::~CFxXYControl() { m_handle.RequestDetach(); }

void CFxXYControl::SetBox(float min_x, float min_y, float extent_x, float extent_y) {
    m_min_x = min_x;
    m_min_y = min_y;
    m_extent_x = extent_x;
    m_extent_y = extent_y;
}

float* CFxXYControl::Stored(FxSettingsView* view) const { return reinterpret_cast<float*>(FieldOf(view)); }

void CFxXYControl::SetupHandle() {
    m_handle.Setup(m_decl.owner, m_id, 0, m_decl.key, 0);
    m_handle.SetBox(m_min_x, m_min_y, m_extent_x, m_extent_y, 0);
    m_handle.SetIcon(m_handle_icon_id, 0);
    // FX_XY_RELEASED goes in the high word and the control id in the low word, matching the HIWORD
    // switch in OnCommand.
    m_handle.SetNotifyCode((static_cast<DWORD>(FX_XY_RELEASED) << 16) + m_id);
    m_handle.SetNotifyId(FX_XY_DRAGGING);
}

int CFxXYControl::OnInitDialog(FxSettingsView* view, HWND dialog) {
    m_x_edit = GetDlgItem(dialog, m_x_edit_id);
    // The y edit must have the id right after the x edit's.
    m_y_edit = GetDlgItem(dialog, static_cast<int>(m_x_edit_id) + 1);
    for (HWND item : {m_x_edit, m_y_edit, m_label_id ? GetDlgItem(dialog, m_label_id) : nullptr})
        if (item)
            ShowWindow(item, SW_SHOWNA);
    CFxCommonClient* client = CFxCommonClient::Global();
    if (m_button_icon_id && client && m_control_window) {
        m_button_icon = client->LoadIcon(MAKEINTRESOURCE(m_button_icon_id), FALSE);
        if (m_button_icon)
            SendMessage(m_control_window, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(m_button_icon));
    }
    SetupHandle();
    return CFxParamControl::OnInitDialog(view, dialog);
}

void CFxXYControl::ShowEdits(HWND dialog, float x, float y, bool show_x, bool show_y) {
    (void)dialog;
    char text[16];
    if (m_x_edit) {
        // Shown as rounded percentages: 0.5 shows as " 50" and -0.25 as "-25"; a hidden coordinate
        // gets empty text.
        std::snprintf(text, sizeof(text), "%3i", static_cast<int>(std::lround(x * 100.0f)));
        SetWindowText(m_x_edit, show_x ? text : "");
    }
    if (m_y_edit) {
        std::snprintf(text, sizeof(text), "%3i", static_cast<int>(std::lround(y * 100.0f)));
        SetWindowText(m_y_edit, show_y ? text : "");
    }
}

void CFxXYControl::SetValue(HWND dialog, float x, float y, FxSettingsView* view) {
    if (float* stored = view ? Stored(view) : nullptr) {
        stored[0] = x;
        stored[1] = y;
    }
    if (m_handle.IsAttached())
        m_handle.SetPosition(x, y, 1);
    ShowEdits(dialog, x, y, true, true);
    m_shown_x = x;
    m_shown_y = y;
}

void CFxXYControl::DetachHandle(HWND dialog) {
    m_handle.RequestDetach();
    if (m_control_window && dialog)
        CheckDlgButton(dialog, m_id, BST_UNCHECKED);
}

int CFxXYControl::ReadEdits(FxSettingsView* view, HWND dialog) {
    // Starts from the shown values, so an empty edit keeps its coordinate.
    float x = m_shown_x;
    float y = m_shown_y;
    char text[32];
    if (m_x_edit && GetWindowText(m_x_edit, text, sizeof(text)) > 0)
        x = std::clamp(static_cast<float>(std::atof(text) * 0.01), m_min_x, m_min_x + m_extent_x);
    if (m_y_edit && GetWindowText(m_y_edit, text, sizeof(text)) > 0)
        y = std::clamp(static_cast<float>(std::atof(text) * 0.01), m_min_y, m_min_y + m_extent_y);
    // Unchanged values return 0 without notifying, so leaving an edit untouched stores nothing.
    if (x == m_shown_x && y == m_shown_y)
        return 0;
    m_handle.SetPosition(x, y, 1);
    SetValue(dialog, x, y, view);
    NotifyOwner(view, dialog, 0);
    return 1;
}

void CFxXYControl::OnHandleMoved(FxSettingsView* view, HWND dialog, const float* point, bool store) {
    if (store) {
        SetValue(dialog, point[0], point[1], view);
        NotifyOwner(view, dialog, 0);
    } else {
        ShowEdits(dialog, point[0], point[1], true, true);
    }
}

LRESULT CFxXYControl::OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) {
    switch (HIWORD(wparam)) {
    case BN_CLICKED:
        // The check state after the click decides: checked moves the handle to the shown point and
        // requests its attach; unchecked requests detach.
        if (IsDlgButtonChecked(dialog, m_id) == BST_CHECKED) {
            m_handle.SetPosition(m_shown_x, m_shown_y, 0);
            m_handle.RequestAttach();
        } else {
            m_handle.RequestDetach();
        }
        return 1;
    case BN_KILLFOCUS:
        DetachHandle(dialog);
        return 1;
    case FX_XY_RELEASED:
        // Only a release while attached stores the point; lparam points at two floats.
        if (m_handle.IsAttached() && lparam)
            OnHandleMoved(view, dialog, reinterpret_cast<const float*>(lparam), true);
        return 1;
    case FX_XY_DRAGGING:
        if (lparam)
            OnHandleMoved(view, dialog, reinterpret_cast<const float*>(lparam), m_live != 0);
        return 1;
    default:
        return 0;
    }
}

LRESULT CFxXYControl::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND) {
        const WORD id = LOWORD(wparam);
        // Either edit losing focus is read, provided the x edit was found at init.
        if ((id == m_x_edit_id || id == m_x_edit_id + 1) && HIWORD(wparam) == EN_KILLFOCUS && m_x_edit) {
            ReadEdits(view, dialog);
            return 1;
        }
        // The default command coming from one of the edits also commits its text.
        if (id == FX_CMD_DEFAULT && lparam && (reinterpret_cast<HWND>(lparam) == m_x_edit ||
                                               reinterpret_cast<HWND>(lparam) == m_y_edit)) {
            ReadEdits(view, dialog);
            return 1;
        }
        // The button shows whether the handle is attached.
        if (id == FX_CMD_ACTION_ATTACHED && HIWORD(wparam) == m_id && m_control_window)
            CheckDlgButton(dialog, m_id, lparam ? BST_CHECKED : BST_UNCHECKED);
    } else if (message == WM_SHOWWINDOW && !wparam) {
        DetachHandle(dialog);
    }
    return CFxParamControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

int CFxXYControl::OnChanged(FxSettingsView* view, HWND dialog) {
    // The display is reloaded only when the stored point differs from the shown one; the null view
    // keeps SetValue from writing the field back.
    const float* stored = Stored(view);
    if (stored && (stored[0] != m_shown_x || stored[1] != m_shown_y))
        SetValue(dialog, stored[0], stored[1], nullptr);
    return 0;
}

void CFxXYControl::Refresh(FxSettingsView* view, HWND dialog) {
    // Unlike OnChanged, this always redisplays the stored point.
    if (const float* stored = Stored(view))
        SetValue(dialog, stored[0], stored[1], nullptr);
}

void CFxXYControl::Enable(HWND dialog, BOOL on) {
    CFxParamControl::Enable(dialog, on);
    for (HWND item : {m_x_edit, m_y_edit})
        if (item)
            EnableWindow(item, on);
}

int CFxXYControl::CheckHelp(FxHelpClient* help) {
    // Bitwise & evaluates every HasHelp call, so each id and the next control's chain are all
    // checked.
    const int own = HasHelp(help, m_id) & HasHelp(help, m_x_edit_id) & HasHelp(help, m_x_edit_id + 1u);
    return own & (m_next ? m_next->CheckHelp(help) : 1);
}

void CFxXYControl::LoadValue(CFxIniFile* stream, void* field) {
    auto* point = static_cast<float*>(field);
    if (LoadField(stream, FX_INI_FLOATS, field, 2 * sizeof(float))) {
        // Clamping into the box happens only when LoadField reports success.
        point[0] = std::clamp(point[0], m_min_x, m_min_x + m_extent_x);
        point[1] = std::clamp(point[1], m_min_y, m_min_y + m_extent_y);
    }
}

void CFxXYControl::SaveValue(CFxIniFile* stream, void* field) { SaveField(stream, FX_INI_FLOATS, field, 2 * sizeof(float)); }
