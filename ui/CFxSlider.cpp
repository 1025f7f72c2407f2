/*
 * Maps a float setting onto a trackbar's integer positions and back, and keeps the trackbar, the
 * optional edit text and the setting in step. Scrolls come in through OnDialogMessage and
 * OnScroll, typed text through TakeEdit, and outside changes through OnChanged and Refresh. Each
 * path writes the setting and m_cached, the value last shown, so OnChanged can tell an outside
 * change from this control's own. Commit and Refresh keep linked partner floats on their side of
 * the value through FxKeepPartners.
 */
#include "ui/CFxSlider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/FxEditNumber.h"

namespace {

// Halves round up: 2.5 gives 3 and -2.5 gives -2.
int Round(double x) { return static_cast<int>(std::floor(x + 0.5)); }

}  // namespace

void CFxSlider::Init(float min, float max, float step) {
    m_slider.min = min;
    m_slider.max = max;
    // A step of zero or less would divide by zero in the position formulas, so 1 is used instead.
    m_slider.step = step > 0.0f ? step : 1.0f;
    // Below min, which Clamp never yields, so m_cached starts out unequal to a clamped setting.
    m_cached = min - 1.0f;
}

float* CFxSlider::Value(FxSettingsView* view) const { return reinterpret_cast<float*>(FieldOf(view)); }

float CFxSlider::Clamp(float value) const {
    if (!(value >= m_slider.min))  // NaN too
        return m_slider.min;
    return value > m_slider.max ? m_slider.max : value;
}

// A reversed slider mirrors the value in its range, so position and value formulas stay
// inverses for any minimum.
int CFxSlider::PositionOf(float value) const {
    const double v = m_slider.reversed ? double(m_slider.min) + m_slider.max - value : value;
    if (m_slider.exponential)
        return Round(std::log(std::max(v - m_slider.min + 1.0, 1.0)) * 10000.0);
    // Linear: whole steps from min, so with min 0 and step 0.01 a value of 0.25 gives 25, or 75
    // when reversed.
    return Round((v - m_slider.min) / m_slider.step);
}

int CFxSlider::RangeMax() const {
    if (m_slider.exponential)
        return Round(std::log(double(m_slider.max) - m_slider.min + 1.0) * 10000.0);
    return Round((double(m_slider.max) - m_slider.min) / m_slider.step);
}

float CFxSlider::ValueAt(int position) const {
    double steps = position;
    if (m_slider.exponential)
        steps = Round((std::exp(position * 0.0001) - 1.0) / m_slider.step);
    const float v = static_cast<float>(m_slider.min + m_slider.step * steps);
    return m_slider.reversed ? m_slider.min + m_slider.max - v : v;
}

int FxKeepPartners(FxSettingsView* view, std::uint32_t links, std::uint32_t lower_offset, std::uint32_t upper_offset,
                   float low, float high) {
    // Without a view or its base there are no partners to reach, and no change is reported.
    if (!view || !view->base)
        return 0;
    int changed = 0;
    if (links & FX_SLIDER_LOWER_PARTNER) {
        auto* lower = reinterpret_cast<float*>(view->base + lower_offset);
        // The lower partner is only ever lowered and the upper one only raised; a partner already
        // on its side is left alone.
        if (*lower > low) {
            *lower = low;
            changed = 1;
        }
    }
    if (links & FX_SLIDER_UPPER_PARTNER) {
        auto* upper = reinterpret_cast<float*>(view->base + upper_offset);
        if (*upper < high) {
            *upper = high;
            changed = 1;
        }
    }
    return changed;
}

int CFxSlider::ApplyLinks(FxSettingsView* view, float value) {
    // One value serves as both bounds, so a lower partner ends up <= it and an upper partner >=
    // it.
    return FxKeepPartners(view, m_slider.links, m_slider.lower_offset, m_slider.upper_offset, value, value);
}

void CFxSlider::ShowText(float value) {
    if (!m_edit)
        return;
    char text[64];
    FxFormatEditNumber(text, sizeof text, m_slider.edit_width, m_slider.edit_precision, value);
    SetWindowText(m_edit, text);
}

LRESULT CFxSlider::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && m_control_window &&
        reinterpret_cast<HWND>(lparam) == m_control_window) {
        // Only scrolls from this slider's own trackbar are taken; LOWORD of wparam is the
        // trackbar's notification code.
        OnScroll(view, dialog, LOWORD(wparam));
        return 1;
    }
    return CFxEditedControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

int CFxSlider::OnInitDialog(FxSettingsView* view, HWND dialog) {
    AttachEdit(dialog);
    if (m_control_window) {
        // The first message does not redraw; the second, which carries the real maximum, does.
        SendMessage(m_control_window, TBM_SETRANGEMIN, FALSE, 0);
        SendMessage(m_control_window, TBM_SETRANGEMAX, TRUE, RangeMax());
    }
    if (m_slider.label_id)
        ShowWindow(GetDlgItem(dialog, m_slider.label_id), SW_SHOWNORMAL);
    m_cached = m_slider.min - 1.0f;
    Refresh(view, dialog);
    return 1;
}

