/*
 * Drives three radian floats through a 3D dial and up to three degree edits, keeping a working
 * copy in m_cached. When the dial exists it applies its own limits: values are set on it and read
 * back. Without a dial, Limit clamps them. Dial moves show in the edits at once, and Store writes
 * m_cached to the setting and tells the owner, either at KELA3_DONE or at every move with the
 * immediate flag. Typed values are taken when an edit loses focus or on the default command.
 * Refresh and OnChanged go the other way, from the setting into the cache, dial and edits. The
 * edit handles are cleared on WM_DESTROY.
 */
#include "effects/shared/CFxAngleTriple.h"

#include <cmath>
#include <cstring>

#include "effects/shared/FxGroupParams.h"
#include "platform/user/ControlTypes.h"
#include "ui/FxEditNumber.h"

namespace {

// Exact float comparison, so any bit-level change in an angle counts as different.
bool Differs(const float* a, const float* b) { return a[0] != b[0] || a[1] != b[1] || a[2] != b[2]; }

}  // namespace

void CFxAngleTriple::Init(int min, int max, int step) {
    m_triple.min = min;
    m_triple.max = max;
    m_triple.step = step;
    m_triple.option = 0;
    m_triple.immediate = 0;
    std::memset(m_triple.edit_ids, 0, sizeof m_triple.edit_ids);
    m_triple.edit_width = 0;
    m_triple.edit_precision = 0;
}

void CFxAngleTriple::SetEdits(WORD x_id, WORD y_id, WORD z_id, WORD width, WORD precision) {
    m_triple.edit_ids[0] = x_id;
    m_triple.edit_ids[1] = y_id;
    m_triple.edit_ids[2] = z_id;
    m_triple.edit_width = width;
    m_triple.edit_precision = precision;
}

float* CFxAngleTriple::Values(FxSettingsView* view) const { return reinterpret_cast<float*>(FieldOf(view)); }

// The degree limits become radians. With min -180 and max 180, 200° becomes π. When max is not
// above min, hi equals lo, so every value becomes min.
float CFxAngleTriple::Limit(float radians) const {
    const float lo = static_cast<float>(m_triple.min) * kFxDegree;
    const float hi = static_cast<float>(m_triple.max > m_triple.min ? m_triple.max : m_triple.min) * kFxDegree;
    if (!(radians >= lo))  // NaN too
        return lo;
    return radians > hi ? hi : radians;
}

bool CFxAngleTriple::IsEdit(HWND window) const {
    // A null window never matches, even though unused edit slots are null.
    return window && (window == m_edits[0] || window == m_edits[1] || window == m_edits[2]);
}

void CFxAngleTriple::ShowText() {
    char text[64];
    for (int i = 0; i < 3; ++i) {
        if (!m_edits[i])
            continue;
        // The edits show the cache, not the setting, so they reflect the dial's values before
        // Store.
        FxFormatEditNumber(text, sizeof text, m_triple.edit_width, m_triple.edit_precision,
                           m_cached[i] * kFxRadianDegrees);
        SetWindowText(m_edits[i], text);
    }
}

