#pragma once

// A float setting on a trackbar, with an optional edit box that shows (and takes) the
// value and an optional label. The scale is linear in steps or exponential; a reversed
// slider runs from max to min. Keyboard steps are committed (partners adjusted, owner told)
// after 500 ms of rest or at the end of a scroll, a drag at its end; the setting itself
// follows every move. Partners: floats of the same settings kept below or above it.

#include "ui/CFxEditedControl.h"

enum FX_SLIDER_LINK : std::uint32_t {
    FX_SLIDER_LOWER_PARTNER = 1,  // the float at the lower offset stays <= this value
    FX_SLIDER_UPPER_PARTNER = 2,  // the float at the upper offset stays >= this value
};

// Lowers the partner float at lower_offset to low when above it (FX_SLIDER_LOWER_PARTNER)
// and raises the one at upper_offset to high when below it (FX_SLIDER_UPPER_PARTNER);
// non-zero when one changed.
int FxKeepPartners(FxSettingsView* view, std::uint32_t links, std::uint32_t lower_offset, std::uint32_t upper_offset,
                   float low, float high);

struct FxSliderDecl {
    float min = 0.0f;
    float max = 1.0f;
    float step = 0.01f;
    std::uint32_t reversed = 0;
    std::uint32_t exponential = 0;
    std::uint32_t links = 0;  // FX_SLIDER_LINK
    std::uint32_t lower_offset = 0;
    std::uint32_t upper_offset = 0;
    std::uint32_t immediate = 0;  // 1: every scroll commits, no timer
    WORD edit_id = 0;
    WORD edit_width = 0;
    WORD edit_precision = 0;
    WORD label_id = 0;
};

class CFxSlider : public CFxEditedControl {
public:
    CFxSlider(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset)
        : CFxEditedControl(key, owner, id, offset) {}
    CFxSlider(const char* key, CFxPageBase* owner, WORD id, float min, float max, float step, std::uint32_t offset)
        : CFxEditedControl(key, owner, id, offset) {
        Init(min, max, step);
    }

    void Init(float min, float max, float step);
    // The edit that shows the value "%*.*f" (width, precision) and takes typed values.
    void SetEdit(WORD edit_id, WORD width, WORD precision) {
        m_slider.edit_id = edit_id;
        m_slider.edit_width = width;
        m_slider.edit_precision = precision;
    }
    // The declaring code sets the rest (edit, label, scale, links, immediate).
    FxSliderDecl& Decl() { return m_slider; }

    // Scrolls of the trackbar.
    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) override;
    int OnChanged(FxSettingsView* view, HWND dialog) override;
    void Refresh(FxSettingsView* view, HWND dialog) override;
    void Enable(HWND dialog, BOOL on) override;
    void LoadValue(CFxIniFile* stream, void* field) override;
    void SaveValue(CFxIniFile* stream, void* field) override;
    // The subclassed edit: the wheel moves the trackbar as arrow keys do.
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

    // The scale, for callers and tests.
    int PositionOf(float value) const;
    int RangeMax() const;
    float ValueAt(int position) const;
    float Clamp(float value) const;

private:
    float* Value(FxSettingsView* view) const;
    // Keeps the partners on their side of value; non-zero when one changed.
    int ApplyLinks(FxSettingsView* view, float value);
    void OnScroll(FxSettingsView* view, HWND dialog, int code);
    // Partners kept on their side before the owner is told.
    void Commit(FxSettingsView* view, HWND dialog) override;
    void ShowText(float value);
    void TakeEdit(FxSettingsView* view, HWND dialog) override;
    WORD EditId() const override { return m_slider.edit_id; }

    FxSliderDecl m_slider;
    float m_cached = 0.0f;
};
