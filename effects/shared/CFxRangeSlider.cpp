/*
 * Edits a pair of floats, start and end, through a range-slider control and two optional edit
 * boxes. Slider positions count whole steps above min, and Order keeps the values in [min, max]
 * with end at least gap above start. Scrolling, typed edits and outside changes end in the
 * settings field, the cached pair, linked partner fields via ApplyLinks and the owner's
 * notification. The cache lets OnChanged tell outside changes from its own.
 */
#include "effects/shared/CFxRangeSlider.h"

#include <cmath>
#include <cstring>

#include "platform/user/ControlTypes.h"
#include "ui/FxEditNumber.h"

namespace {

// Positions round half away from zero.
LPARAM PositionCFxRangeSlider(double x) { return static_cast<LPARAM>(std::lround(x)); }

// The rule settles within two rounds for any usable gap; the bound keeps a hostile range
// from turning it into an endless loop.
constexpr int kOrderRounds = 8;

}  // namespace

void CFxRangeSlider::Init(float min, float max, float step) {
    m_range.min = min;
    m_range.max = max;
    // A step that is zero, negative, NaN or infinite becomes 1, so the divisions by step stay
    // finite.
    m_range.step = step > 0.0f && std::isfinite(step) ? step : 1.0f;
    m_range.gap = 0.0f;
    m_range.links = 0;
    // One below min, so the first comparison with a value in range differs.
    m_cached_start = min - 1.0f;
    m_cached_end = min - 1.0f;
}

void CFxRangeSlider::SetGap(float gap) {
    // The gap must be positive, finite, below the span and cover fewer whole steps than the span:
    // min 0, max 10, step 1 allows 9.5 (9 steps against 10) but not 10. Any other gap is set to 0.
    const double steps = std::floor((double(m_range.max) - m_range.min) / m_range.step);
    const bool usable = gap > 0.0f && std::isfinite(gap) && gap < m_range.max - m_range.min &&
                        std::floor(double(gap) / m_range.step) < steps;
    m_range.gap = usable ? gap : 0.0f;
}

void CFxRangeSlider::SetLinks(std::uint32_t links, std::uint32_t lower_offset, std::uint32_t upper_offset) {
    m_range.links = links;
    m_range.lower_offset = lower_offset;
    m_range.upper_offset = upper_offset;
}

void CFxRangeSlider::SetEdit(WORD edit_id, WORD width, WORD precision) {
    m_range.edit_id = edit_id;
    m_range.edit_width = width;
    m_range.edit_precision = precision;
}

float* CFxRangeSlider::Values(FxSettingsView* view) const { return reinterpret_cast<float*>(FieldOf(view)); }

void CFxRangeSlider::Order(float& start, float& end) const {
    const float min = m_range.min, max = m_range.max, gap = m_range.gap;
    // Non-finite values fall back to the range's ends before clamping.
    if (!std::isfinite(start))
        start = min;
    if (!std::isfinite(end))
        end = max;
    for (int round = 0; round < kOrderRounds; ++round) {
        const float s = start, e = end;
        if (start < min)
            start = min;
        if (end > max)
            end = max;
        // The end is pushed up to keep the gap; if that leaves the range, both are pinned against
        // max. With min 0, max 10, gap 3: start 9, end 9 becomes end 12, then end 10 and start 7,
        // and the next round changes nothing and returns.
        if (end < start + gap) {
            end = start + gap;
            if (end > max) {
                end = max;
                start = max - gap;
            }
        }
        if (s == start && e == end)
            return;
    }
}

int CFxRangeSlider::ApplyLinks(FxSettingsView* view, float start, float end) {
    return FxKeepPartners(view, m_range.links, m_range.lower_offset, m_range.upper_offset, start, end);
}

void CFxRangeSlider::SetControl(float start, float end) {
    if (!m_control_window)
        return;
    // The start position is the start's steps above min, the length the steps from start to end:
    // min 0, step 0.5 and range 2 to 5 give position 4 and length 6.
    SendMessage(m_control_window, KELR_SETSTART, 0, PositionCFxRangeSlider((double(start) - m_range.min) / m_range.step));
    SendMessage(m_control_window, KELR_SETLENGTH, 1, PositionCFxRangeSlider((double(end) - start) / m_range.step));
}