LRESULT CFxAngleTriple::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                        LPARAM lparam) {
    switch (message) {
    case WM_COMMAND: {
        const WORD id = LOWORD(wparam);
        // The command must name one of the edits by id and come from an edit window. Only losing
        // focus takes the typed values, and other edit notifications are swallowed.
        if (id && IsEdit(GetDlgItem(dialog, id)) && IsEdit(reinterpret_cast<HWND>(lparam))) {
            if (HIWORD(wparam) == EN_KILLFOCUS)
                TakeEdits(view, dialog);
            return 1;
        }
        // The default command sent from an edit is handled as the Enter key.
        if (id == FX_CMD_DEFAULT && IsEdit(reinterpret_cast<HWND>(lparam)))
            return OnEnterKey(view, dialog);
        break;
    }
    case WM_DESTROY:
        // After destruction, IsEdit and ShowText find no edits instead of using stale handles.
        std::memset(m_edits, 0, sizeof m_edits);
        break;
    default:
        break;
    }
    return CFxParamControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

int CFxAngleTriple::OnInitDialog(FxSettingsView* view, HWND dialog) {
    if (m_control_window) {
        // The limits and step go to the dial as whole degrees.
        SendMessage(m_control_window, KELA3_SETMIN, 0, m_triple.min);
        SendMessage(m_control_window, KELA3_SETMAX, 0, m_triple.max);
        SendMessage(m_control_window, KELA3_SETSTEP, 0, m_triple.step);
        SendMessage(m_control_window, KELA3_SETOPTION, 0, static_cast<LPARAM>(m_triple.option));
    }
    for (int i = 0; i < 3; ++i) {
        // An edit id of 0 means that axis has no edit.
        m_edits[i] = m_triple.edit_ids[i] ? GetDlgItem(dialog, m_triple.edit_ids[i]) : nullptr;
        if (m_edits[i])
            ShowWindow(m_edits[i], SW_SHOWNORMAL);
    }
    Refresh(view, dialog);
    return 1;
}

void CFxAngleTriple::Store(FxSettingsView* view, HWND dialog) {
    if (float* values = Values(view)) {
        std::memcpy(values, m_cached, sizeof m_cached);
        // The owner is told with the dial window as the source, even when the change came from an
        // edit.
        NotifyOwner(view, dialog, reinterpret_cast<LPARAM>(m_control_window));
    }
}

void CFxAngleTriple::TakeEdits(FxSettingsView* view, HWND dialog) {
    float typed[3];
    // The values start from the cache, so an axis without an edit keeps its current angle.
    std::memcpy(typed, m_cached, sizeof typed);
    for (int i = 0; i < 3; ++i) {
        if (!m_edits[i])
            continue;
        char text[32] = {};
        GetWindowText(m_edits[i], text, sizeof text);
        typed[i] = static_cast<float>(FxParseEditNumber(text)) * kFxDegree;
    }
    if (Differs(typed, m_cached)) {
        if (m_control_window) {
            // The dial clamps what it is given, and m_cached is read back from it, so the stored
            // values are the dial's limited ones.
            SendMessage(m_control_window, KELA3_SETANGLES, 1, reinterpret_cast<LPARAM>(typed));
            SendMessage(m_control_window, KELA3_GETANGLES, 0, reinterpret_cast<LPARAM>(m_cached));
        } else {
            for (int i = 0; i < 3; ++i)
                m_cached[i] = Limit(typed[i]);
        }
        Store(view, dialog);
    }
    // The edits are always reformatted, so text that parsed to an unchanged value is shown again
    // in the standard format.
    ShowText();
}

LRESULT CFxAngleTriple::OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM) {
    // Without a dial there is nothing to read, and the command is ignored.
    if (!m_control_window)
        return 1;
    const WORD code = HIWORD(wparam);
    SendMessage(m_control_window, KELA3_GETANGLES, 0, reinterpret_cast<LPARAM>(m_cached));
    ShowText();
    // Without the immediate flag, intermediate moves only update the cache and edits. The setting
    // changes at KELA3_DONE.
    if (code == KELA3_DONE || m_triple.immediate)
        Store(view, dialog);
    return 1;
}

int CFxAngleTriple::OnEnterKey(FxSettingsView* view, HWND dialog) {
    TakeEdits(view, dialog);
    return 1;
}

int CFxAngleTriple::OnChanged(FxSettingsView* view, HWND dialog) {
    const float* values = Values(view);
    // The refresh is skipped when the setting already matches the cache, for example right after
    // this control stored it, so the dial is not reset under the user.
    if (values && Differs(values, m_cached))
        Refresh(view, dialog);
    return 0;
}

void CFxAngleTriple::Refresh(FxSettingsView* view, HWND) {
    const float* values = Values(view);
    if (!values)
        return;
    // Refresh overwrites the cache from the setting, which drops any cached values not yet stored.
    std::memcpy(m_cached, values, sizeof m_cached);
    if (m_control_window)
        SendMessage(m_control_window, KELA3_SETANGLES, 1, reinterpret_cast<LPARAM>(m_cached));
    ShowText();
}

void CFxAngleTriple::Enable(HWND dialog, BOOL on) {
    CFxParamControl::Enable(dialog, on);
    // The edits are enabled and disabled together with the dial.
    for (WORD id : m_triple.edit_ids)
        if (id)
            EnableWindow(GetDlgItem(dialog, id), on);
}

void CFxAngleTriple::LoadValue(CFxIniFile* stream, void* field) {
    float values[3];
    std::memcpy(values, field, sizeof values);
    // A failed load leaves the three floats as they were.
    if (!LoadField(stream, FX_INI_FLOATS, values, sizeof values))
        return;
    for (float& v : values)
        v = Limit(v);
    std::memcpy(field, values, sizeof values);
}

void CFxAngleTriple::SaveValue(CFxIniFile* stream, void* field) {
    SaveField(stream, FX_INI_FLOATS, field, 3 * sizeof(float));
}
