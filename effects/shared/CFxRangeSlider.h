#pragma once

// A two-ended range setting (start and end, two floats) on a toolkit range slider
// ("KELRange") with an edit for each end (the end's edit id is the start's + 1). The ends
// keep start >= min, end <= max and end - start >= the minimum gap. Partners: floats of the
// same settings kept below the start or above the end.

#include "ui/CFxParamControl.h"
#include "ui/CFxSlider.h"

struct FxRangeDecl {
    float min = 0.0f;
    float max = 1.0f;
    float step = 0.01f;
    float gap = 0.0f;  // the least end - start
    std::uint32_t links = 0;  // FX_SLIDER_LINK: 1 lower partner <= start, 2 upper partner >= end
    std::uint32_t lower_offset = 0;
    std::uint32_t upper_offset = 0;
    std::uint32_t immediate = 0;  // 1: every scroll tells the owner
    WORD edit_id = 0;
    WORD edit_width = 0;
    WORD edit_precision = 0;
};

class CFxRangeSlider : public CFxParamControl {
public:
    CFxRangeSlider(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset)
        : CFxParamControl(key, owner, id, offset) {}

    // Gap 0, no links. A step <= 0 counts as 1.
    void Init(float min, float max, float step);
    // A gap that leaves no room (its whole steps not below those of max - min) becomes 0.
    void SetGap(float gap);
    void SetLinks(std::uint32_t links, std::uint32_t lower_offset, std::uint32_t upper_offset);
    void SetEdit(WORD edit_id, WORD width, WORD precision);
    void SetImmediate(std::uint32_t on) { m_range.immediate = on; }
    const FxRangeDecl& Decl() const { return m_range; }

    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int CheckHelp(FxHelpClient* help) override;
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) override;
    int OnChanged(FxSettingsView* view, HWND dialog) override;
    void Refresh(FxSettingsView* view, HWND dialog) override;
    void Enable(HWND dialog, BOOL on) override;
    int OnEnterKey(FxSettingsView* view, HWND dialog) override;
    void LoadValue(CFxIniFile* stream, void* field) override;
    void SaveValue(CFxIniFile* stream, void* field) override;

    // The order rule: start >= min, end <= max, end >= start + gap (pushed back from max);
    // non-finite ends become min and max.
    void Order(float& start, float& end) const;

private:
    float* Values(FxSettingsView* view) const;
    // Keeps the partners outside [start, end]; non-zero when one changed.
    int ApplyLinks(FxSettingsView* view, float start, float end);
    void SetControl(float start, float end);
    void ShowText(float start, float end);
    void OnScroll(FxSettingsView* view, HWND dialog, WORD code);
    void TakeEdits(FxSettingsView* view, HWND dialog);

    FxRangeDecl m_range;
    HWND m_start_edit = nullptr;
    HWND m_end_edit = nullptr;
    float m_cached_start = 0.0f;
    float m_cached_end = 0.0f;
};