void CFxRangeSlider::ShowText(float start, float end) {
    char text[64];
    if (m_start_edit) {
        FxFormatEditNumber(text, sizeof text, m_range.edit_width, m_range.edit_precision, start);
        SetWindowText(m_start_edit, text);
    }
    if (m_end_edit) {
        FxFormatEditNumber(text, sizeof text, m_range.edit_width, m_range.edit_precision, end);
        SetWindowText(m_end_edit, text);
    }
}

LRESULT CFxRangeSlider::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                        LPARAM lparam) {
    switch (message) {
    case WM_HSCROLL:
        // Only scrolls from this control's own window are taken, and they are not passed on.
        if (m_control_window && reinterpret_cast<HWND>(lparam) == m_control_window) {
            OnScroll(view, dialog, LOWORD(wparam));
            return 1;
        }
        break;
    case WM_COMMAND: {
        const WORD id = LOWORD(wparam);
        // Commands from either edit box are swallowed; only losing focus reads the typed text.
        if (m_range.edit_id && (id == m_range.edit_id || id == m_range.edit_id + 1) &&
            (m_start_edit || m_end_edit)) {
            if (HIWORD(wparam) == EN_KILLFOCUS)
                TakeEdits(view, dialog);
            return 1;
        }
        const auto from = reinterpret_cast<HWND>(lparam);
        // The default command sent from one of the edits reads the edits too.
        if (id == FX_CMD_DEFAULT && from && (from == m_start_edit || from == m_end_edit))
            return OnEnterKey(view, dialog);
        break;
    }
    case WM_DESTROY:
        // The edit handles go with the dialog, so later Refresh calls write no text.
        m_start_edit = nullptr;
        m_end_edit = nullptr;
        break;
    default:
        break;
    }
    return CFxParamControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

int CFxRangeSlider::CheckHelp(FxHelpClient* help) {
    int own = HasHelp(help, m_id);
    // Help must exist for the slider and, when edits are present, for both edit ids, and the rest
    // of the chain must pass too.
    if (m_range.edit_id)
        own &= HasHelp(help, m_range.edit_id) & HasHelp(help, m_range.edit_id + 1u);
    return m_next ? (m_next->CheckHelp(help) && own) : own;
}

int CFxRangeSlider::OnInitDialog(FxSettingsView* view, HWND dialog) {
    // The end edit's id is the start edit's plus one.
    m_start_edit = m_range.edit_id ? GetDlgItem(dialog, m_range.edit_id) : nullptr;
    m_end_edit = m_range.edit_id ? GetDlgItem(dialog, m_range.edit_id + 1) : nullptr;
    for (HWND edit : {m_start_edit, m_end_edit})
        if (edit)
            ShowWindow(edit, SW_SHOWNORMAL);
    // The gap is checked again against the range before the slider gets its limits.
    SetGap(m_range.gap);
    if (m_control_window) {
        // The slider runs from 0 to the span in steps, with the gap in steps as its shortest
        // length.
        SendMessage(m_control_window, KELR_SETMIN, 0, 0);
        SendMessage(m_control_window, KELR_SETMAX, 0, PositionCFxRangeSlider((double(m_range.max) - m_range.min) / m_range.step));
        SendMessage(m_control_window, KELR_SETMINLENGTH, 0, PositionCFxRangeSlider(double(m_range.gap) / m_range.step));
    }
    m_cached_start = m_cached_end = m_range.min - 1.0f;
    Refresh(view, dialog);
    return 1;
}

void CFxRangeSlider::OnScroll(FxSettingsView* view, HWND dialog, WORD code) {
    float* values = Values(view);
    if (!values || !m_control_window)
        return;
    const auto start_pos = SendMessage(m_control_window, KELR_GETSTART, 0, 0);
    const auto length = SendMessage(m_control_window, KELR_GETLENGTH, 0, 0);
    // Positions turn back into values: min 0, step 0.5, position 4 and length 6 give 2 and 5.
    const float start = m_range.min + static_cast<float>(start_pos) * m_range.step;
    const float end = start + static_cast<float>(length) * m_range.step;
    values[0] = m_cached_start = start;
    values[1] = m_cached_end = end;
    ShowText(start, end);
    // While dragging, the values and text follow the slider, but partners and the owner hear only
    // of the final change unless the control is immediate.
    if (code == KELR_CHANGED || m_range.immediate) {
        ApplyLinks(view, start, end);
        NotifyOwner(view, dialog, reinterpret_cast<LPARAM>(m_control_window));
    }
}

void CFxRangeSlider::TakeEdits(FxSettingsView* view, HWND dialog) {
    float* values = Values(view);
    if (!values)
        return;
    // A missing edit leaves its value as stored.
    float typed[2] = {values[0], values[1]};
    HWND edits[2] = {m_start_edit, m_end_edit};
    for (int i = 0; i < 2; ++i) {
        if (!edits[i])
            continue;
        char text[32] = {};
        GetWindowText(edits[i], text, sizeof text);
        typed[i] = static_cast<float>(FxParseEditNumber(text));
    }
    // Ordering comes before snapping to the grid of steps from min.
    Order(typed[0], typed[1]);
    for (float& v : typed) {
        // Each value snaps to the nearest step from min: with min 0, max 10 and step 4, 10 becomes
        // 12, which the next line holds to 10.
        v = m_range.min + m_range.step * static_cast<float>(std::lround((double(v) - m_range.min) / m_range.step));
        if (v > m_range.max)  // a range that is not a whole number of steps
            v = m_range.max;
    }
    ShowText(typed[0], typed[1]);
    const int partner = ApplyLinks(view, typed[0], typed[1]);
    // Settings, slider and owner change only when the typed pair differs or the links changed a
    // partner field.
    if (typed[0] != values[0] || typed[1] != values[1] || partner) {
        values[0] = m_cached_start = typed[0];
        values[1] = m_cached_end = typed[1];
        SetControl(typed[0], typed[1]);
        NotifyOwner(view, dialog, reinterpret_cast<LPARAM>(m_control_window));
    }
}

int CFxRangeSlider::OnEnterKey(FxSettingsView* view, HWND dialog) {
    TakeEdits(view, dialog);
    return 1;
}

// Commands are handled in OnDialogMessage; this returns 1 without acting.
LRESULT CFxRangeSlider::OnCommand(FxSettingsView*, HWND, WPARAM, LPARAM) { return 1; }

int CFxRangeSlider::OnChanged(FxSettingsView* view, HWND dialog) {
    const float* values = Values(view);
    // Only values that differ from the cache, written elsewhere, refresh the control; the result
    // is always 0.
    if (values && (values[0] != m_cached_start || values[1] != m_cached_end))
        Refresh(view, dialog);
    return 0;
}

void CFxRangeSlider::Refresh(FxSettingsView* view, HWND dialog) {
    const float* values = Values(view);
    if (!values)
        return;
    m_cached_start = values[0];
    m_cached_end = values[1];
    // A nonzero result from the links tells the owner about the partner change.
    if (ApplyLinks(view, values[0], values[1]))
        NotifyOwner(view, dialog, reinterpret_cast<LPARAM>(m_control_window));
    SetControl(values[0], values[1]);
    ShowText(values[0], values[1]);
}

void CFxRangeSlider::Enable(HWND dialog, BOOL on) {
    CFxParamControl::Enable(dialog, on);
    if (m_range.edit_id) {
        // The two edit boxes follow the control's enabled state.
        EnableWindow(GetDlgItem(dialog, m_range.edit_id), on);
        EnableWindow(GetDlgItem(dialog, m_range.edit_id + 1), on);
    }
}

void CFxRangeSlider::LoadValue(CFxIniFile* stream, void* field) {
    float values[2];
    // The field's current pair is the starting point, so a failed load leaves it untouched.
    std::memcpy(values, field, sizeof values);
    if (!LoadField(stream, FX_INI_FLOATS, values, sizeof values))
        return;
    // Loaded values are ordered against a re-checked gap before they reach the field.
    SetGap(m_range.gap);
    Order(values[0], values[1]);
    std::memcpy(field, values, sizeof values);
}

void CFxRangeSlider::SaveValue(CFxIniFile* stream, void* field) {
    // Both floats are saved as stored, with no ordering.
    SaveField(stream, FX_INI_FLOATS, field, 2 * sizeof(float));
}