void CFxSlider::OnScroll(FxSettingsView* view, HWND dialog, int code) {
    float* value = Value(view);
    if (!value || !m_control_window)
        return;
    float v;
    if (m_slider.exponential && (code == TB_LINEUP || code == TB_LINEDOWN)) {
        // The exponential scale is too coarse at its top for a key step: step the value.
        const bool down = (code == TB_LINEUP) != (m_slider.reversed != 0);
        v = Clamp(*value + (down ? -m_slider.step : m_slider.step));
        SendMessage(m_control_window, TBM_SETPOS, TRUE, PositionOf(v));
    } else {
        v = Clamp(ValueAt(static_cast<int>(SendMessage(m_control_window, TBM_GETPOS, 0, 0))));
    }
    *value = v;
    // Recording the value as shown keeps OnChanged from refreshing this control with its own
    // change.
    m_cached = v;
    ShowText(v);
    if (m_slider.immediate) {
        Commit(view, dialog);
    } else if (code == TB_LINEUP || code == TB_LINEDOWN) {
        StartCommitTimer(dialog);
    } else if (code == TB_ENDTRACK) {
        Commit(view, dialog);
    }
}

void CFxSlider::Commit(FxSettingsView* view, HWND dialog) {
    if (float* value = Value(view))
        ApplyLinks(view, *value);
    CFxEditedControl::Commit(view, dialog);
}

void CFxSlider::TakeEdit(FxSettingsView* view, HWND dialog) {
    float* value = Value(view);
    if (!value || !m_edit)
        return;
    char text[21] = {};
    GetWindowText(m_edit, text, sizeof text);
    float v = Clamp(static_cast<float>(FxParseEditNumber(text)));
    // Typed text is snapped to the step grid from min and clamped again, because rounding can pass
    // max: with min 0, max 1 and step 0.4, a typed 1 rounds to 3 steps, which is 1.2, and is
    // clamped back to 1.
    v = Clamp(m_slider.min + m_slider.step * static_cast<float>(Round((double(v) - m_slider.min) / m_slider.step)));
    // The edit shows the snapped value even when the setting does not change.
    ShowText(v);
    const int partner = ApplyLinks(view, v);
    // A partner moved by the link alone is also a change the owner is told about.
    if (v != *value || partner) {
        *value = v;
        m_cached = v;
        if (m_control_window)
            SendMessage(m_control_window, TBM_SETPOS, TRUE, PositionOf(v));
        NotifyOwner(view, dialog, reinterpret_cast<LPARAM>(m_edit));
    }
}

// Reports every command as handled and does nothing with it.
LRESULT CFxSlider::OnCommand(FxSettingsView*, HWND, WPARAM, LPARAM) { return 1; }

int CFxSlider::OnChanged(FxSettingsView* view, HWND dialog) {
    const float* value = Value(view);
    // Refreshes only when the setting no longer matches what this slider last showed, that is,
    // when something else changed it.
    if (value && *value != m_cached)
        Refresh(view, dialog);
    return 0;
}

void CFxSlider::Refresh(FxSettingsView* view, HWND dialog) {
    const float* value = Value(view);
    if (!value)
        return;
    m_cached = *value;
    // Partners moved here are reported as coming from the trackbar.
    if (ApplyLinks(view, *value))
        NotifyOwner(view, dialog, reinterpret_cast<LPARAM>(m_control_window));
    if (m_control_window)
        SendMessage(m_control_window, TBM_SETPOS, TRUE, PositionOf(*value));
    ShowText(*value);
}

void CFxSlider::Enable(HWND dialog, BOOL on) {
    CFxEditedControl::Enable(dialog, on);
    if (m_slider.label_id)
        EnableWindow(GetDlgItem(dialog, m_slider.label_id), on);
}

LRESULT CFxSlider::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (m_control_window && hwnd == m_edit && message == WM_MOUSEWHEEL) {
        // The trackbar takes steps as keys: one line per notch, up away from the user.
        const int vk = static_cast<short>(HIWORD(wparam)) > 0 ? VK_UP : VK_DOWN;
        // Each wheel message sends one key press, whatever its delta, and the trackbar reacts as
        // it does to a real arrow key.
        SendMessage(m_control_window, WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
        SendMessage(m_control_window, WM_KEYUP, static_cast<WPARAM>(vk), 0);
        return 0;
    }
    return CFxEditedControl::WindowProc(hwnd, message, wparam, lparam);
}

void CFxSlider::LoadValue(CFxIniFile* stream, void* field) {
    float value = 0.0f;
    // Starting from the field's current value leaves the field unchanged when the load fails;
    // memcpy reads the untyped field.
    std::memcpy(&value, field, sizeof value);
    if (!LoadField(stream, FX_INI_FLOATS, &value, sizeof value))
        return;
    // A loaded value outside min..max is clamped before it is stored.
    value = Clamp(value);
    std::memcpy(field, &value, sizeof value);
}

void CFxSlider::SaveValue(CFxIniFile* stream, void* field) { SaveField(stream, FX_INI_FLOATS, field, sizeof(float)); }
