#pragma once

// One angle setting (a float in radians) on a toolkit dial ("KELAngle"), with an optional
// edit in degrees. Dial positions are whole steps; values snap to the step and stay in
// [min, max]. A drag or key step on the dial writes the setting at once and tells the
// owner after 500 ms of rest (or at release); with the immediate flag every move tells it.

#include "ui/CFxEditedControl.h"

struct FxAngleDecl {
    float min = 0.0f;  // radians
    float max = 0.0f;
    float step = 0.0f;
    float mark = 0.0f;  // a tick on the dial's rim
    std::uint32_t immediate = 0;
    WORD edit_id = 0;
    WORD edit_width = 0;
    WORD edit_precision = 0;
};

class CFxAngleControl : public CFxEditedControl {
public:
    CFxAngleControl(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset)
        : CFxEditedControl(key, owner, id, offset) {}

    // Mark 0, immediate off, no edit. A step <= 0 counts as one degree.
    void SetRange(float min, float max, float step);
    void SetEdit(WORD edit_id, WORD width, WORD precision);
    void SetMark(float mark) { m_angle.mark = mark; }
    void SetImmediate(std::uint32_t on) { m_angle.immediate = on; }
    const FxAngleDecl& Decl() const { return m_angle; }

    int CheckHelp(FxHelpClient* help) override;
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) override;
    int OnChanged(FxSettingsView* view, HWND dialog) override;
    void Refresh(FxSettingsView* view, HWND dialog) override;
    void LoadValue(CFxIniFile* stream, void* field) override;
    void SaveValue(CFxIniFile* stream, void* field) override;
    // The subclassed edit: the wheel turns the dial.
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

    // value on a whole step (floor(v / step + 0.5) steps), within [min, max]; NaN is min.
    float Snap(float value) const;

private:
    float* Value(FxSettingsView* view) const;
    void Show(float value);
    void TakeEdit(FxSettingsView* view, HWND dialog) override;
    WORD EditId() const override { return m_angle.edit_id; }

    FxAngleDecl m_angle;
    float m_shown = 0.0f;
};
