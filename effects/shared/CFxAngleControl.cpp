/*
 * Drives one radian float setting through a dial counted in whole steps and an optional degree
 * edit. Snap rounds a value to the nearest step and clamps it. Show pushes a snapped value to the
 * dial (value / step, rounded) and to the edit, and remembers it in m_shown so that repeats are
 * skipped. OnInitDialog gives the dial its turn size, mark and limits in steps, then resets
 * m_shown so Refresh writes. Dial commands turn the position back into radians and write the
 * setting. Commit runs at once on release or with the immediate flag, and otherwise after the
 * commit timer. Values typed in the edit or loaded from a file are snapped the same way before
 * they are stored.
 */
#include "effects/shared/CFxAngleControl.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "effects/shared/FxGroupParams.h"
#include "platform/user/ControlTypes.h"
#include "ui/FxEditNumber.h"

namespace {

// Dial positions round half away from zero.
LPARAM PositionCFxAngleControl(double x) { return static_cast<LPARAM>(std::lround(x)); }

}  // namespace

void CFxAngleControl::SetRange(float min, float max, float step) {
    m_angle.min = min;
    m_angle.max = max;
    // For example, a step of 0, a negative step, or infinity all fall back to one degree.
    m_angle.step = step > 0.0f && std::isfinite(step) ? step : kFxDegree;
    m_angle.mark = 0.0f;
    m_angle.immediate = 0;
    m_angle.edit_id = 0;
    m_angle.edit_width = 0;
    m_angle.edit_precision = 0;
}

void CFxAngleControl::SetEdit(WORD edit_id, WORD width, WORD precision) {
    m_angle.edit_id = edit_id;
    m_angle.edit_width = width;
    m_angle.edit_precision = precision;
}

float* CFxAngleControl::Value(FxSettingsView* view) const { return reinterpret_cast<float*>(FieldOf(view)); }

// With a one-degree step, 2.4° becomes floor(2.4 + 0.5) = 2 steps, or 2°. A value already on a
// step skips the rounding. NaN fails the >= test and returns min. A rounded value above max
// returns max.
float CFxAngleControl::Snap(float value) const {
    const float step = m_angle.step > 0.0f ? m_angle.step : kFxDegree;
    if (std::fmod(value, step) != 0.0f)
        value = std::floor(value / step + 0.5f) * step;
    if (!(value >= m_angle.min))
        return m_angle.min;
    return value > m_angle.max ? m_angle.max : value;
}

void CFxAngleControl::Show(float value) {
    // The raw value is compared with the last snapped value before snapping, so a raw value that
    // differs still goes through even when it snaps to the same step.
    if (value == m_shown)
        return;
    value = Snap(value);
    if (m_control_window)
        SendMessage(m_control_window, KELA_SETPOS, 1, PositionCFxAngleControl(value / m_angle.step));
    if (m_edit) {
        char text[64];
        // The edit shows degrees: the radian value times kFxRadianDegrees, in the declared width
        // and precision.
        FxFormatEditNumber(text, sizeof text, m_angle.edit_width, m_angle.edit_precision, value * kFxRadianDegrees);
        SetWindowText(m_edit, text);
    }
    m_shown = value;
}

int CFxAngleControl::CheckHelp(FxHelpClient* help) {
    // The bitwise & makes both help lookups run even when the first fails. The result is 1 only
    // when this control and every control after it in the chain have help.
    const int own = HasHelp(help, m_id) & HasHelp(help, m_angle.edit_id);
    return m_next ? (m_next->CheckHelp(help) && own) : own;
}

int CFxAngleControl::OnInitDialog(FxSettingsView* view, HWND dialog) {
    AttachEdit(dialog);
    if (m_control_window) {
        const double step = m_angle.step;
        // The dial counts positions per full turn. A one-degree step gives 360.
        SendMessage(m_control_window, KELA_SETPERTURN, 0, PositionCFxAngleControl(2.0 * std::numbers::pi / step));
        SendMessage(m_control_window, KELA_SETMARK, 0, PositionCFxAngleControl(m_angle.mark / step));
        SendMessage(m_control_window, KELA_SETMIN, 0, PositionCFxAngleControl(m_angle.min / step));
        SendMessage(m_control_window, KELA_SETMAX, 1, PositionCFxAngleControl(m_angle.max / step));
    }
    m_shown = std::numeric_limits<float>::quiet_NaN();  // the first Show always writes
    Refresh(view, dialog);
    return 1;
}

LRESULT CFxAngleControl::OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) {
    const WORD code = HIWORD(wparam);
    float* value = Value(view);
    // Notification codes above KELA_STEPPED are ignored, and so is a missing setting field.
    if (!value || code > KELA_STEPPED)
        return 1;
    // lparam is the dial position in steps. Position 45 with a one-degree step gives 45° in
    // radians.
    const float v = static_cast<float>(lparam) * m_angle.step;
    const bool changed = v != *value;
    if (changed) {
        *value = v;
        Show(v);
    }
    if (code == KELA_RELEASED || m_angle.immediate) {
        // A release ends a drag whose moves are still waiting on the timer.
        if (changed || m_timer)
            Commit(view, dialog);
    } else if (changed) {
        // A move that is not a release only arms the timer, so a drag tells the owner once it
        // comes to rest rather than at every step.
        StartCommitTimer(dialog);
    }
    return 1;
}

void CFxAngleControl::TakeEdit(FxSettingsView* view, HWND dialog) {
    float* value = Value(view);
    if (!value || !m_edit)
        return;
    char text[32] = {};
    GetWindowText(m_edit, text, sizeof text);
    // The edit holds degrees, and they are converted to radians before snapping.
    const float typed = static_cast<float>(FxParseEditNumber(text)) * kFxDegree;
    m_shown = std::numeric_limits<float>::quiet_NaN();  // the edit shows what was taken, typed as it was
    Show(typed);
    // Show has snapped the typed value and stored it in m_shown, so the setting gets the snapped
    // and clamped value. For example, 400° with a 360° maximum stores 360°.
    if (m_shown != *value) {
        *value = m_shown;
        NotifyOwner(view, dialog, reinterpret_cast<LPARAM>(m_edit));
    }
}

// Only redisplays the setting. It returns 0.
int CFxAngleControl::OnChanged(FxSettingsView* view, HWND dialog) {
    Refresh(view, dialog);
    return 0;
}

void CFxAngleControl::Refresh(FxSettingsView* view, HWND) {
    if (const float* value = Value(view))
        Show(*value);
}

LRESULT CFxAngleControl::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // The wheel over the edit goes to the dial only when there is a dial. Otherwise the edit
    // handles it through the base class.
    if (m_control_window && hwnd == m_edit && message == WM_MOUSEWHEEL)
        return SendMessage(m_control_window, message, wparam, lparam);
    return CFxEditedControl::WindowProc(hwnd, message, wparam, lparam);
}

void CFxAngleControl::LoadValue(CFxIniFile* stream, void* field) {
    float value = 0.0f;
    std::memcpy(&value, field, sizeof value);
    // When LoadField fails, the field keeps its previous value untouched.
    if (!LoadField(stream, FX_INI_FLOATS, &value, sizeof value))
        return;
    // A loaded angle is snapped before it is written back, just like a typed or dragged one.
    value = Snap(value);
    std::memcpy(field, &value, sizeof value);
}

void CFxAngleControl::SaveValue(CFxIniFile* stream, void* field) {
    SaveField(stream, FX_INI_FLOATS, field, sizeof(float));
}
